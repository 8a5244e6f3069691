// The main menu in the real first scene: modes, the start, the gore toggle,
// the store links and the music fade-in.
#include <gtest/gtest.h>

#include <array>

#include "menu_game.h"
#include "menus/scen_managers.h"
#include "platform/audio/audio_components.h"
#include "platform/services/link_opener.h"
#include "platform/store/store_system.h"
#include "platform/tween/tween.h"
#include "state/project_settings.h"

using namespace ah;

namespace {

// One row per game mode. The member pointer lets the loops below call the selection as
// (menu().*m.select)(), and name builds the paths of the mode's button and description. The index
// is both the row's place in kModes and the place of the mode's flag in flags(), so the three
// orders must change together.
struct ModeCase {
    const char* name;
    void (ScenManagers::*select)();
    int index;  // Easy, Normal, Hard, Ghost
};
const std::array<ModeCase, 4> kModes{{{"Easy", &ScenManagers::SelectEasyGame, 0},
                                      {"Normal", &ScenManagers::SelectNormalGame, 1},
                                      {"Hard", &ScenManagers::SelectHardGame, 2},
                                      {"Ghost", &ScenManagers::SelectGhostGame, 3}}};

// A copy of the four flags in the order of ModeCase::index, so one comparison covers the flag that
// must be set and the three that must not.
std::array<bool, 4> flags() {
    ProjectSettings& s = *ProjectSettings::Instance;
    return {s.Easy, s.Normal, s.Hard, s.Ghost};
}

class MenuTest : public test::GameTest {
protected:
    // Looked up anew on each call: startMenu() replaces the game and its world, so a reference
    // kept across it would dangle.
    ScenManagers& menu() { return *world().findComponent<ScenManagers>(); }
};

}  // namespace

TEST_F(MenuTest, EachModeKeepsOneFlagGrowsItsButtonAndShowsItsDescription) {
    startMenu();
    // From another mode first, and twice in a row: one flag, tweens replayed.
    for (const ModeCase& m : kModes) {
        SCOPED_TRACE(m.name);
        // The next mode in the table, wrapping at the end: for Ghost (3 + 1) % 4 is 0, which is
        // Easy.
        const ModeCase& other = kModes[(m.index + 1) % 4];
        (menu().*other.select)();
        // Long enough for the other button to reach its full size, so the next selection must also
        // shrink it again.
        world().runSeconds(0.8);
        (menu().*m.select)();
        (menu().*m.select)();
        std::array<bool, 4> want{};
        want[m.index] = true;
        EXPECT_EQ(flags(), want);
        // A look in mid-tween: after 0.35 s the button must already have left 0.5. The 0.4 s
        // further down bring the total to 0.75 s, by which time the sizes must be final.
        world().runSeconds(0.35);
        Entity& chosen = at((std::string("MainMenuCanvas/Modes/") + m.name + "Button").c_str());
        EXPECT_GT(chosen.transform().localScale().x, 0.5f);  // on its way to 0.7
        world().runSeconds(0.4);
        for (const ModeCase& b : kModes) {
            std::string base = std::string("MainMenuCanvas/");
            // The chosen button ends at 0.7 and the others at 0.5, including the one that was
            // grown just before.
            float want = b.index == m.index ? 0.7f : 0.5f;
            Vec3 s = at((base + "Modes/" + b.name + "Button").c_str()).transform().localScale();
            EXPECT_NEAR(s.x, want, 1e-5) << b.name;
            EXPECT_NEAR(s.y, want, 1e-5) << b.name;
            EXPECT_NEAR(s.z, want, 1e-5) << b.name;
            EXPECT_EQ(at((base + "Descriptions/" + b.name + "Text").c_str()).activeSelf(), b.index == m.index);
        }
        EXPECT_TRUE(at("MainMenuCanvas/ButtonGo").activeSelf());
    }
}

TEST_F(MenuTest, TheMenuOpensWithNormalChosenAndTheStartButtonShown) {
    startMenu();
    EXPECT_FALSE(at("MainMenuCanvas/ButtonGo").activeSelf());
    // Set between the load and the first frame, so it is that frame that has to put the mode back
    // to Normal.
    ProjectSettings::Instance->Hard = true;  // left over from the last game of the run
    world().frame();
    EXPECT_TRUE(at("MainMenuCanvas/ButtonGo").activeSelf());
    EXPECT_TRUE(ProjectSettings::Instance->Normal);
    EXPECT_FALSE(ProjectSettings::Instance->Hard);
    EXPECT_TRUE(at("MainMenuCanvas/Descriptions/NormalText").activeSelf());
}

TEST_F(MenuTest, ScenLoadKillsEveryTweenAtOnceAndLoadsAtTheEndOfTheFrame) {
    startMenu();
    world().frame();
    menu().SelectHardGame();
    // Without a running tween here, the count of zero after ScenLoad would prove nothing.
    ASSERT_GT(tweens(world()).activeCount(), 0u);
    // Compared as a difference, because startMenu() has already loaded a scene. The count must
    // stay the same right after ScenLoad and rise by one only with the next frame.
    int loads = world().sceneLoadCount();
    menu().ScenLoad(0);
    EXPECT_EQ(tweens(world()).activeCount(), 0u);
    EXPECT_EQ(world().sceneLoadCount(), loads);
    world().frame();
    EXPECT_EQ(world().sceneLoadCount(), loads + 1);
    EXPECT_EQ(world().currentSceneIndex(), 0);
    // The mode lives on the settings object, which survives the load.
    EXPECT_TRUE(ProjectSettings::Instance->Hard);
}

TEST_F(MenuTest, MusicFadeInClimbsInTenthsToTheSettingFromTwoSecondsOn) {
    struct Case {
        float setting;
        // Only frames on which the volume changes are listed. Frame 120 is 2 s, and each further
        // 30 frames are half a second and add 0.1. The climb ends at the first tenth that reaches
        // the setting: for 0.55, 0.5 is still below it, so a last step goes to 0.6, while 0.3 is
        // met exactly at frame 180.
        std::vector<std::pair<int, float>> steps;  // frame at 60 fps, volume
    };
    const std::vector<Case> cases{
        // The settings show the stored volume as the menu opens (frame 1);
        // the fade starts over from nothing at 2 s.
        {0.55f, {{1, 0.55f}, {120, 0.1f}, {150, 0.2f}, {180, 0.3f}, {210, 0.4f}, {240, 0.5f}, {270, 0.6f}}},
        {0.3f, {{1, 0.3f}, {120, 0.1f}, {150, 0.2f}, {180, 0.3f}}},
        {0.0f, {{1, 0.0f}}},  // the fade never touches it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        {
            // The inner block ends this store's life before startMenu() builds a game on the same
            // folder, so the game starts with the volume already written.
            KeyValueStore store(dir);
            store.setFloat("volume", c.setting);
        }
        World& w = startMenu();
        AudioSource& music = *at("MenuMusic").getComponent<AudioSource>();
        // It also differs from every setting in the table, so the write in frame 1 is seen as a
        // change, even for the setting 0.
        music.volume = 0.25f;  // a value the fade would overwrite
        std::vector<std::pair<int, float>> seen;
        float last = music.volume;
        // 600 frames are 10 s, far beyond the last expected step at frame 270, so a fade that went
        // on climbing would add entries and fail the size check.
        for (int f = 1; f <= 600; ++f) {
            w.frame();
            if (music.volume != last) seen.emplace_back(f, last = music.volume);
        }
        // Must stop the test on a mismatch, since the loop below indexes c.steps by the length of
        // seen.
        ASSERT_EQ(seen.size(), c.steps.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].first, c.steps[i].first) << i;
            EXPECT_NEAR(seen[i].second, c.steps[i].second, 1e-5) << i;
        }
        // Ends this game before the next case writes its volume to the same folder.
        game.reset();
    }
}

TEST_F(MenuTest, GoreSettingSurvivesARestartAndTheModeDoesNot) {
    startMenu();
    world().frame();
    // The fresh record has gore on: only the "on" state shows.
    EXPECT_TRUE(at("MainMenuCanvas/Gore/BloodOn").activeSelf());
    EXPECT_FALSE(at("MainMenuCanvas/Gore/BloodOff").activeSelf());
    menu().SelectHardGame();
    menu().BloodOff();
    EXPECT_TRUE(at("MainMenuCanvas/Gore/BloodOff").activeSelf());
    EXPECT_FALSE(at("MainMenuCanvas/Gore/BloodOn").activeSelf());
    // Saved at once: the file on disk already holds it, before any shutdown.
    {
        // A second store on the same folder, opened while the game still runs, sees only what has
        // reached the disk.
        KeyValueStore other(dir);
        EXPECT_NE(other.getString("ScriptableSave").find("\"blood\":false"), std::string::npos);
    }
    // Destroys the running game and builds another on the same store, so what is still set
    // afterwards was read back from disk.
    startMenu();
    world().frame();
    EXPECT_TRUE(at("MainMenuCanvas/Gore/BloodOff").activeSelf());
    EXPECT_FALSE(at("MainMenuCanvas/Gore/BloodOn").activeSelf());
    EXPECT_FALSE(ProjectSettings::Instance->Hard);

    menu().BloodOn();
    EXPECT_TRUE(at("MainMenuCanvas/Gore/BloodOn").activeSelf());
    EXPECT_FALSE(at("MainMenuCanvas/Gore/BloodOff").activeSelf());
}

TEST_F(MenuTest, StoreLinksComeFromTheLevelsConfigurationAndQuitAsksThePlatform) {
    startMenu();
    LinkSystem& l = links(world());
    // Both links must have text, or the comparison below could pass on two empty strings.
    ASSERT_FALSE(l.link("rateUs").empty());
    ASSERT_FALSE(l.link("moreGames").empty());
    menu().OpenRateUs();
    menu().OpenMoreGames();
    EXPECT_EQ(l.opened(), (std::vector<std::string>{l.link("rateUs"), l.link("moreGames")}));
    EXPECT_FALSE(world().quitRequested());
    menu().Quit();
    EXPECT_TRUE(world().quitRequested());
}

TEST(LinkSystem, OpensOnlyPlainUrlsAndHandsThemToTheOpenerAsData) {
    World w;
    LinkSystem& l = links(w);
    std::vector<std::string> handed;
    l.setOpener([&](const std::string& url) { handed.push_back(url); });
    struct Case {
        const char* url;
        bool ok;
    };
    // The refused ones are, in order: empty, no colon, nothing before the colon, a space inside, a
    // line break inside, a leading dash, and a scheme that starts with a digit.
    for (Case c : {Case{"https://example.org/dev?id=1&x=2", true}, Case{"market://details?id=a.b", true},
                   Case{"", false}, Case{"no-scheme-here", false}, Case{":nothing", false},
                   Case{"https://a.org/ ; rm -rf ~", false}, Case{"https://a.org/\n--flag", false},
                   Case{"-o https://a.org", false}, Case{"1ab://x", false}}) {
        EXPECT_EQ(l.open(c.url), c.ok) << c.url;
    }
    EXPECT_EQ(handed, (std::vector<std::string>{"https://example.org/dev?id=1&x=2", "market://details?id=a.b"}));
    // Refused links must leave no trace in the system's own list either.
    EXPECT_EQ(l.opened(), handed);
    EXPECT_FALSE(l.openNamed("unknown"));
}
