/*
 * Maps input enums to and from their names, builds per-frame touches from finger contacts, and
 * answers gameplay queries from the last polled device state. InputSystem::input drives each
 * frame: it keeps the old key, mouse and pad states, lets the back end fill the current one, and
 * then updates the keyboard axes. Edge queries compare those two snapshots, so they change only
 * when input runs. ScriptedInput is a back end whose setters edit a held state that its poll
 * copies out; TouchTracker works alone and hands its touches to whoever calls collect.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cmath>

namespace ah {

namespace {

// Indexed by the numeric value of Key, so the order must match the enum exactly. Entry 0 is None
// and stays empty.
constexpr std::string_view kKeyNames[kKeyCount] = {
    "",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V",
    "W", "X", "Y", "Z",
    "Num0", "Num1", "Num2", "Num3", "Num4", "Num5", "Num6", "Num7", "Num8", "Num9",
    "Space", "Enter", "Escape", "Tab", "Backspace",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "Up", "Down", "Left", "Right",
};

constexpr std::string_view kPadNames[kPadButtonCount] = {
    "A", "B", "X", "Y", "LeftShoulder", "RightShoulder", "LeftTrigger", "RightTrigger", "LeftStick", "RightStick",
    "Start", "Back",
};

float clamp1(float v) { return std::clamp(v, -1.0f, 1.0f); }

std::string lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::string_view keyName(Key key) {
    int i = static_cast<int>(key);
    return (i >= 0 && i < kKeyCount) ? kKeyNames[i] : std::string_view{};
}

std::optional<Key> keyFromName(std::string_view name) {
    if (name.empty()) return std::nullopt;
    // Starts at 1 because entry 0 is None, which must not be returned as a key.
    for (int i = 1; i < kKeyCount; ++i)
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    // Short forms people type in scenarios.
    static const std::pair<std::string_view, Key> aliases[] = {
        {"Shift", Key::LeftShift}, {"Ctrl", Key::LeftControl}, {"Alt", Key::LeftAlt},
        {"0", Key::Num0},      {"1", Key::Num1},    {"2", Key::Num2},          {"3", Key::Num3},
        {"4", Key::Num4},      {"5", Key::Num5},    {"6", Key::Num6},          {"7", Key::Num7},
        {"8", Key::Num8},      {"9", Key::Num9},
    };
    // Reached only after the full names fail. "Shift", "Ctrl" and "Alt" stand for the left key
    // alone.
    for (auto& [n, k] : aliases)
        if (n == name) return k;
    return std::nullopt;
}

std::string_view padButtonName(PadButton b) {
    int i = static_cast<int>(b);
    return (i >= 0 && i < kPadButtonCount) ? kPadNames[i] : std::string_view{};
}

std::optional<PadButton> padButtonFromName(std::string_view name) {
    for (int i = 0; i < kPadButtonCount; ++i)
        if (kPadNames[i] == name) return static_cast<PadButton>(i);
    return std::nullopt;
}

std::string_view inputDeviceName(InputDevice d) {
    switch (d) {
    case InputDevice::KeyboardMouse: return "keyboard";
    case InputDevice::Gamepad: return "gamepad";
    case InputDevice::Touch: return "touch";
    }
    return {};
}

std::optional<InputDevice> inputDeviceFromName(std::string_view name) {
    // Compares against inputDeviceName, so the strings live in one place; a new device must be
    // added to this list to be found.
    for (auto d : {InputDevice::KeyboardMouse, InputDevice::Gamepad, InputDevice::Touch})
        if (inputDeviceName(d) == name) return d;
    return std::nullopt;
}

std::string_view touchPhaseName(TouchPhase phase) {
    switch (phase) {
    case TouchPhase::Began: return "Began";
    case TouchPhase::Moved: return "Moved";
    case TouchPhase::Stationary: return "Stationary";
    case TouchPhase::Ended: return "Ended";
    case TouchPhase::Canceled: return "Canceled";
    }
    return "";
}

std::optional<TouchPhase> touchPhaseFromName(std::string_view name) {
    std::string n = lower(name);
    if (n == "began" || n == "begin" || n == "down") return TouchPhase::Began;
    if (n == "moved" || n == "move") return TouchPhase::Moved;
    if (n == "stationary" || n == "stay" || n == "still") return TouchPhase::Stationary;
    if (n == "ended" || n == "end" || n == "up") return TouchPhase::Ended;
    if (n == "canceled" || n == "cancelled" || n == "cancel") return TouchPhase::Canceled;
    return std::nullopt;
}

// --- TouchTracker ---------------------------------------------------------

TouchTracker::Finger* TouchTracker::find(int id) {
    // Released fingers stay in the list until collect reports their end. Skipping them keeps a new
    // contact that reuses the id from being mixed up with the old one.
    for (auto& f : m_fingers)
        if (f.id == id && !f.released) return &f;
    return nullptr;
}

void TouchTracker::down(int fingerId, Vec2 position) {
    if (Finger* f = find(fingerId)) {  // a lost up event: treat as a new contact
        f->released = true;
        f->canceled = true;
    }
    // Position and reported start equal, so no motion is counted for the landing itself. The list
    // can briefly hold two entries with this id, the released one first.
    m_fingers.push_back(Finger{fingerId, position, position});
}

void TouchTracker::move(int fingerId, Vec2 position) {
    if (Finger* f = find(fingerId)) f->position = position;
}

void TouchTracker::up(int fingerId, Vec2 position) {
    if (Finger* f = find(fingerId)) {
        f->position = position;
        // The entry is only marked here; collect removes it once the end has been reported.
        f->released = true;
    }
}

void TouchTracker::cancel(int fingerId) {
    if (Finger* f = find(fingerId)) {
        f->released = true;
        f->canceled = true;
    }
}

void TouchTracker::cancelAll() {
    for (auto& f : m_fingers)
        if (!f.released) {
            f.released = true;
            f.canceled = true;
        }
}

// Each call consumes state, so call it once per frame. For a tap down at x 10 and up at x 14
// between two calls, the first call gives Began at 14 with zero delta, and the second gives Ended,
// also with zero delta because reported has become 14.
void TouchTracker::collect(std::vector<Touch>& out) {
    out.clear();
    for (auto& f : m_fingers) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        t.deltaPosition = f.position - f.reported;
        if (f.began) {
            // Report Began even for a tap that ended before this poll; its end
            // shows next frame.
            t.phase = TouchPhase::Began;
            t.deltaPosition = {};
            f.began = false;
        } else if (f.released) {
            t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            f.endReported = true;
        } else {
            // Compares only the positions at the two collects: a finger that moved away and came
            // back in between is Stationary.
            t.phase = (t.deltaPosition.x != 0 || t.deltaPosition.y != 0) ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        f.reported = f.position;
        out.push_back(t);
    }
    // Fingers whose end has now been reported are gone.
    std::erase_if(m_fingers, [](const Finger& f) { return f.endReported; });
}

// --- ScriptedInput --------------------------------------------------------

void ScriptedInput::setAxis(const std::string& name, float value) { m_state.axes[name] = clamp1(value); }

void ScriptedInput::moveMouseTo(Vec2 position) {
    // The delta must be taken before the position is overwritten. Moves add up: from x 100 to 130
    // and then 120 before a poll gives 30 - 10 = 20.
    m_pendingDelta = m_pendingDelta + (position - m_state.mousePosition);
    m_state.mousePosition = position;
}

void ScriptedInput::addMouseDelta(Vec2 delta) { m_pendingDelta = m_pendingDelta + delta; }

void ScriptedInput::setTouch(int fingerId, TouchPhase phase, Vec2 position, Vec2 delta) {
    // Replacing the entry in place keeps one touch per finger and its position in the list.
    for (auto& t : m_state.touches)
        if (t.fingerId == fingerId) {
            t = Touch{fingerId, position, delta, phase};
            return;
        }
    m_state.touches.push_back(Touch{fingerId, position, delta, phase});
}

void ScriptedInput::liftAllTouches() {
    for (auto& t : m_state.touches) {
        t.phase = TouchPhase::Ended;
        t.deltaPosition = {};
    }
}

void ScriptedInput::setScreenSize(int width, int height) {
    m_state.screenWidth = std::max(1, width);
    m_state.screenHeight = std::max(1, height);
}

// The copy goes out before the held state advances, so a Began or Ended touch is seen by exactly
// one poll. The pending mouse motion is zeroed once delivered.
void ScriptedInput::poll(InputState& state) {
    state = m_state;
    state.mouseDelta = m_pendingDelta;
    m_pendingDelta = {};
    // Advance the held touches to what they will be next frame.
    std::erase_if(m_state.touches,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : m_state.touches)
        if (t.phase == TouchPhase::Began) {
            t.phase = TouchPhase::Stationary;
            t.deltaPosition = {};
        }
}

// --- InputSystem ----------------------------------------------------------

InputSystem::InputSystem() : InputSystem(std::make_unique<ScriptedInput>()) {}

InputSystem::InputSystem(std::unique_ptr<InputBackend> backend) { setBackend(std::move(backend)); }

void InputSystem::setBackend(std::unique_ptr<InputBackend> backend) {
    assert(backend && "an input system needs a back end");
    m_backend = std::move(backend);
    // A non-owning view of m_backend, refreshed with each swap. The previous back end is destroyed
    // by the move above, so pointers obtained from scripted() earlier are no longer valid.
    m_scripted = dynamic_cast<ScriptedInput*>(m_backend.get());
    applyCursor();
}

void InputSystem::input(float dt) {
    // Must come before the poll, which overwrites m_cur; otherwise no down or up edge would ever
    // show.
    m_prevKeys = m_cur.keys;
    m_prevMouse = m_cur.mouse;
    m_prevPad = m_cur.pad;
    m_backend->poll(m_cur);
    ++m_polls;
    for (auto& [name, v] : m_cur.axes) v = clamp1(v);
    // Runs after the clamp, so the observer gets the same axis values that queries use.
    if (m_pollObserver) m_pollObserver(m_cur, dt);

    if (m_smoothing.enabled) {
        // Moves s towards target by at most rate * dt. With sensitivity 3 and dt 0.1 the step is
        // 0.3, so holding a direction from 0 gives 0.3, 0.6, 0.9, 1.
        auto step = [&](float& s, float target) {
            // With snap, a value of 0.9 and a target of -1 restarts from 0 and reaches -0.3 in the
            // same frame, instead of 0.6.
            if (m_smoothing.snap && target != 0 && s * target < 0) s = 0;
            float rate = target != 0 ? m_smoothing.sensitivity : m_smoothing.gravity;
            float d = std::max(rate, 0.0f) * std::max(dt, 0.0f);
            // Landing exactly on the target when it is within one step prevents overshooting and
            // swinging around it.
            if (std::fabs(target - s) <= d) s = target;
            else s += target > s ? d : -d;
        };
        step(m_smoothH, keyboardAxis("Horizontal"));
        step(m_smoothV, keyboardAxis("Vertical"));
    } else {
        // Keeping these current while smoothing is off means that enabling it continues from the
        // present value.
        m_smoothH = keyboardAxis("Horizontal");
        m_smoothV = keyboardAxis("Vertical");
    }
}

float InputSystem::keyboardAxis(std::string_view name) const {
    auto held = [&](Key k) { return m_cur.keys[static_cast<int>(k)] ? 1.0f : 0.0f; };
    // The max makes D and Right together count once, and opposite directions cancel: D with Left
    // gives 1 - 1 = 0.
    if (name == "Horizontal") return clamp1(std::max(held(Key::D), held(Key::Right)) - std::max(held(Key::A), held(Key::Left)));
    if (name == "Vertical") return clamp1(std::max(held(Key::W), held(Key::Up)) - std::max(held(Key::S), held(Key::Down)));
    return 0;
}

float InputSystem::analog(std::string_view name) const {
    // A lookup with find adds no entry for unknown names, which operator[] would do.
    auto it = m_cur.axes.find(std::string(name));
    return it == m_cur.axes.end() ? 0.0f : it->second;
}

namespace {
// Keeps the sign of the winner: -0.4 against 0.7 gives 0.7. On a tie the first argument wins,
// which the callers use for the keyboard.
float larger(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }
}  // namespace

float InputSystem::getAxis(std::string_view name) const {
    // Not clamped to [-1, 1]: a 25 pixel motion reads 2.5.
    if (name == "Mouse X") return m_cur.mouseDelta.x * kMouseAxisScale;
    if (name == "Mouse Y") return m_cur.mouseDelta.y * kMouseAxisScale;
    if (name == "Horizontal") return larger(m_smoothH, analog(name));
    if (name == "Vertical") return larger(m_smoothV, analog(name));
    return analog(name);
}

float InputSystem::getAxisRaw(std::string_view name) const {
    if (name == "Mouse X" || name == "Mouse Y") return getAxis(name);
    // For names other than the two keyboard axes keyboardAxis is 0, so the analog value comes
    // through unchanged.
    return larger(keyboardAxis(name), analog(name));
}

bool InputSystem::getKeyDown(Key key) const {
    int i = static_cast<int>(key);
    // Both arrays start out all false, so a key already held at the first poll counts as going
    // down then.
    return m_cur.keys[i] && !m_prevKeys[i];
}

bool InputSystem::getKeyUp(Key key) const {
    int i = static_cast<int>(key);
    return !m_cur.keys[i] && m_prevKeys[i];
}

bool InputSystem::getPadButtonDown(PadButton b) const {
    int i = static_cast<int>(b);
    return m_cur.pad[i] && !m_prevPad[i];
}

std::optional<Key> InputSystem::keyPressedThisFrame() const {
    for (int i = 1; i < kKeyCount; ++i)
        if (m_cur.keys[i] && !m_prevKeys[i]) return static_cast<Key>(i);
    return std::nullopt;
}

bool InputSystem::anyKey() const {
    // True for as long as a key is held, not just in the frame it went down.
    return std::any_of(m_cur.keys.begin(), m_cur.keys.end(), [](bool b) { return b; });
}

bool InputSystem::getMouseButtonDown(MouseButton b) const {
    int i = static_cast<int>(b);
    return m_cur.mouse[i] && !m_prevMouse[i];
}

bool InputSystem::getMouseButtonUp(MouseButton b) const {
    int i = static_cast<int>(b);
    return !m_cur.mouse[i] && m_prevMouse[i];
}

// The reference points into the current state, so copy the touch if it must outlive the next poll.
const Touch& InputSystem::touch(int i) const {
    assert(i >= 0 && i < touchCount() && "touch index out of range");
    return m_cur.touches[static_cast<size_t>(i)];
}

const Touch* InputSystem::findTouch(int fingerId) const {
    for (const Touch& t : m_cur.touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

void InputSystem::setCursorLocked(bool locked) {
    m_cursorLocked = locked;
    applyCursor();
}

void InputSystem::setCursorVisible(bool visible) {
    m_cursorVisible = visible;
    applyCursor();
}

void InputSystem::setPointerWanted(const void* owner, bool wanted) {
    auto it = std::find(m_pointerOwners.begin(), m_pointerOwners.end(), owner);
    // Nothing to do when the owner is already in the requested state. This keeps each owner in the
    // list at most once, so one release undoes repeated requests, and guarantees that erase below
    // gets a valid iterator. Owners are compared by address only.
    if (wanted == (it != m_pointerOwners.end())) return;
    if (wanted) m_pointerOwners.push_back(owner);
    else m_pointerOwners.erase(it);
    applyCursor();
}

// Passes on the effective values, not the game's own settings: with a locked, hidden cursor and
// one pointer owner, the back end is told unlocked and visible.
void InputSystem::applyCursor() { m_backend->applyCursor(cursorLockedNow(), cursorVisibleNow()); }

InputSystem& input(World& world) {
    if (auto* s = world.system<InputSystem>()) return *s;
    return world.addSystem<InputSystem>();
}

}  // namespace ah
