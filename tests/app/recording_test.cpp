// Recordings in-process: what happens while the game is held (a settings
// panel's clicks over the pause screen) is recorded and replayed too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "app/recording.h"
#include "app/world_hash.h"
#include "platform/input/input.h"
#include "platform/ui/ui_elements.h"

using namespace ah;
namespace fs = std::filesystem;

namespace {

struct Dir {
    fs::path path = fs::temp_directory_path() / ("ah_recording_" + std::to_string(::getpid()));
    Dir() {
        fs::remove_all(path);
        fs::create_directories(path / "data");
    }
    ~Dir() { fs::remove_all(path); }
};

// Clicks the first of the menu buttons that shows, with the mouse, over one
// frame each for down and up.
void click(World& w, ScriptedInput& in, std::initializer_list<const char*> paths, bool held) {
    Entity* e = nullptr;
    for (const char* p : paths)
        if (Entity* c = w.findPath(p); c && c->activeInHierarchy() && !e) e = c;
    ASSERT_NE(e, nullptr) << "none of the buttons shows";
    Vec2 at = e->getComponent<UiRect>()->screenRect().center();
    in.moveMouseTo(at);
    in.setMouseButton(MouseButton::Left, true);
    held ? w.interfaceFrame(w.fixedFrameTime()) : w.frame();
    in.setMouseButton(MouseButton::Left, false);
    held ? w.interfaceFrame(w.fixedFrameTime()) : w.frame();
}

std::string text(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(Recording, ClicksWhileTheGameIsHeldReplay) {
    Dir dir;
    fs::path rec = dir.path / "held.rec";
    uint64_t recorded = 0;
    {
        GameOptions o;
        o.dataDir = dir.path / "data";
        o.recordFile = rec;
        o.seed = 9;
        Game game(o);
        ASSERT_TRUE(game.start());
        ASSERT_TRUE(game.loadFirstScene());
        World& w = game.world();
        ScriptedInput& in = *input(w).scripted();
        w.runFrames(600);  // past the start screen over the menu
        // Held: the world runs only its interface; a click there still counts.
        sessionRecorder(w)->event("pause 1");
        w.setPaused(true);
        uint64_t before = worldHash(w);
        // German, in the first run's language window (or the menu's language panel).
        click(w, in, {"MainMenuCanvas/LanguageWindow/Frame/GermanButton", "MainMenuCanvas/LanguagePanel/GermanButton"},
              true);
        EXPECT_NE(worldHash(w), before) << "the held click switched the language";
        sessionRecorder(w)->event("pause 0");
        w.setPaused(false);
        w.runFrames(5);
        recorded = worldHash(w);
        ASSERT_TRUE(game.finishRecording());
    }
    std::string body = text(rec);
    EXPECT_NE(body.find("\ne pause 1\nI "), std::string::npos) << "the held frames are in the file";
    EXPECT_EQ(replaySession(GameOptions{}, rec, false, false), 0);

    // Without the held frames the replay parts from the recording.
    std::ofstream cut(dir.path / "cut.rec");
    std::istringstream lines(body);
    std::string line;
    bool skipping = false;
    while (std::getline(lines, line)) {
        if (line.rfind("I ", 0) == 0) skipping = true;
        else if (line.rfind("F ", 0) == 0 || line.rfind("e ", 0) == 0 || line.rfind("end", 0) == 0) skipping = false;
        if (!skipping) cut << line << "\n";
    }
    cut.close();
    EXPECT_EQ(replaySession(GameOptions{}, dir.path / "cut.rec", false, false), 1);
    EXPECT_NE(recorded, 0u);
}
