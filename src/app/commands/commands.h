// Scenario commands of the gameplay layers, each family in its own file.
#pragma once

namespace ah {
void registerGameScenarioCommands();
void registerInputCommands();   // axis, key, touch, look-at, teleport, go-to
void registerButtonCommands();  // press
void registerMenuCommands();    // mode
void registerAdCommands();
void registerRandomPlayerCommands();  // random-play      // ads, expect-service, analytics-dependencies, background
}  // namespace ah
