// The player's actions on a desktop and the keys and pad buttons that do
// them. Keys can be rebound by the player; the choice is kept in the store
// ("Key" + the action's name, the key's name as text) and read each time, so
// a binding changed in one scene (or run) holds in every other. Pad buttons
// are fixed.
//
// Rebinding a key that another action holds swaps the two, so no two actions
// ever share a key and every action keeps one.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/input/input.h"

namespace ah {

class World;

enum class Action : int {
    Use, PickUp, Drop, Interact, Hide, Climb, Spray, Run, Crouch, Hint, CloseBubble, Pause, Count
};
constexpr int kActionCount = static_cast<int>(Action::Count);

struct ActionInfo {
    std::string_view name;  // "Use", "PickUp", ...: the store key's tail and the text table's key
    Key key;                // the default key
    PadButton pad;          // the gamepad's button
};

const ActionInfo& actionInfo(Action a);
std::optional<Action> actionFromName(std::string_view name);
std::string actionStoreKey(Action a);  // "KeyUse"

// The key bound now: the stored one when it names a key, else the default.
Key boundKey(World& world, Action a);
std::array<Key, kActionCount> boundKeys(World& world);
// False for keys no action may take: the walking keys (WASD and the arrows
// always walk) and None.
bool bindable(Key k);
// Binds `key` to `a` (swapping with the action that held it) and saves.
// Refused (false) for a key that is not bindable, and for Escape on any
// action but the pause: Escape always leaves a menu.
bool rebindKey(World& world, Action a, Key key);
// Every action back to its default key.
void resetKeyBindings(World& world);

// This frame, by its key or its pad button.
bool actionDown(World& world, Action a);
bool actionHeld(World& world, Action a);

// What the interface shows for a key ("E", "Shift", "Space", "3") and for a
// pad button ("A", "LB", "RT", "L3", "Back").
std::string keyLabel(Key k);
std::string padLabel(PadButton b);

}  // namespace ah
