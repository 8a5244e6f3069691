/*
 * Collects SDL events between frames and hands them to the game as one InputState per poll().
 * Keys, mouse buttons, motion and touches are gathered in handleEvent(), while controller sticks
 * and buttons are read directly from SDL at the poll. Positions are converted from SDL's top-left
 * origin to framebuffer pixels with the origin at the bottom left, so setScreenSize() has to
 * follow changes to the window. In touch mode the left mouse button also acts as finger 0.
 */
#include "app/window/sdl_input_backend.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/render/sdl_api.h"

namespace ah {

// Scancodes name positions on the keyboard, so bindings stay in the same place on other layouts.
// The two range conversions need A to Z and Num1 to Num9 to be consecutive in Key: D lies three
// after A in both enums. Keys with no match give nullopt and are ignored.
std::optional<Key> keyFromScancode(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
    // SDL orders the digit row 1..9, 0.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Num1) + (sc - SDL_SCANCODE_1));
    switch (sc) {
        case SDL_SCANCODE_0: return Key::Num0;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return Key::Enter;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftControl;
        case SDL_SCANCODE_RCTRL: return Key::RightControl;
        case SDL_SCANCODE_LALT: return Key::LeftAlt;
        case SDL_SCANCODE_RALT: return Key::RightAlt;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        default: return std::nullopt;
    }
}

// The D-pad acts as the arrow keys, so code that reads those keys works with a pad unchanged.
// poll() keeps the result apart from the real keyboard's keys.
std::optional<Key> controllerButtonKey(SDL_GameControllerButton b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::Down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::Right;
        default: return std::nullopt;
    }
}

// The D-pad is left to controllerButtonKey(), and the triggers are added in poll() because SDL
// reports them as axes.
std::optional<PadButton> controllerButtonPad(SDL_GameControllerButton b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
        default: return std::nullopt;
    }
}

// Rescales what lies beyond the dead zone to the full range, so the value grows from zero at its
// edge instead of jumping. With a dead zone of 0.2, half deflection gives (0.5 - 0.2) / 0.8 =
// 0.375. The clamp on v covers raw -32768, just past -1, and the 0.99 cap keeps the divisor above
// zero.
float stickValue(int16_t raw, float deadZone) {
    float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    float dz = std::clamp(deadZone, 0.0f, 0.99f);
    float mag = std::fabs(v);
    if (mag <= dz) return 0.0f;
    return std::copysign((mag - dz) / (1.0f - dz), v);
}

// Squares the deflection but keeps its sign, giving finer control near the centre. At 1200 pixels
// a second and a 0.01 second frame, full deflection moves 12 pixels and half moves 3. A negative
// dt counts as zero, so the view never turns backwards.
Vec2 stickLookDelta(float x, float y, float dt, const StickMapping& m) {
    float k = m.lookPixelsPerSecond * std::max(dt, 0.0f);
    return {x * std::fabs(x) * k, y * std::fabs(y) * k};
}

SdlInputBackend::SdlInputBackend(SDL_Window* window) : m_window(window) {
    // Controllers already plugged in announce themselves with DEVICEADDED
    // once the subsystem is up; initialising it is all that is needed here.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        log::warn("input: no game controller support: ", SDL_GetError());
    // Fingers and the mouse stay separate: the back end decides itself when
    // the mouse is a finger.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

// Each controller in the map holds one SDL reference, so one close apiece is enough. Relative
// mouse mode belongs to SDL and not to this object, so it has to be switched off here.
SdlInputBackend::~SdlInputBackend() {
    for (auto& [id, c] : m_controllers) SDL_GameControllerClose(c);
    if (m_window && SDL_GetRelativeMouseMode()) SDL_SetRelativeMouseMode(SDL_FALSE);
}

// Takes the drawable size and the window size, which differ on high-density displays. With a
// 2560x1440 drawable in a 1280x720 window both scales are 2, and toScreen() maps the mouse at
// (100, 50) to (200, 1340). Sizes of zero or less, as a minimised window might give, fall back to
// a drawable of 1 and a scale of 1.
void SdlInputBackend::setScreenSize(int dw, int dh, int ww, int wh) {
    m_drawW = std::max(dw, 1);
    m_drawH = std::max(dh, 1);
    m_scaleX = ww > 0 ? static_cast<float>(m_drawW) / static_cast<float>(ww) : 1.0f;
    m_scaleY = wh > 0 ? static_cast<float>(m_drawH) / static_cast<float>(wh) : 1.0f;
}

Vec2 SdlInputBackend::toScreen(float wx, float wy) const {
    return {wx * m_scaleX, static_cast<float>(m_drawH) - wy * m_scaleY};
}

// Maps SDL's arbitrary finger ids to small numbers that stay the same while the finger is down.
// Without create, an unknown finger gives -1 and the caller drops the event.
int SdlInputBackend::fingerSlot(SDL_FingerID id, bool create) {
    auto it = m_fingers.find(id);
    if (it != m_fingers.end()) return it->second;
    if (!create) return -1;
    // Finger 0 in touch mode belongs to the mouse.
    int slot = m_mouseAsTouch ? 1 : 0;
    // Finds the lowest free slot. The map is not sorted by slot, so the scan restarts after each
    // clash: with 1 and 0 stored in that order, 0 clashes, then 1 clashes, and the third pass
    // settles on 2.
    for (bool taken = true; taken;) {
        taken = false;
        for (auto& [sdl, ours] : m_fingers)
            if (ours == slot) {
                taken = true;
                ++slot;
                break;
            }
    }
    m_fingers[id] = slot;
    return slot;
}

void SdlInputBackend::openController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        log::warn("input: cannot open controller ", deviceIndex, ": ", SDL_GetError());
        return;
    }
    // The device index can change as controllers come and go, while the instance id is fixed for
    // as long as this one is connected. The map is keyed by the id because that is what the
    // removal event carries.
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    if (m_controllers.count(id)) {
        SDL_GameControllerClose(c);  // opened twice: SDL counts references
        return;
    }
    m_controllers[id] = c;
    const char* name = SDL_GameControllerName(c);
    log::info("input: controller connected: ", name ? name : "unnamed");
}

void SdlInputBackend::closeController(SDL_JoystickID id) {
    auto it = m_controllers.find(id);
    if (it == m_controllers.end()) return;
    SDL_GameControllerClose(it->second);
    m_controllers.erase(it);
    log::info("input: controller disconnected");
    // With other controllers still connected, the next poll() rebuilds these keys from what they
    // hold.
    if (m_controllers.empty()) m_padKeys.fill(false);
}

// Returns true for event types that belong to input, even when the event itself is ignored, and
// false for the rest. Along the way it records which device was used last.
bool SdlInputBackend::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (auto k = keyFromScancode(e.key.keysym.scancode))
                m_keys[static_cast<int>(*k)] = e.type == SDL_KEYDOWN;
            if (e.type == SDL_KEYDOWN) m_device = InputDevice::KeyboardMouse;
            return true;
        case SDL_MOUSEMOTION: {
            // SDL made this mouse event up from a finger, and the finger cases already handle the
            // real one.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            // A locked cursor jitters a pixel now and then: only a real move
            // hands the interface back to the keyboard.
            if (!m_mouseAsTouch && std::abs(e.motion.xrel) + std::abs(e.motion.yrel) > 3)
                m_device = InputDevice::KeyboardMouse;
            m_mousePosition = toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            Vec2 d{static_cast<float>(e.motion.xrel) * m_scaleX, -static_cast<float>(e.motion.yrel) * m_scaleY};
            // Several motion events can arrive in one frame, so they add up until poll() takes the
            // total. The y sign is flipped to match toScreen().
            m_mouseDelta = m_mouseDelta + d;
            if (m_mouseAsTouch && m_mouseFingerDown) m_touches.move(0, m_mousePosition);
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                    : e.button.button == SDL_BUTTON_RIGHT  ? 1
                    : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                           : -1;
            if (b >= 0) m_mouse[b] = down;
            if (down) m_device = m_mouseAsTouch ? InputDevice::Touch : InputDevice::KeyboardMouse;
            m_mousePosition = toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (m_mouseAsTouch && b == 0) {
                // The flag makes downs and ups come in pairs. After releaseAll() has cancelled the
                // touch, the late button release finds it false and sends no second end.
                if (down && !m_mouseFingerDown) m_touches.down(0, m_mousePosition);
                if (!down && m_mouseFingerDown) m_touches.up(0, m_mousePosition);
                m_mouseFingerDown = down;
            }
            return true;
        }
        case SDL_MOUSEWHEEL:
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
            // SDL gives finger positions as fractions of the window with y downwards, so (0.25,
            // 0.25) on 1920x1080 becomes (480, 810).
            Vec2 p{e.tfinger.x * static_cast<float>(m_drawW), (1.0f - e.tfinger.y) * static_cast<float>(m_drawH)};
            if (e.type == SDL_FINGERDOWN) {
                m_device = InputDevice::Touch;
                m_touches.down(fingerSlot(e.tfinger.fingerId, true), p);
            } else if (e.type == SDL_FINGERMOTION) {
                int id = fingerSlot(e.tfinger.fingerId, false);
                if (id >= 0) m_touches.move(id, p);
            } else {
                int id = fingerSlot(e.tfinger.fingerId, false);
                // The slot is looked up and the touch ended before the erase, which frees the slot
                // for the next finger.
                if (id >= 0) m_touches.up(id, p);
                m_fingers.erase(e.tfinger.fingerId);
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            openController(e.cdevice.which);
            return true;
        // Here `which` is an instance id, while in the added event it is a device index. The two
        // must not be swapped.
        case SDL_CONTROLLERDEVICEREMOVED:
            closeController(e.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
            m_device = InputDevice::Gamepad;
            return true;
        case SDL_CONTROLLERAXISMOTION:
            // Just under half of the full 32767, so a worn stick that drifts near its centre does
            // not take over as the active device.
            if (std::abs(static_cast<int>(e.caxis.value)) > 16000) m_device = InputDevice::Gamepad;
            return true;
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERDEVICEREMAPPED:
            return true;  // read as state at the poll
        default:
            return false;
    }
}

// Forgets all that is held, for moments when the releases may never arrive. A finger still on the
// glass has lost its slot, so its later motion and lift are ignored until it touches down again.
// The mouse position stays as it was.
void SdlInputBackend::releaseAll() {
    m_keys.fill(false);
    m_padKeys.fill(false);
    m_mouse.fill(false);
    m_mouseDelta = {};
    m_touches.cancelAll();
    m_fingers.clear();
    m_mouseFingerDown = false;
}

// Drops only the motion gathered so far. Held keys and buttons stay down, unlike in releaseAll().
void SdlInputBackend::discardMotion() { m_mouseDelta = {}; }

// Meant to run once a frame: it takes the gathered mouse motion and resets it, so a second call
// straight after would report none from the mouse.
void SdlInputBackend::poll(InputState& state) {
    state.screenWidth = m_drawW;
    state.screenHeight = m_drawH;
    state.mousePosition = m_mousePosition;
    state.mouse = m_mouse;
    state.mouseDelta = m_mouseDelta;
    m_mouseDelta = {};

    // Controllers: the stick deflected furthest wins on each axis.
    float lx = 0, ly = 0, rx = 0, ry = 0;
    m_padKeys.fill(false);
    state.pad.fill(false);
    // Compares by size but returns the signed value, so 0.3 and -0.8 give -0.8. On a tie the
    // earlier controller keeps the axis.
    auto larger = [](float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; };
    for (auto& [id, c] : m_controllers) {
        auto axis = [&](SDL_GameControllerAxis a) { return stickValue(SDL_GameControllerGetAxis(c, a), m_sticks.deadZone); };
        lx = larger(lx, axis(SDL_CONTROLLER_AXIS_LEFTX));
        ly = larger(ly, -axis(SDL_CONTROLLER_AXIS_LEFTY));  // SDL's stick y grows downwards
        rx = larger(rx, axis(SDL_CONTROLLER_AXIS_RIGHTX));
        ry = larger(ry, -axis(SDL_CONTROLLER_AXIS_RIGHTY));
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
            auto button = static_cast<SDL_GameControllerButton>(b);
            if (!SDL_GameControllerGetButton(c, button)) continue;
            if (auto k = controllerButtonKey(button)) m_padKeys[static_cast<int>(*k)] = true;
            // Buttons are only ever switched on inside the loop, after being cleared above it, so
            // one is held if it is down on at least one controller.
            if (auto p = controllerButtonPad(button)) state.pad[static_cast<int>(*p)] = true;
        }
        auto pulled = [&](SDL_GameControllerAxis a) {
            return static_cast<float>(SDL_GameControllerGetAxis(c, a)) / 32767.0f > m_sticks.triggerThreshold;
        };
        if (pulled(SDL_CONTROLLER_AXIS_TRIGGERLEFT)) state.pad[static_cast<int>(PadButton::LeftTrigger)] = true;
        if (pulled(SDL_CONTROLLER_AXIS_TRIGGERRIGHT)) state.pad[static_cast<int>(PadButton::RightTrigger)] = true;
    }
    state.device = m_device;
    // The two sources are joined only here, so letting go of the D-pad does not release an arrow
    // key still held on the keyboard.
    for (int k = 0; k < kKeyCount; ++k) state.keys[k] = m_keys[k] || m_padKeys[k];
    if (!m_controllers.empty()) {
        state.axes["Horizontal"] = lx;
        state.axes["Vertical"] = ly;
        // The right stick adds to the mouse's motion in the same pixel units, scaled by the frame
        // time, so both can turn the view in one frame.
        state.mouseDelta = state.mouseDelta + stickLookDelta(rx, ry, m_frameTime, m_sticks);
    } else {
        // Removing the entries keeps the last stick value from staying in the state after the last
        // controller is unplugged.
        state.axes.erase("Horizontal");
        state.axes.erase("Vertical");
    }

    m_touches.collect(state.touches);
}

// Remembers the request even without a window. A locked cursor is hidden whatever `visible` says,
// and relative mode stays off when the mouse plays a finger, because a finger needs real
// positions.
void SdlInputBackend::applyCursor(bool locked, bool visible) {
    m_locked = locked;
    m_visible = visible;
    if (!m_window) return;
    // Relative mode hides the cursor and keeps reporting motion at the
    // window's edges; it only takes while the window has the focus.
    bool focused = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_INPUT_FOCUS) != 0;
    SDL_SetRelativeMouseMode(locked && focused && !m_mouseAsTouch ? SDL_TRUE : SDL_FALSE);
    SDL_ShowCursor(visible && !locked ? SDL_ENABLE : SDL_DISABLE);
}

// Shows and frees the cursor without touching m_locked or m_visible, so the last request made
// through applyCursor() is still on record.
void SdlInputBackend::freeCursor() {
    if (!m_window) return;
    SDL_SetRelativeMouseMode(SDL_FALSE);
    SDL_ShowCursor(SDL_ENABLE);
}

}  // namespace ah
