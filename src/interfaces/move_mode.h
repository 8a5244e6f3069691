// Enumerations the player's locomotion shares with the rest of the game, and
// the platform's choice of control scheme.
#pragma once

#include <optional>
#include <string>

namespace ah {

// The input scheme: keyboard axes and the mouse, or the on-screen joystick
// and touch drags. Authored as integers in level files.
enum class ControllerMode : int { PC = 0, Android = 1 };

// What the transition step chose last frame.
enum class MoveMode : int { Walk = 0, Run = 1, Crouch = 2 };

// "PC", "Android"; the number for any other value.
std::string controllerModeName(ControllerMode mode);

// The control scheme this run forces on every Movement at Awake, whatever the
// level authored: the program sets Android for `--touch` (a desktop build
// played with the mouse as a finger). Empty: the authored mode stands.
void setPlatformControllerMode(std::optional<ControllerMode> mode);
std::optional<ControllerMode> platformControllerMode();

}  // namespace ah
