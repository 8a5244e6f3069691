// Death, lives and respawn on a small level with the real tweens, routines,
// store and analytics.
#include <gtest/gtest.h>

#include "death_fixture.h"
#include "enemies/character_death_system.h"
#include "enemies/monster_system.h"
#include "platform/services/analytics.h"
#include "platform/store/store_system.h"
#include "platform/ui/ui_elements.h"
#include "services/reward_ad.h"

using namespace ah;

namespace {

class DeathTest : public test::DeathZoneTest {
protected:
    CharacterDeathSystem& death() { return comp<CharacterDeathSystem>("PlayerController"); }
    float darkAlpha() { return comp<UiImage>("HUD/Dark").color.a; }
    std::vector<AnalyticsEvent> events() { return analytics(world()).local()->events(); }
};

}  // namespace

TEST_F(DeathTest, RespawnTimelineFromTheCall) {
    load();
    run(0.5);
    comp<MonsterSystem>("Teacher").state = "chase";
    death().DeathPlayer();
    // At once: a life gone, the count written, the player and hide button hidden, the black screen up.
    EXPECT_FLOAT_EQ(death()._deathCount, 2);
    EXPECT_EQ(comp<UiText>("HUD/Dark/Respawn/Lives").text, "2");
    EXPECT_FALSE(at("player").activeSelf());
    EXPECT_FALSE(at("HUD/HideButton").activeSelf());
    EXPECT_TRUE(at("HUD/Dark").activeSelf());

    run(1.95);
    EXPECT_LT(darkAlpha(), 1.0f);
    EXPECT_FALSE(at("HUD/Dark/Respawn").activeSelf());
    run(0.1);  // 2.05: black, message up
    EXPECT_FLOAT_EQ(darkAlpha(), 1.0f);
    EXPECT_TRUE(at("HUD/Dark/Respawn").activeSelf());
    run(0.1);  // 2.15: the spawn routine has run: moved, controls back, still hidden
    EXPECT_TRUE(at("HUD/PlayerUi").activeSelf());
    Vec3 p = at("player").transform().position();
    EXPECT_NEAR(p.x, 3, 1e-4);
    EXPECT_NEAR(p.z, -4, 1e-4);
    EXPECT_FALSE(at("player").activeSelf());
    run(2.0);  // 4.15
    EXPECT_FALSE(at("player").activeSelf());
    EXPECT_EQ(comp<MonsterSystem>("Teacher").state, "chase");
    run(0.1);  // 4.25: back, turned, teacher idle, screens down, black fading
    EXPECT_TRUE(at("player").activeSelf());
    EXPECT_NEAR(at("player").transform().localEulerAngles().y, 360 - 140.33f, 1e-2);
    EXPECT_EQ(comp<MonsterSystem>("Teacher").state, "idle");
    EXPECT_FALSE(at("HUD/Dark").activeSelf());
    EXPECT_FALSE(at("HUD/Dark/Respawn").activeSelf());
    run(0.1);  // 4.35: clear
    EXPECT_FLOAT_EQ(darkAlpha(), 0.0f);
    EXPECT_EQ(world().currentSceneIndex(), levelScene);
}

TEST_F(DeathTest, LivesOfEachModeLeadToTheOfferOnceAndThenToGameOver) {
    struct Case {
        float lives;
        std::vector<const char*> shown;  // the count shown after each respawning death
    };
    for (const Case& c : {Case{3, {"2", "1"}}, Case{1, {}}, Case{5, {"4", "3", "2", "1"}}}) {
        SCOPED_TRACE(c.lives);
        load();
        death()._deathCount = c.lives;
        for (const char* text : c.shown) {
            death().DeathPlayer();
            EXPECT_EQ(comp<UiText>("HUD/Dark/Respawn/Lives").text, text);
            EXPECT_FALSE(death().final);
            run(5);
        }
        // The last life: the offer after a 1 s fade, once.
        death().DeathPlayer();
        EXPECT_TRUE(death().final);
        run(0.95);
        EXPECT_FALSE(at("HUD/Dark/Offer").activeSelf());
        run(0.1);
        EXPECT_TRUE(at("HUD/Dark/Offer").activeSelf());
        // The extra life: respawned with the count left at zero; the next death ends the game.
        death().Respawn();
        EXPECT_FALSE(at("HUD/Dark/Offer").activeSelf());
        EXPECT_EQ(comp<UiText>("HUD/Dark/Respawn/Lives").text, "0");
        run(5);
        EXPECT_TRUE(at("player").activeSelf());
        death().DeathPlayer();
        EXPECT_FLOAT_EQ(death()._deathCount, -1);
        run(4.95);
        EXPECT_TRUE(at("HUD/Dark/GameOver").activeSelf());
        EXPECT_FALSE(at("HUD/Dark/Offer").activeSelf());
        EXPECT_EQ(world().currentSceneIndex(), levelScene);
        run(0.1);
        EXPECT_EQ(world().currentSceneIndex(), 0);
        game.reset();
    }
}

TEST_F(DeathTest, DecliningTheOfferReturnsToTheFirstSceneFiveSecondsLater) {
    load();
    death()._deathCount = 1;
    death().DeathPlayer();
    run(1.5);
    ASSERT_TRUE(at("HUD/Dark/Offer").activeSelf());
    death().FinalUi();
    EXPECT_FALSE(at("HUD/Dark/Offer").activeSelf());
    run(2.05);
    EXPECT_TRUE(at("HUD/Dark/GameOver").activeSelf());
    run(2.9);  // 4.95
    EXPECT_EQ(world().currentSceneIndex(), levelScene);
    run(0.1);
    EXPECT_EQ(world().currentSceneIndex(), 0);
}

TEST_F(DeathTest, DeviceDeathCounterComesFromTheStoreAndGoesBackToIt) {
    struct Case {
        bool stored;
        float value;     // in the store, or in the field when nothing is stored
        float expected;
    };
    for (Case c : {Case{true, 7, 8}, Case{false, 2, 3}}) {
        SCOPED_TRACE(c.expected);
        if (c.stored) {
            KeyValueStore s(dir);
            s.setFloat("deathAnalyticCount", c.value);
        }
        load();
        if (!c.stored) death()._deathAnalyticCount = c.value;
        death().DeathPlayer();
        EXPECT_FLOAT_EQ(death()._deathAnalyticCount, c.expected);
        EXPECT_FLOAT_EQ(preferences(world()).getFloat("deathAnalyticCount", -1), c.expected);
        auto ev = events();
        ASSERT_FALSE(ev.empty());
        EXPECT_EQ(ev.back().name, "progress");
        EXPECT_EQ(ev.back().parameter, "player_death");
        EXPECT_DOUBLE_EQ(ev.back().value.get<double>(), c.expected);
        game.reset();
        std::filesystem::remove_all(dir);
    }
}

TEST_F(DeathTest, StartRewardAsksThePlacementForTheExtraLifeAndLogsIt) {
    load();
    death()._deathCount = 1;
    death().DeathPlayer();
    run(1.5);
    // No placement: the event is logged and the offer stays up.
    death().StartReward();
    EXPECT_EQ(events().back().name, "extra_life");
    EXPECT_TRUE(events().back().parameter.empty());
    run(1);
    EXPECT_TRUE(at("HUD/Dark/Offer").activeSelf());
    EXPECT_EQ(world().currentSceneIndex(), levelScene);

    // With one: only the extra-life kind is selected.
    Entity& e = world().createEntity("RewardAd");
    RewardAd& ad = e.addComponent<RewardAd>();
    ad.Kloun = ad.Robot = ad.Fei = true;
    RewardAd::Instance = &ad;
    death().StartReward();
    EXPECT_TRUE(ad.OpenDeath);
    EXPECT_FALSE(ad.Kloun || ad.Robot || ad.Fei);
    RewardAd::Instance.reset();
}

TEST(CharacterDeathSystemFormat, LivesInTheDefaultNumberFormat) {
    EXPECT_EQ(CharacterDeathSystem::formatCount(2), "2");
    EXPECT_EQ(CharacterDeathSystem::formatCount(0), "0");
    EXPECT_EQ(CharacterDeathSystem::formatCount(-1), "-1");
    EXPECT_EQ(CharacterDeathSystem::formatCount(2.5f), "2.5");
}
