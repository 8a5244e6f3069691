/*
 * Lets a caller register the menu components without including their headers.
 */
#pragma once

namespace ah {
class ComponentRegistry;
void registerMenuComponents(ComponentRegistry& r);
}  // namespace ah
