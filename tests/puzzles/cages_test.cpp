// The cages and the card lock in a small level with the real player's hand:
// the hint for 2 s, opening in the frame of the press, the item-in-volume
// rules and the armed press.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "../support/fresh_store_game.h"
#include "interfaces/quest_item.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_components.h"
#include "platform/physics/physics_components.h"
#include "player/player.h"
#include "puzzles/cages.h"
#include "puzzles/safe_locks.h"

using namespace ah;

namespace {

// Plays the cages, the pond, the bowl, the can slot and the card lock in a loaded level and checks
// what the player sees and holds after a press. A test takes an item with hold(), places the
// player or an object with stand() or put(), and lets until() run frames until the volume has
// noticed. press() only reports the click; the puzzle acts on it in the next world().frame(), so
// the checks follow that frame. On the cages chek tells that the right item is in the volume and
// ChekHint that the player is there.
class Cages : public test::FreshStoreGame {
protected:
    Cages() : FreshStoreGame("ah_cages_") {}
    void SetUp() override {
        // Two tests below call this again inside their loops to get a fresh level for each case.
        // References taken before such a call belong to the earlier level, so the loops look up
        // their cage afterwards.
        FreshStoreGame::SetUp();
        newGame();
        ASSERT_TRUE(game->loadLevelFile(std::string(AH_SOURCE_DIR) + "/tests/puzzles/fixtures/cages.json"));
        world().runFrames(2);
    }
    // By path, or by name for an item the hand has moved under its anchor.
    Entity& at(const std::string& path) {
        Entity* e = world().findPath(path);
        // An item in the hand is no longer at its path, so the last segment is tried as a name:
        // "Items/Hammer" becomes "Hammer". A path without a slash is tried whole, since npos + 1
        // is 0.
        if (!e) e = world().find(path.substr(path.rfind('/') + 1));
        if (!e) throw std::runtime_error("no object " + path);
        return *e;
    }
    // A missing object or component throws with its path, which ends the test there instead of
    // handing a null on to the checks.
    template <class T>
    T& comp(const std::string& path) {
        T* c = at(path).getComponent<T>();
        if (!c) throw std::runtime_error("no component on " + path);
        return *c;
    }
    Player& hand() { return comp<Player>("player"); }
    ButtonStatus& buttons() { return comp<ButtonStatus>("HUD"); }
    QuestItem& flags() { return comp<QuestItem>("Flags"); }
    Entity& hint() { return at("HUD/Hint"); }
    void put(const char* path, Vec3 p) { at(path).transform().setPosition(p); }
    void stand(Vec3 p) { put("player", p); }
    // Takes the item into the hand as the pick-up press does.
    void hold(const char* itemPath) {
        // The player is not moved: Stay() gets the item's collider directly, so an item can be
        // taken from anywhere in the level, but it must have a Collider. The ASSERT at the end
        // leaves only this helper, and the calling test goes on after a failed pick-up.
        Player& h = hand();
        h.Stay(*at(itemPath).getComponent<Collider>());
        h.PickUp();
        h.Use();
        h.pickUp = true;
        ASSERT_TRUE(h.holding());
    }
    // Frames (at most `limit`) until `cond` holds; false if it never did.
    template <class F>
    bool until(F cond, int limit = 30) {
        // The condition is tested before each frame, so a state that already holds costs no frame,
        // and once more after the last one. The default limit is 30 frames, half a second at 60 a
        // second.
        for (int i = 0; i < limit; ++i) {
            if (cond()) return true;
            world().frame();
        }
        return cond();
    }
    void press() { buttons().OnButtonQuestClick(); }
};

}  // namespace

TEST_F(Cages, WithoutTheRightItemThePressShowsTheHintForTwoSecondsAndAgainOnTheNextPress) {
    SixKey& cage = comp<SixKey>("KeyCage");
    hold("Items/Hammer");  // the wrong item
    stand({10, 1, 0});
    ASSERT_TRUE(until([&] { return cage.ChekHint; }));
    EXPECT_TRUE(at("HUD/UseButton").activeSelf());
    press();
    world().frame();
    EXPECT_TRUE(hint().activeSelf());
    EXPECT_TRUE(cage.ChekQuest);
    EXPECT_FALSE(cage.ChekOpen);
    EXPECT_TRUE(hand().holding()) << "the wrong item stays in the hand";
    // Starts at 1 for the press frame, which already showed the hint. The frame that hides it is
    // counted too, so 121 means 120 frames after the first, or 2 s. The bound of 300 ends the loop
    // if the hint never goes.
    int shown = 1;
    while (hint().activeSelf() && shown < 300) world().frame(), ++shown;
    EXPECT_EQ(shown, 121) << "the first frame at 2 s hides it";
    EXPECT_FALSE(buttons().chekQuest);
    // The player has not moved since the first press, so the cage must be ready again without
    // being left and entered anew.
    ASSERT_TRUE(until([&] { return cage.ChekHint; }));
    press();
    world().frame();
    EXPECT_TRUE(hint().activeSelf());
}

TEST_F(Cages, TheRightItemInHandOpensInTheFrameOfThePressWithNoHint) {
    SixKey& cage = comp<SixKey>("KeyCage");
    hold("Items/MasterKey");
    ASSERT_TRUE(flags().MasterKey);
    // The held key travels with the player, so this one move brings both into the volume.
    stand({10, 1, 0});
    ASSERT_TRUE(until([&] { return cage.chek && cage.ChekHint; })) << "the key in the hand enters the volume";
    press();
    world().frame();
    EXPECT_TRUE(cage.ChekOpen);
    EXPECT_FALSE(hint().activeSelf());
    EXPECT_FALSE(cage.ChekQuest);
    EXPECT_FALSE(buttons().chekQuest);
    EXPECT_FALSE(hand().pickUp);
    EXPECT_FALSE(hand().holding());
    EXPECT_TRUE(comp<AudioSource>("player/DropAudio1").isPlaying()) << "dropped with its sound";
    EXPECT_FALSE(at("Items/MasterKey").activeSelf()) << "the key is consumed";
    EXPECT_TRUE(comp<AudioSource>("KeyCage/Sound").isPlaying());
    EXPECT_TRUE(comp<Animator>("KeyCage/Door").enabled());
    EXPECT_FALSE(comp<BoxCollider>("KeyCage").enabled());
    EXPECT_FALSE(at("HUD/UseButton").activeSelf());
    // Opened for good: a press near it does nothing.
    world().runFrames(10);
    press();
    world().runFrames(10);
    EXPECT_FALSE(hint().activeSelf());
    EXPECT_FALSE(cage.ChekHint);
}

// What counts is that the key was once taken, which leaves flags().MasterKey set, and that it now
// lies in the volume. In the first case the player presses from x = 14 while the key lies at x =
// 10.
TEST_F(Cages, AnItemHeldOnceOpensFromTheVolumeWhateverTheHandHolds) {
    struct Case {
        const char* name;
        const char* holding;  // in the hand at the press, or null
        Vec3 stand;           // where the player presses
    } cases[] = {
        {"dropped in, pressed from outside with an empty hand", nullptr, {14, 1, 0}},
        {"lying in, the player holding another item", "Items/Hammer", {10, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SixKey& cage = comp<SixKey>("KeyCage");
        hold("Items/MasterKey");
        hand().pickUp = false;
        hand().Drop();  // the flag stays set
        ASSERT_TRUE(flags().MasterKey);
        put("Items/MasterKey", {10, 1, 0});
        if (c.holding) hold(c.holding);
        stand(c.stand);
        ASSERT_TRUE(until([&] { return cage.chek; }));
        EXPECT_TRUE(at("HUD/UseButton").activeSelf()) << "the key in the volume shows the button";
        press();
        world().frame();
        EXPECT_TRUE(cage.ChekOpen);
        EXPECT_FALSE(hand().holding());
        // With an empty hand there is no body to look at. The hammer must be let go although it is
        // not the key, and a body that is no longer kinematic moves by physics again.
        if (c.holding) {
            EXPECT_FALSE(comp<Rigidbody>(c.holding).isKinematic) << "dropped";
        }
    }
}

TEST_F(Cages, AnItemLeavingTheVolumeHidesTheButtonAndThePressShowsTheHint) {
    SixKey& cage = comp<SixKey>("KeyCage");
    // Sets the flag without the hand taking part, so that only the key's place changes in this
    // test.
    flags().MasterKeys();
    put("Items/MasterKey", {10, 1, 0});
    stand({14, 1, 0});  // outside
    ASSERT_TRUE(until([&] { return cage.chek; }));
    put("Items/MasterKey", {0, 0.05f, 6});
    ASSERT_TRUE(until([&] { return !cage.chek; }));
    // Checked while the player is still outside; inside, the player's own stay would switch the
    // button on again, as happens below.
    EXPECT_FALSE(at("HUD/UseButton").activeSelf());
    stand({10, 1, 0});
    ASSERT_TRUE(until([&] { return cage.ChekHint; }));
    EXPECT_TRUE(at("HUD/UseButton").activeSelf()) << "the player's next stay shows it again";
    press();
    world().frame();
    EXPECT_FALSE(cage.ChekOpen);
    EXPECT_TRUE(hint().activeSelf());
}

TEST_F(Cages, APressWithTheItemOutsideStaysArmedWhileTheHintShows) {
    // The flag is set but the key lies outside: the press shows the hint;
    // the key entering while the press is still set opens the cage, and the
    // hint keeps its own 2 s. After the hint the press is spent.
    struct Case {
        double enterAfter;
        bool opens;
    } cases[] = {{0.1, true}, {1.0, true}, {1.85, true}, {2.2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enterAfter);
        SetUp();
        SixKey& cage = comp<SixKey>("KeyCage");
        flags().MasterKeys();
        stand({10, 1, 0});
        ASSERT_TRUE(until([&] { return cage.ChekHint; }));
        press();
        world().frame();
        ASSERT_TRUE(hint().activeSelf());
        // The cases give 6, 60, 111 and 132 frames. Counting the press frame as 1, the hint goes
        // at frame 121, so the first three move the key in while it shows and the last one after
        // its end.
        int frames = int(c.enterAfter * 60 + 0.5);
        world().runFrames(frames);
        put("Items/MasterKey", {10, 1, 0});
        // The volume may need a few frames to notice the moved key. In the last case all 10 pass
        // and the cage must still be shut.
        int waited = 0;
        while (!cage.ChekOpen && waited < 10) world().frame(), ++waited;
        EXPECT_EQ(cage.ChekOpen, c.opens);
        if (c.opens && 1 + frames + waited < 121) {
            EXPECT_TRUE(hint().activeSelf()) << "the hint stays until its 2 s end";
            // Runs on to frame 121 exactly: with frames = 60 and waited = 2 it adds 58 to the 63
            // already run. The check after it fails if opening the cage restarts the hint's time.
            world().runFrames(120 - frames - waited);
            EXPECT_FALSE(hint().activeSelf());
            EXPECT_FALSE(cage.ChekQuest);
        }
    }
}

TEST_F(Cages, TheFishingPondHandsOverTheFishAndTheFishFeedsTheCat) {
    Fishing& pond = comp<Fishing>("Pond");
    CatBowl& bowl = comp<CatBowl>("Bowl");
    hold("Items/FishingRod");
    stand({-10, 1, 0});
    ASSERT_TRUE(until([&] { return pond.chek && pond.ChekHint; }));
    press();
    world().frame();
    EXPECT_TRUE(pond.ChekOpen);
    EXPECT_FALSE(at("Items/FishingRod").activeInHierarchy());
    EXPECT_TRUE(hand().pickUp);
    EXPECT_EQ(hand().inHandItem.get(), world().find("Fish"));
    EXPECT_TRUE(flags().fish) << "the fish's own use event";
    EXPECT_TRUE(at("HUD/UseButton").activeSelf() == false);

    // No hold() is needed here, since the pond has already put the fish into the hand and its flag
    // is set.
    stand({-10, 1, 10});
    ASSERT_TRUE(until([&] { return bowl.chek && bowl.ChekHint; }));
    press();
    world().frame();
    EXPECT_TRUE(bowl.ChekOpen);
    Transform& fish = world().find("Fish")->transform();
    // Local coordinates, so the numbers hold only under the parent the fish has after the feeding.
    EXPECT_NEAR(fish.localPosition().x, 75.749f, 1e-3f);
    EXPECT_NEAR(fish.localPosition().z, -60.975f, 1e-3f);
}

TEST_F(Cages, TheChainCageTakesOffItsChainAndTheCanSlotShowsThePlacedCan) {
    BigKey& chain = comp<BigKey>("ChainCage");
    hold("Items/SixKeyItem");
    stand({10, 1, -10});
    // Waiting for chek alone is enough, because the press needs the item in the volume and not
    // ChekHint.
    ASSERT_TRUE(until([&] { return chain.chek; }));
    press();
    world().frame();
    EXPECT_TRUE(chain.ChekOpen);
    EXPECT_FALSE(at("ChainCage/Chain").activeSelf());
    EXPECT_FALSE(at("Items/SixKeyItem").activeSelf());
    EXPECT_TRUE(comp<Animator>("ChainCage/Door").enabled());

    Aluminum& slot = comp<Aluminum>("Slot");
    hold("Items/Can");
    stand({-20, 1, 0});
    ASSERT_TRUE(until([&] { return slot.chek; }));
    press();
    world().frame();
    EXPECT_TRUE(slot.ChekOpen);
    EXPECT_FALSE(at("Items/Can").activeSelf());
    EXPECT_TRUE(at("Slot/Placed").activeSelf());
}

TEST_F(Cages, TheCardLockOpensTheLockOfTheCardInItsVolumeOneByOne) {
    SafeLocks& lock = comp<SafeLocks>("CardLock");
    stand({0, 1, -20});
    hold("Items/CardFake");
    ASSERT_TRUE(until([&] { return lock.ChekHint; }));
    EXPECT_FALSE(lock.chek) << "the fake card is recognised but opens nothing";
    press();
    world().frame();
    EXPECT_TRUE(hint().activeSelf());
    for (const char* l : {"CardLock/Lock1", "CardLock/Lock4", "CardLock/Lock5", "CardLock/Lock9"})
        EXPECT_TRUE(at(l).activeSelf()) << l;
    // Outlasts the 121 frames of the hint, so that a hint seen after the next press can only come
    // from that press.
    world().runFrames(125);

    hand().pickUp = false;
    hand().Drop();
    // Moved well away from the player, so that Card9 is the only card left at the reader.
    put("Items/CardFake", {6, 0.05f, 6});
    hold("Items/Card9");
    ASSERT_TRUE(until([&] { return lock.chek; }));
    press();
    world().frame();
    EXPECT_FALSE(at("CardLock/Lock9").activeSelf());
    EXPECT_FALSE(at("Items/Card9").activeSelf());
    EXPECT_TRUE(at("CardLock/Lock1").activeSelf());
    EXPECT_FALSE(lock.ChekOpen) << "the locks open one by one";
    EXPECT_FALSE(hint().activeSelf());

    hold("Items/Card1");
    // chek is still set from the consumed card (switched off, it left
    // without an exit); the reader waits for the card it sees.
    EXPECT_TRUE(lock.chek);
    // until() on chek would return at once because of the stale flag, so a fixed number of frames
    // gives the reader time to see Card1.
    world().runFrames(3);
    press();
    world().frame();
    EXPECT_FALSE(at("CardLock/Lock1").activeSelf());
    EXPECT_TRUE(at("CardLock/Lock4").activeSelf());
}
