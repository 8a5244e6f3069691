// The mode table applied at a level's start: speeds, lives, the darkness,
// the teacher and timer in Ghost mode, Hard mode's fog, the analytics event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hunt_fixture.h"
#include "platform/render/render_components.h"
#include "platform/services/analytics.h"
#include "state/project_settings.h"

namespace ah {
namespace {

TEST(ChangeDifficulty, AppliesTheModeTable) {
    // The flags can be combined, and the mixed rows pin down the order. With Normal and Hard, the
    // lives and speeds are Hard's, yet the darkness stays off as in Normal. With Ghost and Easy,
    // the speeds are Easy's 6.5 while the teacher and timer stay off as in Ghost.
    struct Case {
        const char* name;
        bool easy, normal, hard, ghost;
        float lives, walk, run;
        bool dark, teacher, timer, fog;
        std::vector<std::string> events;
    } cases[] = {
        {"Easy", true, false, false, false, 5, 6.5f, 6.5f, false, true, true, false, {"easy"}},
        {"Normal", false, true, false, false, 3, 6.5f, 7.5f, false, true, true, false, {"normal"}},
        {"Hard", false, false, true, false, 1, 8.5f, 9.5f, true, true, true, true, {"hard"}},
        {"Ghost", false, false, false, true, 5, 7.9f, 7.9f, false, false, false, false, {"ghost"}},
        {"Normal and Hard: the later block wins", false, true, true, false, 1, 8.5f, 9.5f, false, true, true, true,
         {"normal", "hard"}},
        {"Ghost and Easy", true, false, false, true, 5, 6.5f, 6.5f, false, false, false, false, {"ghost", "easy"}},
        // Authored 4 and 5 units/s stay; the death system keeps its 3 lives; no event.
        {"none", false, false, false, false, 3, 4, 5, true, true, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempStore store("modes");
        // A new world for each row keeps switched-off entities, fog and recorded events from
        // carrying over into the next mode.
        World w;
        store.open(w);
        auto& settings = w.createEntity("ProjectSettings").addComponent<ProjectSettings>();
        settings.Easy = c.easy;
        settings.Normal = c.normal;
        settings.Hard = c.hard;
        settings.Ghost = c.ghost;
        Entity& dark = w.createEntity("Dark");
        Entity& teacher = w.createEntity("Teacher");
        Entity& timer = w.createEntity("Timer");
        auto& anim = w.createEntity("Model").addComponent<Animator>();
        auto& save = w.createEntity("SaveManager").addComponent<SaveManager>();
        auto& death = w.createEntity("PlayerController").addComponent<CharacterDeathSystem>();
        auto& d = w.createEntity("ChangeDifficulty").addComponent<ChangeDifficulty>();
        // The references are filled in by hand, and before the first frame, because that frame is
        // when the table is applied to them.
        d._load = &save;
        d._anim = &anim;
        d._characterDeathSystem = &death;
        d._dark = &dark;
        d._monster = &teacher;
        d.timer = &timer;
        // 4 and 5 match none of the modes' speeds, so a mode that failed to write its own would be
        // noticed.
        d.normalSpeed = 4;
        d.runSpeed = 5;
        RenderSettingsState& rs = renderSettings(w);
        // The fog starts off, linear and thin, unlike Hard's in all three respects, so the checks
        // below can tell a change from a value that was there before.
        rs.setFog(false);
        rs.setFogMode(render::FogMode::Linear);
        rs.setFogDensity(0.01f);

        // One frame has to be enough: all the checks below read the state straight after it.
        w.frame();
        EXPECT_EQ(death._deathCount, c.lives);
        EXPECT_EQ(d.normalSpeed, c.walk);
        EXPECT_EQ(d.runSpeed, c.run);
        EXPECT_EQ(dark.activeSelf(), c.dark);
        EXPECT_EQ(teacher.activeSelf(), c.teacher);
        EXPECT_EQ(timer.activeSelf(), c.timer);
        // Depends on the Ghost flag alone, so the Ghost and Easy row also expects 2.8 although
        // Easy replaces the walking and running speeds.
        EXPECT_EQ(anim.speed, c.ghost ? 2.8f : 1.0f);
        EXPECT_EQ(rs.fog(), c.fog);
        if (c.fog) {
            EXPECT_EQ(rs.fogMode(), render::FogMode::ExponentialSquared);
            EXPECT_FLOAT_EQ(rs.fogDensity(), 0.06f);
        } else {
            EXPECT_EQ(rs.fogMode(), render::FogMode::Linear);
        }
        std::vector<std::string> names;
        for (const AnalyticsEvent& e : analytics(w).local()->events()) {
            names.push_back(e.name);
            EXPECT_TRUE(e.parameter.empty());
        }
        // Comparing whole lists checks order and number too: Ghost and Easy must give "ghost"
        // before "easy", and a repeated event would fail.
        EXPECT_EQ(names, c.events);
    }
}

// The teacher takes its walking speed from the mode when it starts, and the
// run speed when it sees the player.
TEST(ChangeDifficulty, TheTeacherUsesTheModesSpeeds) {
    test::TempStore store("speeds");
    World w;
    store.open(w);
    // Set before the teacher is made and before the first frame, since the walking speed is taken
    // from the mode when the teacher starts.
    w.createEntity("ProjectSettings").addComponent<ProjectSettings>().Hard = true;
    test::floorSlab(w, 20);
    Entity& player = test::makePlayer(w, {10, 1, 10});
    test::Teacher t = test::makeTeacher(w, {0, 0, 0}, player, 1.5f, 1, 2);
    w.frame();
    EXPECT_FLOAT_EQ(t.agent->speed, 8.5f);
    // Called directly, so the result hangs on this one look: the speed moves from Hard's walking
    // 8.5 to its running 9.5 if the player at (10, 1, 10) is seen from the origin.
    t.monster->checkSight();
    EXPECT_FLOAT_EQ(t.agent->speed, 9.5f);
}

}  // namespace
}  // namespace ah
