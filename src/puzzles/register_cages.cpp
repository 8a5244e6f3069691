#include "platform/core/component_registry.h"
#include "puzzles/register_puzzles.h"

namespace ah {

void registerCageComponents(ComponentRegistry& /*r*/) {}

}  // namespace ah
