// The desktop shell: the game in a window with its renderer, UI, sound
// device and SDL input, the application events (focus, minimise, close), the
// pause screen, and scenarios run in a window.
//
// Lifetime: the shell owns the window, and the window must outlive every
// world drawn in it, so a Game attached to the shell is destroyed before
// the shell (or detached first).
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>

#include "app/game.h"
#include "app/window/debug_overlay.h"
#include "app/window/pause_screen.h"
#include "platform/render/window.h"

namespace ah {

class RenderSystem;
class SdlInputBackend;
class UiRenderer;

struct WindowOptions {
    int width = 1280;     // pixels, >= 1
    int height = 720;     // pixels, >= 1
    bool fullscreen = false;
    bool hidden = false;  // tests
    bool vsync = true;
    bool touch = false;   // the touch controller mode, with the mouse as finger 0
    std::optional<int> quality;  // render quality preset for the run
    double seconds = 0;   // > 0: quit after this much real time (measurements)
    double maxFrameTime = 0.1;  // measured frame times are clamped to this, seconds
    bool debugOverlay = false;  // the debug overlay from the start (F3 toggles it)
};

// The level's own way back to the menu. For now: kill every tween, then load
// scene 0. The menu layer points this at its return operation once it exists.
void defaultReturnToMenu(Game& game);

class WindowShell {
public:
    // Null (with a log line) when no window or GL context can be had.
    static std::unique_ptr<WindowShell> open(const WindowOptions& options);
    ~WindowShell();
    WindowShell(const WindowShell&) = delete;
    WindowShell& operator=(const WindowShell&) = delete;

    // Adds the renderer and the UI drawing to `game`'s world. Interactive:
    // also installs the SDL input back end and applies the run options;
    // otherwise input stays scripted (scenarios) and the shell only keeps the
    // window alive, pumping its events every frame. Call after Game::start().
    void attach(Game& game, bool interactive);
    // Undoes attach; also happens by itself when the game's world goes.
    void detach();

    // Runs the game until it quits, the window closes, or options.seconds
    // pass. Returns the number of frames run.
    uint64_t run();

    // Application events and input for one SDL event.
    void handleEvent(const SDL_Event& e);
    // Drains SDL's queue through handleEvent.
    void pumpEvents();

    // Focus lost or minimised (true) / back (false): the world pauses with
    // its sound, the store is flushed; the held keys are let go.
    void setBackgrounded(bool backgrounded);
    void openPauseMenu();
    void closePauseMenu();
    bool pauseMenuOpen() const { return m_pauseMenu; }
    // The pause screen's Settings: the level's own settings panel over the
    // held game (the world runs only its interface meanwhile). Its Play
    // resumes the game, Escape goes back to the pause screen, its Main Menu
    // leaves for the first scene.
    void openLevelSettings();
    bool levelSettingsOpen() const { return m_settingsHold; }
    // One pass of the run loop while the settings panel holds the game.
    void holdForSettings(double dt);
    // Escape and the controller's Start open the pause screen only in a level,
    // not in the menu (scene 0).
    bool pauseAllowed() const;

    // The pause screen's Main menu.
    std::function<void(Game&)> returnToMenu = defaultReturnToMenu;

    bool closeRequested() const { return m_closeRequested; }
    render::Window& window() { return *m_window; }
    const WindowOptions& options() const { return m_options; }
    Game* game() { return m_game; }
    RenderSystem* renderSystem() { return m_render; }
    SdlInputBackend* inputBackend() { return m_input; }
    PauseScreen& pauseScreen() { return m_pause; }
    bool debugOverlayShown() const { return m_debugShown; }
    void setDebugOverlayShown(bool shown) { m_debugShown = shown; }
    DebugOverlay& debugOverlay() { return m_debug; }

    // Used by the pump system the shell leaves in an attached world.
    void worldGone();

private:
    explicit WindowShell(const WindowOptions& options, std::unique_ptr<render::Window> window);
    void updateScreenSize();
    void drawOverlay(render::RenderServer& server);
    void refreshPause();
    void renderPaused(double dt);

    WindowOptions m_options;
    std::unique_ptr<render::Window> m_window;
    std::unique_ptr<UiRenderer> m_ui;
    PauseScreen m_pause;
    DebugOverlay m_debug;
    bool m_debugShown = false;
    Game* m_game = nullptr;
    RenderSystem* m_render = nullptr;
    SdlInputBackend* m_input = nullptr;
    bool m_interactive = false;
    bool m_backgrounded = false;
    bool m_minimised = false;
    bool m_pauseMenu = false;
    bool m_settingsHold = false;
    bool m_closeRequested = false;
    bool m_pauseMouseDown = false;
};

// The program's window run: opens the window, starts the game, loads the
// first scene and runs until quit. Returns the process exit code.
int runWindowed(GameOptions options, const WindowOptions& windowOptions);

// `screenshot FILE` for scenarios: in a window it writes the next frame as a
// PNG; headless it fails with a message saying so.
void registerWindowScenarioCommands();

}  // namespace ah
