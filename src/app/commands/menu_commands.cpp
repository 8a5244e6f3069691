#include "app/commands/commands.h"
#include "app/scenario.h"

namespace ah {

void registerMenuCommands() {}

}  // namespace ah
