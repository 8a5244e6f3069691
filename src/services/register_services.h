#pragma once

namespace ah {
class ComponentRegistry;
// The ad placements, the skins, analytics and attribution, the "services"
// configuration section and the event catalogue's check.
void registerServiceComponents(ComponentRegistry& r);
}  // namespace ah
