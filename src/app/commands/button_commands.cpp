#include "app/commands/commands.h"
#include "app/scenario.h"

namespace ah {

void registerButtonCommands() {}

}  // namespace ah
