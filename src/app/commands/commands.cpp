/*
 * Gathers the scenario command families' registration into one call.
 */
#include "app/commands/commands.h"

namespace ah {

void registerGameScenarioCommands() {
    // Kept for the whole process, so repeat calls register nothing.
    static bool done = false;
    if (done) return;
    done = true;
    registerInputCommands();
    registerButtonCommands();
    registerMenuCommands();
    registerAdCommands();
    registerRandomPlayerCommands();
}

}  // namespace ah
