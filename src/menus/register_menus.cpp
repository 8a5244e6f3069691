#include "menus/register_menus.h"
#include "platform/core/component_registry.h"

namespace ah {

void registerMenuComponents(ComponentRegistry&) {}

}  // namespace ah
