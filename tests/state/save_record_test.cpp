// The settings object and the save record against a real store.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/game.h"
#include "platform/core/log.h"
#include "platform/store/store_system.h"
#include "state/project_settings.h"
#include "state/save_manager.h"

using namespace ah;
namespace fs = std::filesystem;

namespace {

// Each test gets its own directory, named from the process id and the test name, so tests running
// in parallel processes do not share a store.
class StateTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("ah_state_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A directory left by an earlier run with the same process id would bring in old values.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Every call opens a new Game on the same directory, so a second call within a test acts as a
    // restart. A failed start is reported but the game is still returned, since EXPECT does not
    // stop the test.
    std::unique_ptr<Game> startGame() {
        GameOptions o;
        o.dataDir = dir;
        auto g = std::make_unique<Game>(o);
        EXPECT_TRUE(g->start());
        return g;
    }
    // Both lookups are dereferenced unchecked, so the game must already be started. No scene has
    // to be loaded first.
    SaveManager& record(Game& g) { return *g.world().find("SaveManager")->getComponent<SaveManager>(); }
    fs::path dir;
};

// The adjacent literals join into one line without breaks. Tests compare it as exact text, so
// member order and spacing matter as well as the values.
const char* kFresh =
    R"({"StandartSkin":true,"KloynSkin":false,"RobotSkin":false,"FeiSkin":false,"blood":true,"Kloyn":0,)"
    R"("Robot":0,"Fei":0,"English":true,"Chinese":false,"Hindi":false,"Spanish":false,"French":false,)"
    R"("Portuguese":false,"Russian":false,"German":false,"FirstOpen":false})";

}  // namespace

TEST_F(StateTest, FreshRecordStoresOneLineInDeclarationOrderAndFlushesAtOnce) {
    auto g = startGame();
    std::vector<std::string> lines;
    int sink = log::addSink([&](log::Level, std::string_view l) { lines.emplace_back(l); });
    record(*g).Save();
    // The sink captures the local lines vector by reference, so it is removed before that vector
    // goes away.
    log::removeSink(sink);
    EXPECT_EQ(preferences(g->world()).getString("ScriptableSave"), kFresh);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), std::string("JSON") + kFresh);
    // Flushed: a second store on the same directory reads it.
    KeyValueStore other(dir);
    // The game is still alive here, so no flush on destruction can have helped: the value reached
    // the disk during Save itself.
    EXPECT_EQ(other.getString("ScriptableSave"), kFresh);
}

TEST_F(StateTest, LoadAppliesPresentMembersSkipsUnknownOnesAndKeepsOnBadText) {
    // The last four fields are the values expected after Load. Where the stored text gives no
    // usable value they equal the defaults: blood true, Kloyn 0, Russian false, English true. In
    // the wrong-type case blood stays true while Kloyn still becomes 2, so one bad member does not
    // block the others.
    struct Case {
        const char* stored;
        bool blood;
        int kloyn;
        bool russian;
        bool english;
    } cases[] = {
        {R"({"blood":false,"Kloyn":3})", false, 3, false, true},                 // older build: members missing
        {R"({"Russian":true,"English":false,"Skins":[1,2]})", true, 0, true, false},  // an unknown member
        {R"({"blood":"yes","Kloyn":2})", true, 2, false, true},                  // a member of the wrong type
        {R"({"blood":false,)", true, 0, false, true},                            // does not parse: nothing changes
        {R"([1,2,3])", true, 0, false, true},                                     // not an object
    };
    for (const auto& c : cases) {
        {
            // This store is destroyed before the game starts, which writes the text to disk for
            // the game to read.
            KeyValueStore s(dir);
            s.setString("ScriptableSave", c.stored);
        }
        auto g = startGame();
        SaveManager& r = record(*g);
        r.Load();
        EXPECT_EQ(r.blood, c.blood) << c.stored;
        EXPECT_EQ(r.Kloyn, c.kloyn) << c.stored;
        EXPECT_EQ(r.Russian, c.russian) << c.stored;
        EXPECT_EQ(r.English, c.english) << c.stored;
    }
}

TEST_F(StateTest, LoadWithoutTheKeyDoesNothing) {
    auto g = startGame();
    SaveManager& r = record(*g);
    // 2 differs from the default 0, so the check tells an untouched record from one that was
    // reset.
    r.Kloyn = 2;
    r.Load();
    EXPECT_EQ(r.Kloyn, 2);
}

TEST_F(StateTest, SettingsSaveWritesAllThreeKeysWhateverChanged) {
    auto g = startGame();
    ASSERT_TRUE(g->loadFirstScene());
    ProjectSettings* ps = ProjectSettings::Instance.get();
    ASSERT_NE(ps, nullptr);
    ps->volumeSound = 0.3f;
    ps->Save();
    KeyValueStore& s = preferences(g->world());
    // The fallback of -1 exposes a key that was not written. Only volumeSound was changed, yet the
    // other two keys must be there too.
    EXPECT_FLOAT_EQ(s.getFloat("volume", -1), ps->volumeMusic);
    EXPECT_FLOAT_EQ(s.getFloat("volumeSound", -1), 0.3f);
    EXPECT_FLOAT_EQ(s.getFloat("sensitivity", -1), ps->Sensitivity);
}

TEST_F(StateTest, ReloadingTheFirstSceneKeepsTheRegisteredSettingsObject) {
    auto g = startGame();
    ASSERT_TRUE(g->loadFirstScene());
    World& w = g->world();
    ProjectSettings* first = ProjectSettings::Instance.get();
    // Hard is set so that finding Normal afterwards proves the menu chose it during the reload.
    first->Hard = true;
    first->BootScreen = true;
    w.frame();
    ASSERT_TRUE(g->loadScene(0));
    w.frame();
    EXPECT_EQ(ProjectSettings::Instance.get(), first);
    // The object carries the run's flags over; the menu, opening again,
    // chooses Normal on it.
    EXPECT_TRUE(first->BootScreen);
    EXPECT_TRUE(first->Normal);
    EXPECT_FALSE(first->Hard);
    // Counts over all entities, because Instance alone would not reveal a second settings object
    // left in the world.
    int copies = 0;
    w.forEachEntity([&](Entity& e) {
        if (e.getComponent<ProjectSettings>()) ++copies;
    });
    EXPECT_EQ(copies, 1) << "the scene's new copy removed its own object";
    EXPECT_TRUE(w.isPersistent(first->entity()));
}

TEST_F(StateTest, RestartForgetsTheModeButKeepsVolumesAndTheRecord) {
    {
        // The first game must be gone before the second opens the same directory, hence the inner
        // scope.
        auto g = startGame();
        ASSERT_TRUE(g->loadFirstScene());
        ProjectSettings* ps = ProjectSettings::Instance.get();
        ps->Normal = true;
        ps->volumeMusic = 0.1f;
        ps->Save();
        SaveManager& r = record(*g);
        r.German = true;
        r.English = false;
        r.Save();
    }
    auto g = startGame();
    ASSERT_TRUE(g->loadFirstScene());
    ProjectSettings* ps = ProjectSettings::Instance.get();
    // Normal was set before Save but is not among the keys that Save writes, so it starts out
    // false again.
    EXPECT_FALSE(ps->Normal);
    EXPECT_FLOAT_EQ(ps->volumeMusic, 0.1f);
    SaveManager& r = record(*g);
    r.Load();
    EXPECT_TRUE(r.German);
    EXPECT_FALSE(r.English);
}
