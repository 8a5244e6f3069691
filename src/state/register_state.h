/*
 * Declares the function that registers the state components.
 */
#pragma once

namespace ah {
class ComponentRegistry;
void registerStateComponents(ComponentRegistry& r);
}  // namespace ah
