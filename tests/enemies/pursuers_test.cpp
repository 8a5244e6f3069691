// The other pursuers and the house's cat on a plain floor with a baked mesh.
#include <gtest/gtest.h>

#include "enemies/cat.h"
#include "enemies/cat_woman_system.h"
#include "enemies/donara_system.h"
#include "hunt_fixture.h"

namespace ah {
namespace {

using test::floorSlab;
using test::makePlayer;

// Steps a small world frame by frame and checks how the enemy components react through their
// fields, positions and navigation agents. The three tiny components implement the interfaces the
// enemies hold, so a test raises a flag such as CheckingPlayer by hand instead of walking the
// player through the house. One fixture lays the floor and creates the player and those
// components; a second adds a fully wired cat. A test then sets flags, runs frames and reads the
// outcome, because a flag by itself does nothing until the world advances.
struct House : Component, IHouseVolume {};
struct Puzzle : Component, ISolvedPuzzle {};
struct Controls : Component, IPlayerControls {
    float moveSpeed = kNormalMoveSpeed;
    void SetControlsEnabled(bool) override {}
    void LookUpdate() override {}
    // Keeps the last speed an enemy asked for. A value still equal to kNormalMoveSpeed at the end
    // of a test means the player was not slowed.
    void SetMoveSpeed(float s) override { moveSpeed = s; }
};

class Pursuers : public ::testing::Test {
protected:
    Pursuers() {
        floorSlab(world);
        player = &makePlayer(world, {0, 1, 0});
        house = &world.createEntity("House").addComponent<House>();
        puzzle = &world.createEntity("Puzzle").addComponent<Puzzle>();
        controls = &world.createEntity("Controls").addComponent<Controls>();
    }
    Entity& marker(const char* name, Vec3 at) {
        Entity& e = world.createEntity(name);
        e.transform().setPosition(at);
        return e;
    }
    NavMeshAgent& agentOn(Entity& e, float speed) {
        auto& a = e.addComponent<NavMeshAgent>();
        a.speed = speed;
        a.stoppingDistance = 0.2f;
        return a;
    }
    // Turns seconds into whole frames at 60 per second. Adding 0.5 rounds to the nearest frame, so
    // 6.9 s gives 414 frames even if the product lands just under that.
    void seconds(double s) { world.runFrames(static_cast<int>(s * 60 + 0.5)); }

    World world;
    Entity* player = nullptr;
    House* house = nullptr;
    Puzzle* puzzle = nullptr;
    Controls* controls = nullptr;
};

class TheCat : public Pursuers {
protected:
    TheCat() {
        Entity& e = marker("Cat", {20, 0, 0});
        agentOn(e, 8);
        cat = &e.addComponent<Cat>();
        cat->nav = e.getComponent<NavMeshAgent>();
        cat->_firstPersonController = controls;
        cat->_checkingHouse = house;
        cat->_catBowl = puzzle;
        // The scratches start inactive, so finding them active later proves that the cat switched
        // them on.
        cat->_carapini = &marker("Scratches", {});
        cat->_carapini->setActive(false);
        cat->_playerTransform = player;
        cat->_bowl = &marker("Bowl", {20, 0, 15});
        cat->_initialPoint = &marker("Home", {20, 0, 0});
        world.frame();
    }
    Cat* cat = nullptr;
};

TEST_F(TheCat, RunsSevenSecondsAfterThePlayerComesInAndTheCountRestartsOutside) {
    house->CheckingPlayer = true;
    // Four seconds use up only part of the countdown. If the rest carried over, the cat would
    // leave 3 s after the player's return and the check at 6.9 s would fail.
    seconds(4);
    house->CheckingPlayer = false;
    world.frame();
    EXPECT_FLOAT_EQ(cat->wait, Cat::kCountdown) << "outside, the countdown starts again";
    house->CheckingPlayer = true;
    seconds(6.9);
    EXPECT_LT(distance(cat->transform().position(), Vec3{20, 0, 0}), 0.5f) << "still waiting";
    seconds(0.2);
    world.runFrames(2);
    EXPECT_GT(cat->nav->velocity().magnitude(), 0.1f) << "it runs at 7 s";
    // The player stands about 20 units away and the agent moves at 8 units/s, so the run takes
    // roughly 2.5 s and 5 s leaves room to spare.
    seconds(5);
    EXPECT_TRUE(cat->CatPlayer);
    EXPECT_TRUE(cat->_carapini->activeSelf()) << "the scratches";
    EXPECT_FLOAT_EQ(controls->moveSpeed, Cat::kRidingSpeed);
    EXPECT_FALSE(cat->entity().activeSelf());
}

TEST_F(TheCat, WithTheBowlFilledItGoesToTheBowlAndStaysPutWhileThePlayerIsOut) {
    puzzle->ChekOpen = true;
    seconds(3);
    EXPECT_LT(distance(cat->transform().position(), Vec3{20, 0, 0}), 0.5f) << "the player outside: it stays";
    house->CheckingPlayer = true;
    // Long enough even for a full 7 s wait and the 15 units to the bowl at 8 units/s, about 1.9 s
    // more.
    seconds(10);
    EXPECT_LT(distance(cat->transform().position(), Vec3{20, 0, 15}), 3.5f) << "at its bowl";
    EXPECT_FALSE(cat->CatPlayer);
    EXPECT_FLOAT_EQ(controls->moveSpeed, IPlayerControls::kNormalMoveSpeed);
}

TEST_F(Pursuers, TheSecondPursuerFetchesTheShoesOnceAndSlowsOnlyIfTheAluminiumIsAlreadyPlaced) {
    struct Case {
        const char* what;
        bool solvedBefore;
        float speedAfter;
    };
    for (const Case& c : {Case{"aluminium placed before", true, 4.0f}, Case{"not yet placed", false, 6.0f}}) {
        SCOPED_TRACE(c.what);
        // Everything a case creates hangs under this entity, so destroying it at the end leaves
        // the second case nothing of the first.
        Entity& scene = world.createEntity("Case");
        auto& h = world.createEntity("House", &scene).addComponent<House>();
        auto& aluminium = world.createEntity("Aluminium", &scene).addComponent<Puzzle>();
        Entity& e = world.createEntity("Donara", &scene);
        e.transform().setPosition({-10, 0, 10});
        agentOn(e, 6);
        auto& d = e.addComponent<DonaraSystem>();
        d.player = player;
        d.checkingHouse = &h;
        d._aluminum = &aluminium;
        d.shoes = &world.createEntity("Shoes", &scene);
        d.shoes->transform().setPosition({-10, 0, 30});
        d.ShoesDonara = &world.createEntity("Worn", &scene);
        d.ShoesDonara->setActive(false);
        d.alertness = 5;
        aluminium.ChekOpen = c.solvedBefore;
        h.CheckingPlayerDonara = true;
        world.frame();
        EXPECT_NEAR(d.nav->destination().z, 30, 0.5f) << "she heads for the shoes";
        // The shoes lie 20 units from her start; at speed 6 that is about 3.3 s of walking.
        seconds(8);
        EXPECT_TRUE(d.eyesGoy);
        EXPECT_TRUE(d.ShoesDonara->activeSelf());
        EXPECT_FALSE(d.shoes->activeSelf());
        EXPECT_FALSE(h.CheckingPlayerDonara);
        EXPECT_FLOAT_EQ(d.nav->speed, c.speedAfter);
        aluminium.ChekOpen = true;  // solved after the errand: she stays as she is
        h.CheckingPlayerDonara = true;
        seconds(12);
        // Expected false where she slowed to 4 and true where she kept 6, although the puzzle is
        // solved in both cases by now.
        EXPECT_EQ(d.aluminum, !c.solvedBefore) << "the errand runs once";
        world.destroy(scene);
        world.frame();
    }
}

TEST_F(Pursuers, TheFirstPursuerRoamsAndHerChaseStartsOnlyWhenSomethingCallsHerSightReaction) {
    Entity& e = marker("CatWoman", {-20, 0, -20});
    agentOn(e, 4);
    auto& w = e.addComponent<CatWomanSystem>();
    w.player = player;
    w.alertness = 10;
    world.frame();
    seconds(3);
    EXPECT_NE(w.state, "chase");
    EXPECT_FLOAT_EQ(w.nav->speed, 4.0f);
    // Called directly: state and speed change inside the call, with no frame between. Giving up is
    // different, since it takes a frame after the player has moved away.
    w.checkSight();
    EXPECT_EQ(w.state, "chase");
    EXPECT_FLOAT_EQ(w.nav->speed, 10.3f);
    player->transform().setPosition({40, 1, 40});
    world.frame();
    EXPECT_EQ(w.state, "idle") << "beyond 25 units she gives up";
}

}  // namespace
}  // namespace ah
