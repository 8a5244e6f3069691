// Input: keys, the named axes, the mouse, touches and the cursor, read by
// gameplay through the world's InputSystem (`input(world)`).
//
// Devices are read through an InputBackend, polled once per frame in the
// input phase (after the fixed steps, before UI events and Update). Every
// query answers for the current frame: "down" and "up" edges are true for
// the whole frame in which the backend first reported the change, from the
// UI events phase to the next frame's input phase.
//
// Screen coordinates are pixels with the origin at the bottom-left corner:
// x grows to the right, y grows upwards, so a touch's x compares directly
// with a fraction of screenWidth() and a positive delta y is an upward drag.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/world.h"

namespace ah {

// Key codes of our own; window back ends translate to them.
enum class Key : uint8_t {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Space, Enter, Escape, Tab, Backspace,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    Up, Down, Left, Right,
    Count
};
constexpr int kKeyCount = static_cast<int>(Key::Count);

// The enumerator's own name ("LeftShift", "C", "Num7", "Up"); empty for None.
std::string_view keyName(Key key);
// Case-sensitive inverse of keyName, also taking "Shift", "Ctrl", "Alt" and
// single digits; nullopt for an unknown name.
std::optional<Key> keyFromName(std::string_view name);

// A gamepad's buttons by their place on the pad (the south face button is A).
// The triggers count as buttons once pulled past half way.
enum class PadButton : uint8_t {
    A, B, X, Y, LeftShoulder, RightShoulder, LeftTrigger, RightTrigger, LeftStick, RightStick, Start, Back,
    Count
};
constexpr int kPadButtonCount = static_cast<int>(PadButton::Count);
// "A", "LeftShoulder", ...; the inverse is case-sensitive, nullopt for an unknown name.
std::string_view padButtonName(PadButton b);
std::optional<PadButton> padButtonFromName(std::string_view name);

// The device the player used last, so the interface can show its controls.
enum class InputDevice : uint8_t { KeyboardMouse, Gamepad, Touch };
std::string_view inputDeviceName(InputDevice d);  // "keyboard", "gamepad", "touch"
std::optional<InputDevice> inputDeviceFromName(std::string_view name);

enum class MouseButton : uint8_t { Left, Right, Middle, Count };
constexpr int kMouseButtonCount = static_cast<int>(MouseButton::Count);

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };
std::string_view touchPhaseName(TouchPhase phase);
// Accepts the names above in any case and the short forms "begin", "move",
// "stay"/"still", "end", "cancel".
std::optional<TouchPhase> touchPhaseFromName(std::string_view name);

struct Touch {
    int fingerId = 0;
    Vec2 position;       // pixels, origin bottom-left
    Vec2 deltaPosition;  // pixels moved since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// What the devices look like at one poll.
struct InputState {
    std::array<bool, kKeyCount> keys{};           // held
    std::array<bool, kMouseButtonCount> mouse{};  // held
    std::array<bool, kPadButtonCount> pad{};      // held on any gamepad
    InputDevice device = InputDevice::KeyboardMouse;
    Vec2 mousePosition;  // pixels, origin bottom-left
    Vec2 mouseDelta;     // pixels moved since the previous poll
    // Analog values of named axes (a gamepad stick, a scenario's `axis`),
    // each in [-1, 1]. They combine with the keyboard: the larger magnitude wins.
    std::unordered_map<std::string, float> axes;
    std::vector<Touch> touches;  // this frame's touches, phases already assigned
    int screenWidth = 1920;      // pixels
    int screenHeight = 1080;     // pixels
};

// A source of device state. Polled once per frame, in the input phase.
class InputBackend {
public:
    virtual ~InputBackend() = default;
    // Fills `state` with this frame's view of the devices. `state` holds the
    // previous poll's values on entry.
    virtual void poll(InputState& state) = 0;
    // The gameplay cursor settings changed; a window back end applies them.
    virtual void applyCursor(bool /*locked*/, bool /*visible*/) {}
};

// Turns raw finger contacts (down, motion, up) into per-frame touches with
// phases, for window back ends and for driving the mouse as a finger:
// Began in the frame of the first contact, Moved in a frame with motion,
// Stationary otherwise, Ended/Canceled once in the frame of the release.
// A contact that begins and ends between two polls is still reported as
// Began, then Ended the frame after.
class TouchTracker {
public:
    void down(int fingerId, Vec2 position);
    void move(int fingerId, Vec2 position);  // ignored for fingers not down
    void up(int fingerId, Vec2 position);
    void cancel(int fingerId);
    void cancelAll();
    // This frame's touches, in the order the fingers went down.
    void collect(std::vector<Touch>& out);
    int activeCount() const { return static_cast<int>(m_fingers.size()); }

private:
    struct Finger {
        int id = 0;
        Vec2 position;
        Vec2 reported;  // position at the last collect
        bool began = true;
        bool released = false;
        bool canceled = false;
        bool endReported = false;
    };
    Finger* find(int id);
    std::vector<Finger> m_fingers;
};

// Scripted input: tests and the scenario runner set the devices directly.
// Values hold until changed (a held key stays held, an axis keeps its value)
// with these exceptions, which follow what a real device does:
//   - the mouse delta counts for one poll only;
//   - a touch set to Began is Stationary from the next frame; one set to
//     Ended or Canceled is reported once and then lifted;
//   - a touch set to Moved repeats its delta every frame until changed (a
//     steady drag); its position stays as given.
class ScriptedInput final : public InputBackend {
public:
    void setKey(Key key, bool held) {
        m_state.keys[static_cast<int>(key)] = held;
        m_state.device = InputDevice::KeyboardMouse;
    }
    void setPadButton(PadButton b, bool held) {
        m_state.pad[static_cast<int>(b)] = held;
        m_state.device = InputDevice::Gamepad;
    }
    void setDevice(InputDevice d) { m_state.device = d; }
    // Values are clamped to [-1, 1]; the keyboard still counts alongside.
    void setAxis(const std::string& name, float value);
    void clearAxis(const std::string& name) { m_state.axes.erase(name); }
    void setMouseButton(MouseButton b, bool held) { m_state.mouse[static_cast<int>(b)] = held; }
    // Moves the pointer to `position` and adds the motion to this frame's delta.
    void moveMouseTo(Vec2 position);
    // Adds to the next poll's delta without moving the pointer (a locked cursor).
    void addMouseDelta(Vec2 delta);
    void setTouch(int fingerId, TouchPhase phase, Vec2 position, Vec2 delta = {});
    void liftAllTouches();
    void setScreenSize(int width, int height);

    bool cursorLocked() const { return m_locked; }
    bool cursorVisible() const { return m_visible; }

    void poll(InputState& state) override;
    void applyCursor(bool locked, bool visible) override {
        m_locked = locked;
        m_visible = visible;
    }

private:
    InputState m_state;
    Vec2 m_pendingDelta;
    bool m_locked = false;
    bool m_visible = true;
};

// Keyboard axis smoothing. Off by default: the game compares the axes with
// thresholds in the very frame they change (the run threshold, the diagonal
// speed clamp), and scenarios set them to exact values; a ramp would shift
// every such check by frames.
struct AxisSmoothing {
    bool enabled = false;
    float sensitivity = 3.0f;  // units per second towards a held direction, > 0
    float gravity = 3.0f;      // units per second back to 0 when released, > 0
    bool snap = true;          // reversing direction jumps through 0 at once
};

class InputSystem final : public EngineSystem {
public:
    // Scale from a frame's pixel delta to the "Mouse X"/"Mouse Y" axes.
    static constexpr float kMouseAxisScale = 0.1f;

    // Starts with a ScriptedInput back end (headless, tests).
    InputSystem();
    explicit InputSystem(std::unique_ptr<InputBackend> backend);

    void setBackend(std::unique_ptr<InputBackend> backend);
    InputBackend& backend() { return *m_backend; }
    // The back end when it is scripted, else null.
    ScriptedInput* scripted() { return m_scripted; }

    void setAxisSmoothing(const AxisSmoothing& s) { m_smoothing = s; }
    const AxisSmoothing& axisSmoothing() const { return m_smoothing; }

    // --- queries (this frame) ------------------------------------------------
    // "Horizontal" (A/D, Left/Right), "Vertical" (S/W, Down/Up): [-1, 1],
    // smoothed if enabled. "Mouse X", "Mouse Y": pixel delta * 0.1 (y up).
    // Any other name reads the back end's analog value of that name, 0 if none.
    float getAxis(std::string_view name) const;
    // The same without smoothing: keyboard axes read -1, 0 or 1 (or the analog value).
    float getAxisRaw(std::string_view name) const;
    bool getKey(Key key) const { return m_cur.keys[static_cast<int>(key)]; }
    bool getKeyDown(Key key) const;
    bool getKeyUp(Key key) const;
    bool anyKey() const;
    // The key that went down this frame, if any (the lowest code when several did).
    std::optional<Key> keyPressedThisFrame() const;

    bool getPadButton(PadButton b) const { return m_cur.pad[static_cast<int>(b)]; }
    bool getPadButtonDown(PadButton b) const;
    InputDevice lastDevice() const { return m_cur.device; }

    bool getMouseButton(MouseButton b) const { return m_cur.mouse[static_cast<int>(b)]; }
    bool getMouseButtonDown(MouseButton b) const;
    bool getMouseButtonUp(MouseButton b) const;
    Vec2 mousePosition() const { return m_cur.mousePosition; }
    Vec2 mouseDelta() const { return m_cur.mouseDelta; }

    int touchCount() const { return static_cast<int>(m_cur.touches.size()); }
    // Asserts i in [0, touchCount()).
    const Touch& touch(int i) const;
    const std::vector<Touch>& touches() const { return m_cur.touches; }
    // The touch of that finger this frame, or null.
    const Touch* findTouch(int fingerId) const;

    int screenWidth() const { return m_cur.screenWidth; }
    int screenHeight() const { return m_cur.screenHeight; }

    // Cursor settings are remembered and handed to the back end at once (and
    // to any back end installed later).
    void setCursorLocked(bool locked);
    void setCursorVisible(bool visible);
    bool cursorLocked() const { return m_cursorLocked; }
    bool cursorVisible() const { return m_cursorVisible; }
    // Screens that want the pointer (an offer, an ad, a menu over the game)
    // free and show the cursor while any of them is up, whatever the game
    // set; the game's own setting comes back when the last one goes.
    void setPointerWanted(const void* owner, bool wanted);
    bool pointerWanted() const { return !m_pointerOwners.empty(); }
    // What the back end was last told.
    bool cursorLockedNow() const { return m_cursorLocked && m_pointerOwners.empty(); }
    bool cursorVisibleNow() const { return m_cursorVisible || !m_pointerOwners.empty(); }

    // Never switch control schemes on the device's own (touch vs. keyboard);
    // remembered for the back end, which reads it when it decides.
    void setAutoSwitchControls(bool on) { m_autoSwitch = on; }
    bool autoSwitchControls() const { return m_autoSwitch; }

    // A menu reading raw keys (a rebinding row waiting for its key): the
    // game's key bindings answer nothing meanwhile.
    void setKeyCapture(bool on) { m_keyCapture = on; }
    bool keyCapture() const { return m_keyCapture; }
    // A screen on top takes the navigation keys and the pad's face buttons
    // this frame (the UI's navigation sets it): the game's actions wait.
    void setScreenKeys(bool on) { m_screenKeys = on; }
    bool screenKeys() const { return m_screenKeys; }
    // A screen on top takes the pad's buttons only (the keys stay the game's).
    void setScreenPad(bool on) { m_screenPad = on; }
    bool screenPad() const { return m_screenPad; }

    // Called with every poll's state as the game will read it and the
    // frame's time (a session recording); none when empty.
    void setPollObserver(std::function<void(const InputState&, float dt)> observer) {
        m_pollObserver = std::move(observer);
    }

    // Frames polled so far.
    uint64_t pollCount() const { return m_polls; }

    void input(float dt) override;

private:
    float keyboardAxis(std::string_view name) const;
    float analog(std::string_view name) const;
    void applyCursor();

    std::unique_ptr<InputBackend> m_backend;
    ScriptedInput* m_scripted = nullptr;
    InputState m_cur;
    std::array<bool, kKeyCount> m_prevKeys{};
    std::array<bool, kMouseButtonCount> m_prevMouse{};
    std::array<bool, kPadButtonCount> m_prevPad{};
    AxisSmoothing m_smoothing;
    float m_smoothH = 0, m_smoothV = 0;
    bool m_cursorLocked = false;
    bool m_cursorVisible = true;
    bool m_autoSwitch = true;
    bool m_keyCapture = false;
    bool m_screenKeys = false;
    bool m_screenPad = false;
    std::vector<const void*> m_pointerOwners;
    uint64_t m_polls = 0;
    std::function<void(const InputState&, float)> m_pollObserver;
};

// The world's input system, added (with a scripted back end) on first use.
InputSystem& input(World& world);

}  // namespace ah
