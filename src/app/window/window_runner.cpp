/*
 * Runs a game in an SDL window and gives scenarios commands to capture and time it. The main loop
 * drains the window's events, then either simulates and draws a frame or, while something holds
 * the game paused, only redraws. Events are sorted between the shell itself, the pause screen and
 * the game's input back end. The reasons to pause are kept as separate flags that refreshPause()
 * combines into the world's paused state, so the code changes its flag first and calls it
 * afterwards. The render system and input back end belong to the attached world and are only
 * borrowed here, so the pointers must be cleared when that world goes.
 */
#include "app/window/window_runner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <sys/resource.h>

#include "app/recording.h"
#include "app/scenario.h"
#include "app/window/sdl_input_backend.h"
#include "interfaces/action_bindings.h"
#include "menus/settings_screen.h"
#include "platform/audio/audio_components.h"
#include "platform/core/log.h"
#include "platform/render/sdl_api.h"
#include "platform/input/input.h"
#include "platform/model/model_data.h"
#include "platform/render/render_components.h"
#include "platform/render/render_system.h"
#include "platform/services/link_opener.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_renderer.h"
#include "platform/ui/ui_system.h"
#include "state/save_manager.h"
#include "text/level_texts.h"

namespace ah {

namespace {

// Left in an attached world: pumps the window's events in scenario runs
// (where the runner, not the shell, drives the frames), and tells the shell
// when the world goes so it never draws a world that no longer exists.
class ShellPump final : public EngineSystem {
public:
    ShellPump(WindowShell& shell, bool pump) : m_shell(shell), m_pump(pump) {}
    // Runs while the world is being torn down, so the shell has to outlive the world. A detach()
    // beforehand is fine, since worldGone() only resets the shell's own fields and can run twice.
    ~ShellPump() override { m_shell.worldGone(); }
    WindowShell& shell() { return m_shell; }
    void input(float) override {
        if (m_pump) m_shell.pumpEvents();
    }

private:
    WindowShell& m_shell;
    bool m_pump;
};

}  // namespace

void defaultReturnToMenu(Game& game) { game.returnToMenu(); }

// Returns nullptr when the window cannot be created, which the caller must check. A width or
// height of zero or less is raised to 1 before SDL sees it.
std::unique_ptr<WindowShell> WindowShell::open(const WindowOptions& options) {
    render::WindowConfig wc;
    wc.width = std::max(options.width, 1);
    wc.height = std::max(options.height, 1);
    wc.fullscreen = options.fullscreen;
    wc.hidden = options.hidden;
    wc.vsync = options.vsync;
    wc.resizable = true;
    auto window = render::Window::create(wc);
    if (!window) return nullptr;
    return std::unique_ptr<WindowShell>(new WindowShell(options, std::move(window)));
}

// The pause screen's callbacks capture this, so the shell must stay at one address for as long as
// the pause screen can call them.
WindowShell::WindowShell(const WindowOptions& options, std::unique_ptr<render::Window> window)
    : m_options(options), m_window(std::move(window)), m_debugShown(options.debugOverlay) {
    m_pause.onResume = [this] { closePauseMenu(); };
    m_pause.onSettings = [this] { openLevelSettings(); };
    // The menu is closed first so that a session recording gets "pause 0" before "menu", and the
    // scene change starts from a running world. With no returnToMenu handler set, the button just
    // resumes the game.
    m_pause.onMainMenu = [this] {
        closePauseMenu();
        if (!m_game || !returnToMenu) return;
        if (auto* r = sessionRecorder(m_game->world())) r->event("menu");
        returnToMenu(*m_game);
    };
}

WindowShell::~WindowShell() { detach(); }

// Binds the shell to one game, dropping an earlier one first. An interactive game gets the SDL
// back end and real input; otherwise the input stays scripted and the scenario runner drives the
// frames. The game must already have its world, and the shell must outlive it.
void WindowShell::attach(Game& game, bool interactive) {
    detach();
    World& w = game.world();
    m_game = &game;
    m_interactive = interactive;
    UiRendererConfig uc;
    uc.spriteDirs.push_back(game.options().root / "assets" / "sprites");
    m_ui = std::make_unique<UiRenderer>(uc);
    model::setModelDrawDataKept(true);
    RenderSystemConfig rc;
    rc.assetRoot = game.options().root / "assets";
    m_render = &w.addSystem<RenderSystem>(w, *m_window, rc);
    // Measuring switches for the bench (bench/README.md).
    if (const char* v = std::getenv("AH_DEPTH_PREPASS")) m_render->server().setDepthPrepass(std::atoi(v) != 0);
    // Each switch follows the same rule: an unset variable leaves the renderer's setting alone, a
    // non-zero number turns the feature on, and "0" or text that is not a number turns it off,
    // because atoi gives 0 for both.
    if (const char* v = std::getenv("AH_OCCLUSION")) m_render->server().setOcclusionCulling(std::atoi(v) != 0);
    if (const char* v = std::getenv("AH_STATIC_BATCHING")) m_render->server().setStaticBatching(std::atoi(v) != 0);
    m_render->setOverlayHook([this](render::RenderServer& s) { drawOverlay(s); });
    // Added in interactive play too, with pumping off because run() drains the queue there: its
    // destructor still has to report the end of the world, and the debug-overlay command finds the
    // shell through it.
    w.addSystem<ShellPump>(*this, !interactive);
    if (interactive) {
        auto backend = std::make_unique<SdlInputBackend>(m_window->sdlWindow());
        // The raw pointer is taken before the move below empties the unique_ptr. The input system
        // owns the back end from then on.
        m_input = backend.get();
        m_input->setMouseAsTouch(m_options.touch);
        input(w).setBackend(std::move(backend));
        // The mouse reaches the UI as finger 0 in touch mode, not twice.
        if (m_options.touch) uiSystem(w).setMousePointerEnabled(false);
        // Links go to the platform's URL handler as data (SDL starts the
        // desktop's opener directly, no shell in between).
        links(w).setOpener([](const std::string& url) {
            if (SDL_OpenURL(url.c_str()) != 0) log::warn("window: cannot open ", url, ": ", SDL_GetError());
        });
    }
    if (m_options.quality) renderSettings(w).setQualityLevel(*m_options.quality);
    // Comes last because it passes the size on to the back end and the game set up above; until
    // then the back end works with its built-in 1280x720.
    updateScreenSize();
}

// The order matters: the overlay hook and the UI's render resources are released while the render
// server is still reachable, and only then does worldGone() forget the pointers. Does nothing when
// no game is attached.
void WindowShell::detach() {
    if (!m_game) return;
    if (m_render) {
        m_render->setOverlayHook({});
        if (m_ui) m_ui->release(m_render->server());
    }
    worldGone();
}

// Touches only the shell's own fields, never the world, since it can be called from inside the
// world's destruction. The minimised and close-requested flags stay, because they describe the
// window and not the game.
void WindowShell::worldGone() {
    m_game = nullptr;
    m_render = nullptr;
    m_input = nullptr;
    m_ui.reset();
    m_pauseMenu = false;
    m_settingsHold = false;
    m_backgrounded = false;
}

// Scene 0 is the main menu, where there is no play to pause.
bool WindowShell::pauseAllowed() const { return m_game && m_game->world().currentSceneIndex() != 0; }

// Hands out two sizes: the drawable in pixels and the window in screen units, which differ on
// high-density displays (a 1280x720 window may have a 2560x1440 drawable). A minimised window
// keeps the last good size, so layouts never see zero.
void WindowShell::updateScreenSize() {
    int dw = 0, dh = 0, ww = 0, wh = 0;
    m_window->drawableSize(dw, dh);
    SDL_GetWindowSize(m_window->sdlWindow(), &ww, &wh);
    if (dw <= 0 || dh <= 0) return;  // minimised
    if (m_input) m_input->setScreenSize(dw, dh, ww, wh);
    if (m_game)
        if (auto* s = input(m_game->world()).scripted()) s->setScreenSize(dw, dh);
    m_pause.setScreenSize(dw, dh);
    m_debug.setScreenSize(dw, dh);
}

// Called by the render system through the overlay hook. Later draws land on top, so the pause
// screen covers the debug overlay, which covers the game's UI.
void WindowShell::drawOverlay(render::RenderServer& server) {
    if (!m_ui || !m_game) return;
    m_ui->draw(m_game->world(), server);
    if (m_debugShown) m_debug.draw(m_game->world(), server, *m_ui);
    if (m_pauseMenu) m_pause.draw(*m_ui, server);
}

// The world stays paused while at least one reason remains: closing the pause menu of a window in
// the background does not resume it. Recording, sound, saving and dropped mouse motion hang on the
// actual change, so losing focus with the menu already open does not record or flush a second
// time.
void WindowShell::refreshPause() {
    if (!m_game) return;
    World& w = m_game->world();
    bool want = m_backgrounded || m_pauseMenu || m_settingsHold;
    if (w.paused() == want) return;
    if (auto* r = sessionRecorder(w)) r->event(want ? "pause 1" : "pause 0");
    w.setPaused(want);
    audio(w).setApplicationPaused(want);
    if (want) {
        m_game->flush();
    } else if (m_input) {
        m_input->discardMotion();  // what the mouse did meanwhile is not a look
    }
}

void WindowShell::setBackgrounded(bool backgrounded) {
    if (m_backgrounded == backgrounded) return;
    m_backgrounded = backgrounded;
    // Key and button releases that happen while another window has the focus never arrive here, so
    // whatever is held must be let go now or it would stay held on return.
    if (backgrounded && m_input) m_input->releaseAll();
    log::info(backgrounded ? "window: in the background; the game pauses" : "window: back in front; the game resumes");
    refreshPause();
    if (!backgrounded && m_input && !m_pauseMenu) m_input->reapplyCursor();
}

// The flag is set before refreshPause(), which reads it. The language is fetched at each opening
// because the player may have changed it since the last one.
void WindowShell::openPauseMenu() {
    if (m_pauseMenu || !m_game) return;
    m_pauseMenu = true;
    m_pauseMouseDown = false;
    m_pause.shown();
    if (auto* save = m_game->world().findComponent<SaveManager>()) m_pause.setLanguage(LevelTexts::language(*save));
    refreshPause();
    // The menu needs a free, visible pointer; the game's own settings come
    // back on resume.
    if (m_input) m_input->freeCursor();
}

void WindowShell::closePauseMenu() {
    if (!m_pauseMenu) return;
    m_pauseMenu = false;
    // Ends a press still in progress on the pause screen, so that it does not carry over to the
    // next opening.
    m_pause.pointer({}, false);
    refreshPause();
    if (m_input) m_input->reapplyCursor();
}

void WindowShell::openLevelSettings() {
    if (!m_game) return;
    SettingsScreen* screen = m_game->world().findComponent<SettingsScreen>();
    if (!screen) {
        log::warn("window: this scene has no settings panel");
        return;
    }
    // The hold is set before the menu flag is cleared, so refreshPause() finds no change. The
    // world never runs between the two screens and the recording gets no stray resume.
    m_settingsHold = true;
    m_pauseMenu = false;
    m_pause.pointer({}, false);
    refreshPause();
    screen->Open();
    if (m_input) m_input->freeCursor();
}

// One frame of the open settings panel: only the interface advances, while play stands still.
// Needs an attached game. The scene index and load count are read before the interface frame
// because a button pressed in it may load a scene; the count also catches a reload of the same
// scene, where the index stays equal.
void WindowShell::holdForSettings(double dt) {
    World& w = m_game->world();
    int scene = w.currentSceneIndex();
    int loads = w.sceneLoadCount();
    w.interfaceFrame(dt);
    SettingsScreen* shown = SettingsScreen::Shown.get();
    if (w.sceneLoadCount() != loads || w.currentSceneIndex() != scene || !shown || !shown->isOpen()) {
        // Play (or Main Menu, which has loaded the first scene): the game goes on.
        m_settingsHold = false;
        refreshPause();
        if (m_input) m_input->reapplyCursor();
    }
    if (m_render) m_render->renderNow();
}

// Window and lifecycle events are dealt with first and return early. What is left passes the debug
// key, the pause key and the pause screen in turn, and reaches the game's back end unless one of
// them returned.
void WindowShell::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            m_closeRequested = true;
            if (m_game) m_game->world().quit();
            return;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    m_closeRequested = true;
                    if (m_game) m_game->world().quit();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    updateScreenSize();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (m_interactive) setBackgrounded(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (m_interactive) setBackgrounded(m_minimised);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    m_minimised = true;
                    if (m_interactive) setBackgrounded(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    m_minimised = false;
                    updateScreenSize();
                    break;
                default:
                    break;
            }
            return;
        // Mobile lifecycle: the app goes behind another one.
        case SDL_APP_WILLENTERBACKGROUND:
            if (m_interactive) setBackgrounded(true);
            return;
        case SDL_APP_DIDENTERFOREGROUND:
            if (m_interactive) setBackgrounded(false);
            return;
        default:
            break;
    }
    if (!m_interactive) return;  // scenario runs take scripted input only

    if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F3) {
        m_debugShown = !m_debugShown;
        log::info(m_debugShown ? "window: debug overlay on" : "window: debug overlay off");
    }

    // Escape, or the key the player bound to the pause; never while a menu of
    // the game is reading the keys (its Escape cancels there).
    bool pauseKey = false;
    // Key repeats are ignored, or holding the key down would flip the pause menu open and shut.
    if (e.type == SDL_KEYDOWN && !e.key.repeat && m_game && !input(m_game->world()).keyCapture()) {
        auto k = keyFromScancode(e.key.keysym.scancode);
        pauseKey = e.key.keysym.scancode == SDL_SCANCODE_ESCAPE ||
                   (k && *k == boundKey(m_game->world(), Action::Pause));
    }
    if (e.type == SDL_CONTROLLERBUTTONDOWN && e.cbutton.button == SDL_CONTROLLER_BUTTON_START) pauseKey = true;
    // The world is already paused and openPauseMenu() raises its own flag before refreshing, so
    // the game does not run in between. Returning here keeps this press from also closing the menu
    // that has just opened.
    if (pauseKey && m_settingsHold) {
        // Back from the settings to the pause screen.
        if (SettingsScreen* shown = SettingsScreen::Shown.get()) shown->Close();
        m_settingsHold = false;
        openPauseMenu();
        return;
    }
    if (pauseKey) {
        if (m_pauseMenu) closePauseMenu();
        else if (pauseAllowed()) openPauseMenu();
    }
    if (m_pauseMenu) {
        // The pointer belongs to the pause screen; keys still reach the game
        // back end so that nothing stays held after a release.
        int ww = 1, wh = 1, dw = 1, dh = 1;
        SDL_GetWindowSize(m_window->sdlWindow(), &ww, &wh);
        m_window->drawableSize(dw, dh);
        // Mouse positions come in window units with y down, while the pause screen wants pixels
        // with y up. With a 1280x720 window over a 2560x1440 drawable both scales are 2, so a
        // mouse y of 100 becomes 1440 - 200 = 1240.
        float sx = static_cast<float>(dw) / static_cast<float>(std::max(ww, 1));
        float sy = static_cast<float>(dh) / static_cast<float>(std::max(wh, 1));
        const float h = static_cast<float>(dh);
        switch (e.type) {
            case SDL_MOUSEMOTION:
                m_pause.pointer({e.motion.x * sx, h - e.motion.y * sy}, m_pauseMouseDown);
                return;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.button != SDL_BUTTON_LEFT) return;
                m_pauseMouseDown = e.type == SDL_MOUSEBUTTONDOWN;
                m_pause.pointer({e.button.x * sx, h - e.button.y * sy}, m_pauseMouseDown);
                return;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION:
                // Finger motion keeps the pressed state as it was. Finger coordinates are already
                // fractions of the window, so they need only the drawable size: y 0.25 on 1440
                // pixels gives 1080.
                if (e.type != SDL_FINGERMOTION) m_pauseMouseDown = e.type == SDL_FINGERDOWN;
                m_pause.pointer({e.tfinger.x * dw, (1.0f - e.tfinger.y) * dh}, m_pauseMouseDown);
                return;
            // The keys and the pad reach its buttons too (and, below, the game's
            // back end, so nothing stays held there).
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (auto k = keyFromScancode(e.key.keysym.scancode)) m_pause.key(*k, e.type == SDL_KEYDOWN);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                auto b = static_cast<SDL_GameControllerButton>(e.cbutton.button);
                bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
                // The D-pad counts as arrow keys, so it is tried as a key first and only the other
                // buttons go on as pad buttons. A button unknown to both is ignored by the pause
                // screen.
                if (auto k = controllerButtonKey(b)) m_pause.key(*k, down);
                else if (auto p = controllerButtonPad(b)) m_pause.pad(*p, down);
                break;
            }
            default:
                break;
        }
    }
    if (m_input) m_input->handleEvent(e);
}

void WindowShell::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
}

void WindowShell::renderPaused(double dt) {
    if (m_pauseMenu) m_pause.frame(dt);
    if (m_render) m_render->renderNow();
}

// Returns the number of simulated frames; turns spent paused are not counted. Ends on a close
// request, a quit from the world, the loss of the game or the time limit.
uint64_t WindowShell::run() {
    if (!m_game) return 0;
    World& w = m_game->world();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 start = SDL_GetPerformanceCounter();
    Uint64 last = start;
    uint64_t frames = 0;
    double simulated = 0;
    while (!m_closeRequested && !w.quitRequested()) {
        Uint64 now = SDL_GetPerformanceCounter();
        // Until a frame has been simulated there is no useful interval to measure, so the world's
        // fixed step is used.
        double dt = frames == 0 ? w.fixedFrameTime() : static_cast<double>(now - last) / freq;
        last = now;
        // Keeps a long stall from being simulated as one huge step: with a limit of 0.1, a
        // two-second hitch advances the game by 0.1 s. The limit itself must be at least 1e-4, as
        // std::clamp requires ordered bounds.
        dt = std::clamp(dt, 1e-4, m_options.maxFrameTime);
        pumpEvents();
        // The events just handled may have asked to close or taken the game away, so both are
        // checked again before the world is used.
        if (m_closeRequested || !m_game) break;
        if (w.paused()) {
            if (m_settingsHold) {
                holdForSettings(dt);
            } else if (m_pauseMenu) {
                renderPaused(dt);
            } else {
                // In the background: nothing moves, so redraw rarely.
                SDL_WaitEventTimeout(nullptr, 100);
                if (!m_minimised) renderPaused(dt);
            }
        } else {
            // Must precede the frame, whose poll turns the right stick's deflection into look
            // motion using this time.
            if (m_input) m_input->setFrameTime(static_cast<float>(dt));
            // Requests are detected by comparing the counter before and after the frame, so the
            // menu opens once the frame is complete and not in the middle of it.
            uint64_t asked = w.pauseScreenRequests();
            w.frame(dt);
            if (w.pauseScreenRequests() != asked && pauseAllowed()) openPauseMenu();
            // A settings panel opened in play holds the game as the pause screen's does.
            if (SettingsScreen* shown = SettingsScreen::Shown.get(); shown && shown->isOpen() && pauseAllowed() &&
                                                                   !m_settingsHold) {
                // From the next turn the panel is run by holdForSettings(). The main menu's own
                // panel is left out by pauseAllowed() and keeps running in normal frames.
                m_settingsHold = true;
                refreshPause();
            }
            ++frames;
            simulated += dt;
        }
        // The limit is wall-clock time, with pauses included; zero or less means none.
        if (m_options.seconds > 0 && static_cast<double>(now - start) / freq >= m_options.seconds) break;
    }
    double real = static_cast<double>(SDL_GetPerformanceCounter() - start) / freq;
    if (real > 0 && frames > 0)
        log::info("window: ", frames, " frames in ", real, " s (", static_cast<double>(frames) / real, " fps)");
    return frames;
}

// Returns 0 after a normal run, and 1 when the window, the game or its first scene fails to start.
// The options are a copy, so forcing headless off does not affect the caller.
int runWindowed(GameOptions options, const WindowOptions& windowOptions) {
    options.headless = false;
    auto shell = WindowShell::open(windowOptions);
    if (!shell) {
        log::error("window: cannot open a window; try --headless");
        return 1;
    }
    int rc = 0;
    {
        // The inner block destroys the game before the shell, as the world's destruction calls
        // back into the shell.
        Game game(options);
        if (!game.start()) return 1;
        shell->attach(game, true);
        if (!game.loadFirstScene()) rc = 1;
        else shell->run();
        game.finishRecording();
        game.flush();  // quitting keeps what the player changed
        shell->detach();
    }
    return rc;
}

// The static flag makes repeated calls harmless. The commands are registered whether or not there
// is a window, and each looks up the system it needs when it runs, failing with a hint if the
// world lacks it.
void registerWindowScenarioCommands() {
    static bool done = false;
    if (done) return;
    done = true;
    ScenarioRunner::addCommand("screenshot", {1, 1, false, [](ScenarioRunner& r, const ScenarioLine& l) {
        auto* rs = r.world().system<RenderSystem>();
        if (!rs) {
            r.fail(l, "screenshot needs a window: run the scenario with --window");
            return true;
        }
        std::string file = l.args[0];
        // Strips one surrounding pair of quotes, so "out/a.png" in quotes becomes out/a.png. The
        // size check stops a lone quote character from being taken as both ends.
        if (file.size() >= 2 && file.front() == '"' && file.back() == '"') file = file.substr(1, file.size() - 2);
        std::filesystem::path p = file;
        std::error_code ec;
        // A failure to create the folder does not throw; it shows up below as a screenshot that
        // could not be written.
        if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
        rs->requestScreenshot(p.string());
        // Drawing at once makes the capture happen within this command, so the result checked next
        // belongs to this request.
        rs->renderNow();
        if (rs->lastScreenshotOk()) r.pass();
        else r.fail(l, "could not write the screenshot " + p.string());
        return true;
    }});
    // `frame-rate N` or `frame-rate Ts`: draws N frames (or frames for T
    // seconds) and prints the rate the window kept (wall clock, each frame
    // simulated and drawn), for the bench's tables. With AH_RENDER_TIMING=1
    // in the environment it also prints where a frame's milliseconds went
    // (medians; each pass is then finished before the next starts).
    ScenarioRunner::addCommand("frame-rate", {1, 1, false, [](ScenarioRunner& r, const ScenarioLine& l) {
        auto* rs = r.world().system<RenderSystem>();
        if (!rs) {
            r.fail(l, "frame-rate needs a window: run the scenario with --window");
            return true;
        }
        const std::string& arg = l.args[0];
        // "120" means 120 frames and "5s" five seconds, as atof stops reading at the letter. A
        // count below 1 or one that is not a number becomes a single frame, while a duration must
        // be above zero: "0s" and "xs" both fail.
        bool bySeconds = !arg.empty() && arg.back() == 's';
        double seconds = bySeconds ? std::atof(arg.c_str()) : 0.0;
        int n = bySeconds ? 0 : std::max(1, std::atoi(arg.c_str()));
        if (bySeconds && !(seconds > 0)) {
            r.fail(l, "frame-rate takes a frame count or seconds such as 5s, not '" + arg + "'");
            return true;
        }
        const char* timingEnv = std::getenv("AH_RENDER_TIMING");
        bool timing = timingEnv && std::atoi(timingEnv) != 0;
        rs->server().setPassTiming(timing);
        // The slots from kSync to kSwap must keep the order of the passes array in the loop, which
        // is stored by kSync + i.
        enum { kFrame, kSim, kSync, kSetup, kShadow, kPrepass, kLit, kResolve, kOverlay, kSwap, kSlots };
        std::vector<double> ms[kSlots];
        auto start = std::chrono::steady_clock::now();
        auto since = [](std::chrono::steady_clock::time_point t) {
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
        };
        // Over all threads (the rasteriser's too), and the calling thread's
        // own: what cannot spread over the cores.
        auto cpuMs = [](int who = RUSAGE_SELF) {
            // Sums user and system time in milliseconds: 1 s and 250000 µs make 1250. The figure
            // for all threads can exceed the wall time of a frame when several cores are busy.
            rusage ru{};
            getrusage(who, &ru);
            auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
            return ms(ru.ru_utime) + ms(ru.ru_stime);
        };
        double cpuStart = cpuMs(), mainStart = cpuMs(RUSAGE_THREAD);
        int frames = 0;
        // The time is checked between frames, so a timed run finishes the frame it is in and may
        // go slightly over.
        while (bySeconds ? since(start) < seconds * 1000.0 : frames < n) {
            auto t0 = std::chrono::steady_clock::now();
            r.frame();
            ++frames;
            double frame = since(t0);
            ms[kFrame].push_back(frame);
            if (!timing) continue;
            const render::FrameStats& st = rs->stats();
            double passes[] = {rs->lastSyncMs(), st.setupMs, st.shadowMs,  st.prepassMs, st.litMs,
                               st.resolveMs,      st.overlayMs, rs->lastSwapMs()};
            double drawn = 0;
            for (int i = 0; i < 8; ++i) {
                ms[kSync + i].push_back(passes[i]);
                drawn += passes[i];
            }
            // Simulation is not timed directly; it is what the drawing passes leave over. A 16 ms
            // frame with 10 ms of passes counts as 6 ms simulated, and any untimed work falls in
            // here as well.
            ms[kSim].push_back(frame - drawn);
        }
        double total = since(start) / 1000.0;
        double cpuPerFrame = (cpuMs() - cpuStart) / std::max(frames, 1);
        double mainPerFrame = (cpuMs(RUSAGE_THREAD) - mainStart) / std::max(frames, 1);
        // Sorts the caller's samples in place, which is fine once the loop is done. With an even
        // count it takes the upper of the two middle values: 10, 12, 14, 20 gives 14. An empty
        // slot gives 0.
        auto median = [](std::vector<double>& v) {
            std::sort(v.begin(), v.end());
            return v.empty() ? 0.0 : v[v.size() / 2];
        };
        double slowest = *std::max_element(ms[kFrame].begin(), ms[kFrame].end());
        const render::FrameStats& st = rs->stats();
        std::printf("frame-rate: %.1f fps over %d frames (median frame %.2f ms, slowest %.2f ms, %.2f ms of CPU "
                    "a frame over all threads, %.2f ms on the main thread; last frame %d draws, %d triangles, %d merged static batches, %d hidden by %d occluder triangles)\n",
                    frames / total, frames, median(ms[kFrame]), slowest, cpuPerFrame, mainPerFrame, st.drawCalls, st.triangles,
                    st.staticBatches, st.occluded, st.occluderTriangles);
        if (timing) {
            std::printf("frame-ms: simulate %.2f sync %.2f setup %.2f shadow %.2f prepass %.2f lit %.2f resolve %.2f "
                        "overlay %.2f swap %.2f (draws %d, triangles %d, lights %d, casters %d, target %dx%d, %d overlay quads)\n",
                        median(ms[kSim]), median(ms[kSync]), median(ms[kSetup]), median(ms[kShadow]),
                        median(ms[kPrepass]), median(ms[kLit]), median(ms[kResolve]), median(ms[kOverlay]),
                        median(ms[kSwap]), st.drawCalls, st.triangles, st.pointLightsUsed, st.shadowCasters,
                        st.targetWidth, st.targetHeight, st.overlayQuads);
            // Switched off again so that later frames of the scenario do not pay for finishing
            // each pass separately.
            rs->server().setPassTiming(false);
        }
        r.pass();
        return true;
    }});
    // `debug-overlay on|off`: what F3 does in a window.
    ScenarioRunner::addCommand("debug-overlay", {1, 1, false, [](ScenarioRunner& r, const ScenarioLine& l) {
        auto* pump = r.world().system<ShellPump>();
        if (!pump) {
            r.fail(l, "debug-overlay needs a window: run the scenario with --window");
            return true;
        }
        if (l.args[0] != "on" && l.args[0] != "off") {
            r.fail(l, "debug-overlay takes on or off, not '" + l.args[0] + "'");
            return true;
        }
        pump->shell().setDebugOverlayShown(l.args[0] == "on");
        return true;
    }});
}

}  // namespace ah
