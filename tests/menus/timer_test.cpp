// The level countdown: a third of real time, "mm:ss" of the time plus one,
// and the first scene when it runs out.
#include <gtest/gtest.h>

#include "menu_game.h"
#include "menus/timer_new.h"
#include "platform/core/log.h"
#include "platform/ui/ui_elements.h"

using namespace ah;

// The sum is cut down to whole seconds, not rounded: 59.99 + 1 = 60.99 gives 01:00, and -0.004 + 1
// = 0.996 gives 00:00. Minutes are not folded into hours, so 6001 s reads 100:01.
TEST(TimerNewFormat, MinutesAndSecondsOfTheTimePlusOne) {
    struct Case {
        float t;
        const char* text;
    };
    for (Case c : {Case{59.99f, "01:00"}, Case{58.99f, "00:59"}, Case{0.0f, "00:01"}, Case{-0.004f, "00:00"},
                   Case{125.5f, "02:06"}, Case{599.0f, "10:00"}, Case{6000.0f, "100:01"}}) {
        EXPECT_EQ(TimerNew::format(c.t), c.text) << c.t;
    }
}

class TimerTest : public test::GameTest {};

TEST_F(TimerTest, SixtyRunsOutAfterThreeMinutesAndOpensTheFirstScene) {
    startMenu();
    ASSERT_TRUE(game->loadLevelFile(std::string(AH_SOURCE_DIR) + "/tests/menus/fixtures/timer_level.json"));
    int levelScene = world().currentSceneIndex();
    // If the level counted as scene 0, the final check for scene 0 would pass without any load.
    ASSERT_NE(levelScene, 0);
    std::vector<std::string> lines;
    int sink = log::addSink([&](log::Level, std::string_view l) { lines.emplace_back(l); });

    world().frame();  // Start
    world().frame();
    // An untouched 60 would read 01:01, so this text also shows that the countdown has begun.
    EXPECT_EQ(at("HUD/Timer").getComponent<UiText>()->text, "01:00");
    EXPECT_TRUE(at("HUD/Timer").getComponent<TimerNew>()->timerIsRunning);

    // At a third of real time 179.9 s take off about 59.97, leaving some 0.03, which reads 00:01.
    // The next 0.2 s cross the 180 s mark.
    world().runSeconds(179.9);
    EXPECT_EQ(world().currentSceneIndex(), levelScene);
    EXPECT_EQ(at("HUD/Timer").getComponent<UiText>()->text, "00:01");
    world().runSeconds(0.2);
    log::removeSink(sink);
    EXPECT_EQ(world().currentSceneIndex(), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Time has run out!"), 1);
}
