// The window shell around the real game: application events pause it, the
// pause screen leads back to the menu, scenarios take screenshots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/scenario.h"
#include "app/window/window_runner.h"
#include "interfaces/teacher.h"
#include "interfaces/teacher_debug.h"
#include "platform/render/render_system.h"
#include "platform/store/store_system.h"
#include "platform/ui/ui_elements.h"
#include "sdl_fixture.h"

using namespace ah;
namespace fs = std::filesystem;
using ah::test::keyEvent;
using ah::test::windowEvent;

namespace {

// The test rooms are found from AH_SOURCE_DIR, not from the working directory.
const fs::path kRoom = fs::path(AH_SOURCE_DIR) / "tests/window/fixtures/room.json";
const fs::path kSettingsRoom = fs::path(AH_SOURCE_DIR) / "tests/window/fixtures/settings_room.json";
const fs::path kTeacherRoom = fs::path(AH_SOURCE_DIR) / "tests/window/fixtures/teacher_room.json";

// SetUp opens a hidden window, and startGame() adds a real game with its first scene. Events go
// through SDL's queue straight into the shell's handler, without its main loop, so a test decides
// when a frame of the world, the pause screen or the settings panel runs. The screenshot test
// skips startGame() and lets a scenario create the game.
class ShellTest : public ah::test::SdlTest {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("ah_window_" + std::to_string(::getpid()));
        // Leftovers in the directory would otherwise be read as saved data.
        fs::remove_all(dir);
        WindowOptions wo;
        wo.hidden = true;
        wo.vsync = false;
        shell = WindowShell::open(wo);
        ASSERT_NE(shell, nullptr);
    }
    void TearDown() override {
        game.reset();  // the world goes before the window
        shell.reset();
        fs::remove_all(dir);
    }
    // The shell is attached between start() and the first scene: the world has to exist for it,
    // and the scene then loads with the window already in place. The data directory is the test's
    // own, so saved values stay out of the player's.
    void startGame() {
        GameOptions o;
        o.dataDir = dir;
        game = std::make_unique<Game>(o);
        ASSERT_TRUE(game->start());
        shell->attach(*game, true);
        ASSERT_TRUE(game->loadFirstScene());
    }
    void send(SDL_Event e) {
        deliver(e, [this](const SDL_Event& got) { shell->handleEvent(got); });
    }

    // The game is declared after the shell and so is destroyed before it, the same order
    // TearDown() keeps.
    fs::path dir;
    std::unique_ptr<WindowShell> shell;
    std::unique_ptr<Game> game;
};

TEST_F(ShellTest, FocusLossAndMinimisingPauseTheGameAndFlushTheStore) {
    startGame();
    World& w = game->world();
    w.frame(1.0 / 60);
    double before = w.time().time;
    ASSERT_NE(w.system<StoreSystem>(), nullptr);
    // Changes the store that the game holds. The check after the focus loss opens a second store
    // on the same directory, so it can see the value just if it has been written out.
    w.system<StoreSystem>()->store().setFloat("probe", 0.25f);

    send(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_TRUE(w.paused());
    EXPECT_FLOAT_EQ(KeyValueStore(dir).getFloat("probe"), 0.25f) << "the store was flushed";
    // The frame is run all the same; being paused has to keep the time from moving, so the
    // comparison is exact.
    w.frame(1.0 / 60);
    EXPECT_EQ(w.time().time, before) << "simulated time stands still";

    send(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(w.paused());

    // Minimised, focus coming back alone does not resume; restoring does.
    send(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    send(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    // Being minimised holds the game independently of focus, so regaining focus leaves it paused
    // until the window is restored.
    EXPECT_TRUE(w.paused());
    send(windowEvent(SDL_WINDOWEVENT_RESTORED));
    send(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(w.paused());
}

TEST_F(ShellTest, EscapeOpensThePauseScreenInALevelAndMainMenuReturnsToSceneZero) {
    startGame();
    World& w = game->world();
    send(keyEvent(SDL_SCANCODE_ESCAPE, true));
    send(keyEvent(SDL_SCANCODE_ESCAPE, false));
    EXPECT_FALSE(shell->pauseMenuOpen()) << "the menu scene has no pause screen";

    ASSERT_TRUE(game->loadLevelFile(kRoom));
    // Scene 0 is the menu, where Escape opened nothing; the rest needs a level.
    ASSERT_NE(w.currentSceneIndex(), 0);
    send(keyEvent(SDL_SCANCODE_ESCAPE, true));
    EXPECT_TRUE(shell->pauseMenuOpen());
    EXPECT_TRUE(w.paused());
    // Focus coming and going under the pause screen leaves it paused.
    send(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    send(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    // The pause screen's hold is separate from the one for lost focus, and regaining focus lifts
    // just the latter.
    EXPECT_TRUE(w.paused());

    shell->pauseScreen().resumeButton().Click();
    EXPECT_FALSE(shell->pauseMenuOpen());
    EXPECT_FALSE(w.paused());

    // Releases the Escape pressed before Resume, so that the next event is a fresh press.
    send(keyEvent(SDL_SCANCODE_ESCAPE, false));
    send(keyEvent(SDL_SCANCODE_ESCAPE, true));
    ASSERT_TRUE(shell->pauseMenuOpen());
    // Taken before the click, to show that the way back loads exactly one scene.
    int loads = w.sceneLoadCount();
    shell->pauseScreen().mainMenuButton().Click();
    EXPECT_FALSE(w.paused());
    // No frame runs between the click and this check, so the menu has to be loaded within the
    // click itself.
    EXPECT_EQ(w.currentSceneIndex(), 0);
    EXPECT_EQ(w.sceneLoadCount(), loads + 1);
}

TEST_F(ShellTest, ThePauseScreenTakesAClickAtItsButton) {
    startGame();
    ASSERT_TRUE(game->loadLevelFile(kRoom));
    shell->openPauseMenu();
    // Resume sits above the centre of a 1280x720 window (1920x1080
    // reference, scaled by 2/3): window y 360 - 80 * 2/3.
    auto click = [&](Uint32 type) {
        SDL_Event b{};
        b.type = type;
        b.button.button = SDL_BUTTON_LEFT;
        b.button.x = 640;
        // 360 - 80 * 2/3 = 306.7, rounded to a whole unit.
        b.button.y = 307;
        send(b);
        // The world is paused, so the pause screen gets frames of its own. Press and release each
        // need one to be seen as a click.
        shell->pauseScreen().frame(1.0 / 60);
    };
    click(SDL_MOUSEBUTTONDOWN);
    click(SDL_MOUSEBUTTONUP);
    EXPECT_FALSE(shell->pauseMenuOpen());
    EXPECT_FALSE(game->world().paused());
}

TEST_F(ShellTest, ThePauseScreensButtonsAnswerTheKeysAndAPad) {
    startGame();
    ASSERT_TRUE(game->loadLevelFile(kSettingsRoom));
    // A frame follows the press and another the release, so the screen sees two changes and not a
    // key that is already up again.
    auto tap = [&](SDL_Scancode k) {
        send(keyEvent(k, true));
        shell->pauseScreen().frame(1.0 / 60);
        send(keyEvent(k, false));
        shell->pauseScreen().frame(1.0 / 60);
    };
    // Pushes controller events directly; no pad is attached for this.
    auto pad = [&](SDL_GameControllerButton b) {
        for (Uint32 type : {SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.cbutton.button = static_cast<Uint8>(b);
            send(e);
            // The press may already have closed the pause screen, and then there is no frame of it
            // to run for the release.
            if (shell->pauseMenuOpen()) shell->pauseScreen().frame(1.0 / 60);
        }
    };
    shell->openPauseMenu();
    shell->pauseScreen().frame(1.0 / 60);
    // Down twice to Main menu, up once to Settings, Enter opens it.
    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_UP);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(shell->levelSettingsOpen());
    EXPECT_FALSE(shell->pauseMenuOpen());

    // Back to the pause screen; the pad's B resumes.
    send(keyEvent(SDL_SCANCODE_ESCAPE, true));
    send(keyEvent(SDL_SCANCODE_ESCAPE, false));
    ASSERT_TRUE(shell->pauseMenuOpen());
    pad(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(shell->pauseMenuOpen());
    EXPECT_FALSE(game->world().paused());

    // The D-pad down to Settings and A.
    shell->openPauseMenu();
    shell->pauseScreen().frame(1.0 / 60);
    // One step from Resume is enough: the selection starts at the top again, although Settings was
    // chosen on the earlier visit.
    pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    pad(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(shell->levelSettingsOpen());
}

TEST_F(ShellTest, ThePauseScreensSettingsShowTheLevelsPanelWhileTheGameIsHeld) {
    startGame();
    ASSERT_TRUE(game->loadLevelFile(kSettingsRoom));
    World& w = game->world();
    Entity& panel = *w.findPath("Settings/Panel");
    // The measure of a held game: the count has to be the same at the end, after all the clicks
    // and panel frames.
    auto frames = w.time().frameCount;

    shell->openPauseMenu();
    // Swaps the pause screen for the level's own panel, while the world stays paused throughout.
    shell->pauseScreen().settingsButton().Click();
    EXPECT_TRUE(shell->levelSettingsOpen());
    EXPECT_FALSE(shell->pauseMenuOpen());
    EXPECT_TRUE(w.paused());
    EXPECT_TRUE(panel.activeSelf());
    // Runs the interface for the panel without a simulated frame, which is why the count below
    // does not move.
    shell->holdForSettings(1.0 / 60);
    EXPECT_TRUE(w.paused()) << "the game stays held while the panel is up";
    EXPECT_EQ(w.time().frameCount, frames);

    // Escape goes back to the pause screen.
    send(keyEvent(SDL_SCANCODE_ESCAPE, true));
    send(keyEvent(SDL_SCANCODE_ESCAPE, false));
    EXPECT_TRUE(shell->pauseMenuOpen());
    EXPECT_FALSE(shell->levelSettingsOpen());
    // Escape also has to hide the panel, not just bring the pause screen back on top of it.
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_TRUE(w.paused());

    // The panel's Play, clicked through the world's own interface, resumes.
    shell->pauseScreen().settingsButton().Click();
    ASSERT_TRUE(panel.activeSelf());
    auto click = [&](Uint32 type) {
        SDL_Event b{};
        b.type = type;
        b.button.button = SDL_BUTTON_LEFT;
        b.button.x = 640;
        b.button.y = 360;
        send(b);
        // The panel belongs to the level, so its clicks are handled here and not by the pause
        // screen's frame().
        shell->holdForSettings(1.0 / 60);
    };
    click(SDL_MOUSEBUTTONDOWN);
    click(SDL_MOUSEBUTTONUP);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_FALSE(shell->levelSettingsOpen());
    EXPECT_FALSE(w.paused());
    EXPECT_EQ(w.time().frameCount, frames);
}

TEST_F(ShellTest, ThePauseScreenShowsWhileTheWorldStandsStill) {
    startGame();
    ASSERT_TRUE(game->loadLevelFile(kRoom));
    RenderSystem* rs = shell->renderSystem();
    ASSERT_NE(rs, nullptr);
    // Draws a frame and returns the brightness of one pixel as red + green + blue, from 0 to 765.
    // The capture is requested before the drawing it applies to. Pixels are four bytes each, in
    // rows from the top, so x, y starts at (y * width + x) * 4.
    auto frameAt = [&](int x, int yFromTop) {
        rs->requestCapture();
        rs->renderNow();
        const render::Image& img = rs->capturedFrame();
        const uint8_t* p = &img.pixels[(size_t(yFromTop) * size_t(img.width) + size_t(x)) * 4];
        return int(p[0]) + int(p[1]) + int(p[2]);
    };
    // The same point before the menu opens, as the button can be judged only against what was
    // behind it.
    int buttonBefore = frameAt(640, 307);
    shell->openPauseMenu();
    shell->pauseScreen().frame(1.0 / 60);
    int button = frameAt(640, 307), dim = frameAt(40, 40);
    // With AH_PAUSE_SHOT set to a file name, the frame is also saved there for a look by eye.
    if (const char* keep = std::getenv("AH_PAUSE_SHOT")) {
        rs->requestScreenshot(keep);
        rs->renderNow();
    }
    EXPECT_GT(button, buttonBefore + 60) << "the Resume button is drawn at the centre";
    // The point 40, 40 is near the corner, away from the buttons, and shows the dimmed scene.
    EXPECT_LT(dim, button);
}

TEST_F(ShellTest, WindowCloseEndsTheRun) {
    startGame();
    SDL_Event q{};
    q.type = SDL_QUIT;
    // Pushed without send(), which would drain the queue: run() has to find the event there
    // itself, or it would not return.
    ASSERT_GE(SDL_PushEvent(&q), 0);
    shell->run();  // returns at the close instead of running on
    EXPECT_TRUE(shell->closeRequested());
    EXPECT_TRUE(game->world().quitRequested());
}

// Runs a scenario text and returns what it printed; `failed` receives the number of failures. A
// null shell means a run without a window.
std::string runScenario(const std::string& text, WindowShell* shell, const fs::path& dir, int& failed) {
    registerWindowScenarioCommands();
    GameOptions o;
    o.dataDir = dir;
    // The runner creates the game itself, so the shell is attached through this hook once the game
    // has started.
    if (shell) o.onStarted = [shell](Game& g) { shell->attach(g, false); };
    std::ostringstream out;
    {
        ScenarioRunner runner(o, out);
        EXPECT_TRUE(runner.parse(text, "shot.scn")) << out.str();
        runner.run();
        // Read before the block ends, because the runner goes there, and its game and world with
        // it. The caller can then check that the shell has let go of them.
        failed = runner.failed();
    }
    return out.str();
}

TEST_F(ShellTest, ScreenshotWritesAPngInAWindowAndFailsHeadless) {
    fs::path png = dir / "shots/menu.png";
    // The screenshot command is the third line, which is the 3 in the expected error message.
    std::string scn = "level 0\nframes 2\nscreenshot \"" + png.string() + "\"\n";
    // Starts at -1 so that a count which was not written cannot pass for zero failures.
    int failed = -1;
    std::string out = runScenario(scn, nullptr, dir, failed);
    EXPECT_EQ(failed, 1);
    EXPECT_NE(out.find("shot.scn:3: screenshot needs a window"), std::string::npos) << out;

    out = runScenario(scn, shell.get(), dir, failed);
    EXPECT_EQ(failed, 0) << out;
    // The test does not create the shots directory, so the command has to.
    ASSERT_TRUE(fs::exists(png));
    std::ifstream f(png, std::ios::binary);
    char sig[8] = {};
    f.read(sig, 8);
    // A PNG file begins with one non-text byte followed by these three letters, hence the offset
    // of 1.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    EXPECT_EQ(shell->game(), nullptr) << "the shell let go of the scenario's game with its world";
}

TEST_F(ShellTest, F3DrawsTheTeachersPathAndStateOverTheScene) {
    startGame();
    ASSERT_TRUE(game->loadLevelFile(kTeacherRoom));
    World& w = game->world();
    w.runFrames(3);
    RenderSystem* rs = shell->renderSystem();
    ASSERT_NE(rs, nullptr);
    // Returns a copy of the pixels, so the first picture survives the second capture.
    auto capture = [&] {
        rs->requestCapture();
        rs->renderNow();
        return rs->capturedFrame().pixels;
    };
    ITeacher* teacher = w.findComponent<ITeacher>();
    ASSERT_NE(teacher, nullptr);
    // Sent before both pictures, and no world frame runs between them, so any difference comes
    // from the overlay.
    teacher->HearNoise({6, 0, 4});
    std::vector<uint8_t> plain = capture();

    EXPECT_FALSE(shell->debugOverlayShown());
    send(keyEvent(SDL_SCANCODE_F3, true));
    send(keyEvent(SDL_SCANCODE_F3, false));
    // The press toggles the overlay and the release leaves it alone.
    EXPECT_TRUE(shell->debugOverlayShown());
    std::vector<uint8_t> shown = capture();
    // Read after the capture, since drawing the frame brings the panel's text up to date.
    const std::string& panel = shell->debugOverlay().panelText();
    EXPECT_NE(panel.find("teacher: walk"), std::string::npos) << panel;
    EXPECT_NE(panel.find("last sent to: (6.0, 0.0, 4.0)"), std::string::npos) << panel;
    EXPECT_NE(panel.find("path: "), std::string::npos) << panel;
    ASSERT_EQ(plain.size(), shown.size());
    size_t changed = 0;
    // Steps one pixel of four bytes at a time and compares the three colours; alpha is left out.
    for (size_t i = 0; i < plain.size(); i += 4)
        if (plain[i] != shown[i] || plain[i + 1] != shown[i + 1] || plain[i + 2] != shown[i + 2]) ++changed;
    EXPECT_GT(changed, 2000u) << "the panel and the lines are drawn";

    send(keyEvent(SDL_SCANCODE_F3, true));
    EXPECT_FALSE(shell->debugOverlayShown());
}

TEST_F(ShellTest, TheDebugOverlaySaysSoWhenNoTeacherIsThere) {
    startGame();
    ASSERT_TRUE(game->loadLevelFile(kRoom));
    shell->setDebugOverlayShown(true);
    // A frame has to be drawn before the text is read. A level without a teacher must still give a
    // panel.
    shell->renderSystem()->renderNow();
    EXPECT_NE(shell->debugOverlay().panelText().find("no teacher"), std::string::npos);
}

}  // namespace
