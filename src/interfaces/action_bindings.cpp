/*
 * Maps each action to a key and a pad button and answers whether it is pressed or held. Defaults
 * sit in one table; a rebind is written to the preferences store as a key name, and lookups go
 * through stored(), which falls back to the table. No binding is cached here, so the store is the
 * only state shared between rebinding, resetting and querying.
 */
#include "interfaces/action_bindings.h"

#include "platform/store/store_system.h"

namespace ah {

namespace {

// Rows are indexed by the enum's integer value, so their order must match Action; a row moved
// alone would give actions each other's names and keys.
constexpr ActionInfo kActions[kActionCount] = {
    {"Use", Key::E, PadButton::A},
    {"PickUp", Key::F, PadButton::X},
    {"Drop", Key::G, PadButton::LeftShoulder},
    {"Interact", Key::Q, PadButton::Y},
    {"Hide", Key::H, PadButton::RightShoulder},
    {"Climb", Key::Space, PadButton::RightStick},
    {"Spray", Key::X, PadButton::RightTrigger},
    {"Run", Key::LeftShift, PadButton::LeftTrigger},
    {"Crouch", Key::C, PadButton::B},
    {"Hint", Key::Tab, PadButton::Back},
    {"CloseBubble", Key::Enter, PadButton::LeftStick},
    {"Pause", Key::Escape, PadButton::Start},
};

// Text that names no key, or names None, yields the table's default, so an unreadable entry cannot
// leave an action without a key.
Key stored(const KeyValueStore& store, Action a) {
    std::string name = store.getString(actionStoreKey(a));
    if (auto k = keyFromName(name); k && *k != Key::None) return *k;
    return actionInfo(a).key;
}

}  // namespace

bool bindable(Key k) {
    switch (k) {
        case Key::None:
        case Key::Count:
        // The walking keys drive the movement axes whatever is bound.
        case Key::W: case Key::A: case Key::S: case Key::D:
        case Key::Up: case Key::Down: case Key::Left: case Key::Right: return false;
        default: return true;
    }
}

const ActionInfo& actionInfo(Action a) { return kActions[static_cast<int>(a)]; }

std::optional<Action> actionFromName(std::string_view name) {
    for (int i = 0; i < kActionCount; ++i)
        if (kActions[i].name == name) return static_cast<Action>(i);
    return std::nullopt;
}

std::string actionStoreKey(Action a) { return "Key" + std::string(actionInfo(a).name); }

Key boundKey(World& world, Action a) { return stored(preferences(world), a); }

std::array<Key, kActionCount> boundKeys(World& world) {
    std::array<Key, kActionCount> out{};
    const KeyValueStore& store = preferences(world);
    for (int i = 0; i < kActionCount; ++i) out[i] = stored(store, static_cast<Action>(i));
    return out;
}

// Compares resolved keys, so an action still on its default takes part in the swap too. With the
// defaults, binding Use to F finds PickUp on F, stores E for PickUp, then F for Use. A refusal
// returns before anything is written.
bool rebindKey(World& world, Action a, Key key) {
    if (!bindable(key) || (key == Key::Escape && a != Action::Pause)) return false;
    KeyValueStore& store = preferences(world);
    auto keys = boundKeys(world);
    Key old = keys[static_cast<int>(a)];
    for (int i = 0; i < kActionCount; ++i)
        if (i != static_cast<int>(a) && keys[i] == key)
            store.setString(actionStoreKey(static_cast<Action>(i)), keyName(old));
    store.setString(actionStoreKey(a), keyName(key));
    store.flush();
    return true;
}

// Deletes the entries instead of writing the defaults, so later lookups fall through to the table.
void resetKeyBindings(World& world) {
    KeyValueStore& store = preferences(world);
    for (int i = 0; i < kActionCount; ++i) store.deleteKey(actionStoreKey(static_cast<Action>(i)));
    store.flush();
}

// Key capture or on-screen keys mute keyboard and pad together, while an on-screen pad mutes only
// the pad half. The binding is read on every call, so a rebind counts from the next query.
bool actionDown(World& world, Action a) {
    InputSystem& in = input(world);
    if (in.keyCapture() || in.screenKeys()) return false;
    return in.getKeyDown(boundKey(world, a)) || (!in.screenPad() && in.getPadButtonDown(actionInfo(a).pad));
}

bool actionHeld(World& world, Action a) {
    InputSystem& in = input(world);
    if (in.keyCapture() || in.screenKeys()) return false;
    return in.getKey(boundKey(world, a)) || (!in.screenPad() && in.getPadButton(actionInfo(a).pad));
}

std::string keyLabel(Key k) {
    switch (k) {
        case Key::LeftShift:
        case Key::RightShift: return "Shift";
        case Key::LeftControl:
        case Key::RightControl: return "Ctrl";
        case Key::LeftAlt:
        case Key::RightAlt: return "Alt";
        case Key::Escape: return "Esc";
        case Key::Backspace: return "Bksp";
        default: break;
    }
    std::string_view n = keyName(k);
    // Only names of exactly four characters are shortened: "Num3" becomes "3", while a longer name
    // starting with "Num" stays whole.
    if (n.size() == 4 && n.substr(0, 3) == "Num") return std::string(n.substr(3));
    return std::string(n);
}

std::string padLabel(PadButton b) {
    switch (b) {
        case PadButton::LeftShoulder: return "LB";
        case PadButton::RightShoulder: return "RB";
        case PadButton::LeftTrigger: return "LT";
        case PadButton::RightTrigger: return "RT";
        case PadButton::LeftStick: return "L3";
        case PadButton::RightStick: return "R3";
        default: return std::string(padButtonName(b));
    }
}

}  // namespace ah
