// The ambient zone on a small level: real trigger events, a real agent.
#include <gtest/gtest.h>

#include "death_fixture.h"
#include "enemies/monster_system.h"
#include "enemies/player_system.h"
#include "enemies/switch_main_audio.h"
#include "platform/audio/audio_components.h"
#include "platform/nav/nav_components.h"

using namespace ah;

namespace {

class ZoneTest : public test::DeathZoneTest {
protected:
    SwitchMaInAudio& zone() { return comp<SwitchMaInAudio>("AmbientZone"); }
    PlayerSystem& player() { return comp<PlayerSystem>("player"); }
    MonsterSystem& teacher() { return comp<MonsterSystem>("Teacher"); }
    NavMeshAgent& agent() { return comp<NavMeshAgent>("Teacher"); }
    AudioSource& inside() { return comp<AudioSource>("AmbientZone/Inside"); }
    AudioSource& side() { return comp<AudioSource>("AmbientZone/Side"); }
    void placePlayer(Vec3 p) { at("player").transform().setPosition(p); }
};

}  // namespace

TEST_F(ZoneTest, EnteringMakesThePlayerNoticeableAndCrossFadesInSevenStepsEach) {
    load();
    run(0.5);
    placePlayer({30, 1, 0});
    run(3);  // out, and the leave fade over
    ASSERT_FALSE(player().alive);
    ASSERT_TRUE(zone().exit);
    inside().volume = 0.7f;
    side().volume = 0.7f;

    placePlayer({0, 1, 0});
    std::vector<float> insideSteps, sideSteps;
    std::vector<int> writeFrames;  // frames in which either source changed
    float in = inside().volume, out = side().volume;
    for (int f = 0; f < 200; ++f) {
        world().frame();
        bool wrote = false;
        if (inside().volume != in) insideSteps.push_back(in = inside().volume), wrote = true;
        if (side().volume != out) sideSteps.push_back(out = side().volume), wrote = true;
        if (wrote) writeFrames.push_back(f);
    }
    EXPECT_TRUE(player().alive);
    EXPECT_FALSE(zone().exit);
    EXPECT_TRUE(side().isPlaying());
    ASSERT_EQ(insideSteps.size(), 7u);
    EXPECT_NEAR(insideSteps.front(), 0.6f, 1e-5);
    EXPECT_LT(insideSteps.back(), 0.0f);
    EXPECT_GT(insideSteps.back(), -1e-5f);
    ASSERT_EQ(sideSteps.size(), 7u);
    EXPECT_NEAR(sideSteps.front(), 0.1f, 1e-5);
    EXPECT_NEAR(sideSteps.back(), 0.7f, 1e-5);
    // Thirteen waits of 0.15 s between the first write and the last.
    ASSERT_EQ(writeFrames.size(), 14u);
    EXPECT_NEAR((writeFrames.back() - writeFrames.front()) / 60.0, 13 * 0.15, 1.0 / 60 + 1e-9);
}

TEST_F(ZoneTest, LeavingMidChaseSendsTheTeacherToTheExitWhereItGivesUp) {
    load();
    run(0.5);
    ASSERT_TRUE(player().alive);
    teacher().state = "chase";
    Vec3 exitPoint{14, 1, 0};
    placePlayer(exitPoint);
    world().frame();
    world().frame();
    EXPECT_FALSE(player().alive);
    EXPECT_TRUE(zone().exit);
    EXPECT_NEAR(agent().destination().x, 14, 0.5);
    EXPECT_EQ(teacher().state, "chase");
    // The player walks on; the teacher still goes where the player left.
    placePlayer({30, 1, 20});
    double waited = 0;
    while (teacher().state == "chase" && waited < 10) {
        world().frame();
        waited += 1.0 / 60;
    }
    EXPECT_EQ(teacher().state, "idle") << "remaining " << agent().remainingDistance();
    EXPECT_NEAR(at("Teacher").transform().position().x, 14, 1.0);
    EXPECT_GT(waited, 1.0);  // it walked there first
}

TEST_F(ZoneTest, LeavingWhileNotChasingSendsTheTeacherNowhere) {
    for (const char* state : {"walk", "idles", "search"}) {
        SCOPED_TRACE(state);
        load();
        run(0.5);
        teacher().state = state;
        Vec3 before = agent().destination();
        placePlayer({14, 1, 0});
        run(3);
        EXPECT_FALSE(player().alive);
        EXPECT_EQ(teacher().state, state);
        Vec3 after = agent().destination();
        EXPECT_NEAR(after.x, before.x, 1e-4);
        EXPECT_NEAR(after.z, before.z, 1e-4);
        game.reset();
    }
}

TEST_F(ZoneTest, ReenteringDuringTheLeaveFadeLetsBothRunToTheirEnds) {
    load();
    run(3);  // the enter fade at load is over
    placePlayer({14, 1, 0});
    run(0.5);
    placePlayer({0, 1, 0});
    run(3);
    EXPECT_TRUE(player().alive);
    // The leave fade's last write to the inside source (0.7, at 1.95 s) comes
    // after the enter fade stopped writing it (1.4 s); the side source ends at
    // the enter fade's 0.7.
    EXPECT_NEAR(inside().volume, 0.7f, 1e-5);
    EXPECT_NEAR(side().volume, 0.7f, 1e-5);
}
