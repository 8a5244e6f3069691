// The desktop (and Android) input back end: SDL events in, InputState out.
//
// The window shell hands every SDL event to handleEvent(); the InputSystem
// polls once per frame. Between polls the back end accumulates: held keys
// and buttons, the mouse's pixel motion, finger contacts (through a
// TouchTracker), and the game controllers' sticks.
//
// Mapping, all onto the game's own keys and axes so gameplay reads one set:
//   keyboard   by physical position (scancodes): WASD and the arrows drive
//              "Horizontal"/"Vertical" through the InputSystem's key axes
//   mouse      motion in pixels, y up; with the cursor locked SDL reports
//              relative motion, so the look never stops at the window's edge
//   touch mode (--touch) the left mouse button is finger 0, its motion the
//              finger's motion; the mouse still reports as a mouse
//   fingers    SDL finger ids become small ids (lowest free, from 0), so
//              gameplay can compare them like a phone's
//   controller left stick -> "Horizontal"/"Vertical"; right stick -> mouse
//              delta (so "Mouse X"/"Mouse Y" and any look factor feel the
//              same); the D-pad -> the arrow keys; the other buttons and
//              the triggers -> the pad's buttons, which the game binds to
//              its actions beside their keys
//   device     the last one that gave input (a key, a real mouse move or
//              click, a finger, a pad's button or a stick pushed past half
//              way), for the interface's hints
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>

#include "platform/input/input.h"

namespace ah {

// The game's key for a scancode; nullopt for keys the game does not know.
std::optional<Key> keyFromScancode(SDL_Scancode sc);
// The game key a controller button stands for: the D-pad is the arrow keys.
// nullopt for the rest.
std::optional<Key> controllerButtonKey(SDL_GameControllerButton button);
// The pad button of the input state for a controller button; nullopt for the
// D-pad and the rest.
std::optional<PadButton> controllerButtonPad(SDL_GameControllerButton button);

struct StickMapping {
    float deadZone = 0.2f;              // fraction of full deflection ignored, [0, 1)
    float lookPixelsPerSecond = 900.0f; // right stick at full deflection, as mouse pixels
    float triggerThreshold = 0.5f;      // a trigger beyond this holds its pad button, (0, 1]
};

// A stick's raw SDL value (-32768..32767) as [-1, 1] with the dead zone cut
// out and the rest rescaled, so motion starts smoothly at its edge.
float stickValue(int16_t raw, float deadZone);
// Right-stick look: the pixel delta of a frame of `dt` seconds. Squared
// response keeps small corrections fine while full deflection turns fast.
Vec2 stickLookDelta(float x, float y, float dt, const StickMapping& m);

class SdlInputBackend final : public InputBackend {
public:
    explicit SdlInputBackend(SDL_Window* window = nullptr);
    ~SdlInputBackend() override;
    SdlInputBackend(const SdlInputBackend&) = delete;
    SdlInputBackend& operator=(const SdlInputBackend&) = delete;

    // Touch controller mode on a desktop: the mouse is a finger too.
    void setMouseAsTouch(bool on) { m_mouseAsTouch = on; }
    bool mouseAsTouch() const { return m_mouseAsTouch; }
    void setStickMapping(const StickMapping& m) { m_sticks = m; }

    // The framebuffer size the game lays out for (pixels) and the window's
    // size in screen units; positions are scaled between the two.
    void setScreenSize(int drawableWidth, int drawableHeight, int windowWidth, int windowHeight);

    // The frame time of the coming frame, for the right stick's look motion.
    void setFrameTime(float seconds) { m_frameTime = seconds; }

    // Takes input events (keys, mouse, fingers, controllers, their hot-plug);
    // false for events that are not input.
    bool handleEvent(const SDL_Event& e);

    // Focus lost: nothing stays held, fingers are cancelled, motion gathered
    // meanwhile is dropped, so the game does not walk or turn on its own.
    void releaseAll();
    // Drops motion gathered while no frames ran (a pause), keeping what is held.
    void discardMotion();

    int controllerCount() const { return static_cast<int>(m_controllers.size()); }

    void poll(InputState& state) override;
    void applyCursor(bool locked, bool visible) override;
    // Applies the cursor settings again (the window regained focus, a menu
    // over the game closed).
    void reapplyCursor() { applyCursor(m_locked, m_visible); }
    // Shows an unlocked cursor for a menu over the game without forgetting
    // the game's settings.
    void freeCursor();

private:
    void openController(int deviceIndex);
    void closeController(SDL_JoystickID id);
    int fingerSlot(SDL_FingerID id, bool create);
    Vec2 toScreen(float windowX, float windowY) const;

    SDL_Window* m_window = nullptr;
    std::array<bool, kKeyCount> m_keys{};
    std::array<bool, kKeyCount> m_padKeys{};  // held through a controller
    std::array<bool, kMouseButtonCount> m_mouse{};
    Vec2 m_mousePosition;
    Vec2 m_mouseDelta;
    TouchTracker m_touches;
    std::map<SDL_FingerID, int> m_fingers;  // SDL finger -> our id
    bool m_mouseAsTouch = false;
    bool m_mouseFingerDown = false;
    InputDevice m_device = InputDevice::KeyboardMouse;
    std::map<SDL_JoystickID, SDL_GameController*> m_controllers;
    StickMapping m_sticks;
    float m_frameTime = 1.0f / 60.0f;
    int m_drawW = 1280, m_drawH = 720;
    float m_scaleX = 1, m_scaleY = 1;
    bool m_locked = false;
    bool m_visible = true;
};

}  // namespace ah
