// The look-at quests and the ending on a bare world: a camera that looks at a
// solid target, stand-ins for the hand and the hint panel (other rooms).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/anim/animator.h"
#include "platform/audio/register.h"
#include "platform/core/world.h"
#include "platform/nav/nav_components.h"
#include "platform/physics/physics_components.h"
#include "platform/services/analytics.h"
#include "platform/ui/ui_elements.h"
#include "quests/bicycle.h"
#include "quests/bulb_quest.h"
#include "quests/final_viddeo.h"
#include "quests/repair_quests.h"
#include "../support/room_stand_ins.h"

using namespace ah;
using ah::test::eventNames;
using ah::test::Hand;
using ah::test::Stages;

namespace {

// Each quest test puts a quest on a target in front of the camera, gives the hand an item, sets
// the press flag and steps the world, then checks what the quest changed: objects shown or hidden,
// layers, stage flags and logged events. The base fixture owns the world and the shared parts, and
// the bulb fixture adds a fully wired BulbQuest on top. Tests fill in the quest's handles first
// and run a frame before the first press. The last test has no press: it activates the ending and
// walks along its timeline in timed steps.
const nlohmann::json kOpenedController = nlohmann::json::parse(
    R"({"parameters": {"Opened": "bool", "Attack": "trigger"}, "entry": "Still",
        "clips": {"still": {"tracks": []}}, "states": [{"name": "Still", "clip": "still"}]})");

class Quests : public ::testing::Test {
protected:
    Quests() {
        AudioSystemConfig c;
        c.server.backend = AudioBackend::Null;
        configureAudio(world, c);
        // A static flag outlives the world, so it is reset here and again in the destructor to
        // keep one test from affecting the next.
        ButtonStatus::buttonStatus = false;
        buttons = &world.createEntity("HUD").addComponent<ButtonStatus>();
        stages = &world.createEntity("Hints").addComponent<Stages>();
        hand = &world.createEntity("Hand").addComponent<Hand>();
        camera = &world.createEntity("Camera");  // at the origin, looking along +Z
        useButton = &world.createEntity("Use");
        hint = &world.createEntity("Hint");
        hintText = &hint->addComponent<UiText>();
        hint->setActive(false);
        save = &world.createEntity("SaveManager").addComponent<SaveManager>();
    }
    ~Quests() override { ButtonStatus::buttonStatus = false; }

    // A solid target 3 units ahead, carrying the quest.
    template <class Q>
    Q& target(const char* tag) {
        Entity& e = world.createEntity("Target");
        e.setTag(tag);
        e.transform().setPosition({0, 0, 3});
        e.addComponent<BoxCollider>();
        Q& q = e.addComponent<Q>();
        q.PlayerCamera = camera;
        q._player = hand;
        q._buttonStatus = buttons;
        q._buttonEnter = useButton;
        q._textHint = hint;
        // The branch is discarded at compile time for Bicycle, so that type need not have these
        // two members; with a plain if it would have to.
        if constexpr (!std::is_same_v<Q, Bicycle>) {
            q.hintSystem = stages;
            q._save = save;
        }
        return q;
    }
    QuestItem& item(const char* name) { return world.createEntity(name).addComponent<QuestItem>(); }
    Entity& object(const char* name, bool active = false) {
        Entity& e = world.createEntity(name);
        e.setActive(active);
        return e;
    }
    Animator& animator(const char* name) {
        Entity& e = world.createEntity(name);
        world.beginBatch();  // the animator reads its controller when it awakens
        Animator& a = e.addComponent<Animator>();
        // The controller has one state with an empty clip, so nothing moves and the tests read
        // only the Opened parameter.
        a.controller = kOpenedController;
        world.endBatch();
        return a;
    }
    // A carried item is two facts, the flag on the item that says what it is and the hand's
    // pointer to it, and they are set together here.
    void hold(QuestItem& q, bool QuestItem::*flag) {
        q.*flag = true;
        hand->holding = &q;
    }
    // Sets the flag directly and runs just one frame, so the checks that follow see the frame of
    // the press. Clearing the flag is left to the code under test.
    void press() {
        buttons->chekQuest = true;
        world.frame();
    }
    void lookAway() { camera->transform().setEulerAngles({0, 180, 0}); }
    void lookBack() { camera->transform().setEulerAngles({0, 0, 0}); }
    // Adding a half rounds to the nearest whole frame, since a product such as 2.1 * 60 may come
    // out just under 126 and the cast would then drop a frame.
    void seconds(double s) { world.runFrames(static_cast<int>(s * 60 + 0.5)); }

    World world;
    ButtonStatus* buttons = nullptr;
    Stages* stages = nullptr;
    Hand* hand = nullptr;
    Entity* camera = nullptr;
    Entity* useButton = nullptr;
    Entity* hint = nullptr;
    UiText* hintText = nullptr;
    SaveManager* save = nullptr;
};

class Bulbs : public Quests {
protected:
    // The base constructor has run by now, so the camera, hand and hint that target() gives to the
    // quest already exist.
    Bulbs() : q(target<BulbQuest>("Bulb")) {
        loose = {&item("Bulb1"), &item("Bulb2"), &item("Bulb3")};
        q._questItem1 = loose[0];
        q._questItem2 = loose[1];
        q._questItem3 = loose[2];
        q._bulb1 = &object("Socket1");
        q._bulb2 = &object("Socket2");
        q._bulb3 = &object("Socket3");
        q._key17 = &object("Key17", true);
        q._collider = q.entity().getComponent<BoxCollider>();
        q.anim = &animator("Locker");
        stages->flags[7] = true;
        world.frame();
    }
    BulbQuest& q;
    std::array<QuestItem*, 3> loose{};
};

TEST_F(Bulbs, InSightTheUseButtonShowsAndAnEmptyPressShowsTheLineOnce) {
    EXPECT_TRUE(useButton->activeSelf());
    EXPECT_TRUE(q.ChekHint);
    lookAway();
    world.frame();
    EXPECT_FALSE(useButton->activeSelf()) << "nothing on the mask within reach";
    lookBack();
    press();
    EXPECT_TRUE(hint->activeSelf());
    EXPECT_EQ(hintText->text, "Need a light bulb");
    seconds(2.1);
    EXPECT_FALSE(hint->activeSelf());
    EXPECT_FALSE(buttons->chekQuest);
}

TEST_F(Bulbs, BulbsGoInInAnyOrderEachInItsOwnSocketAndTheThirdOpensTheLocker) {
    // Bulb 3 goes first and bulb 1 second, which shows that the socket follows the bulb and not
    // the order of insertion.
    for (int i : {2, 0}) {
        hold(*loose[i], &QuestItem::Lampochka);
        press();
        EXPECT_FALSE(loose[i]->entity().activeSelf()) << "the loose bulb vanishes";
        EXPECT_FALSE(hint->activeSelf()) << "a bulb put in never shows the hint";
    }
    world.frame();  // the socket bulb shows when its slide begins, a frame after the press
    EXPECT_TRUE(q._bulb3->activeSelf());
    EXPECT_TRUE(q._bulb1->activeSelf());
    EXPECT_FALSE(q._bulb2->activeSelf());
    EXPECT_EQ(hand->silentDrops, 2) << "dropped without the drop sounds";
    seconds(1.3);
    EXPECT_FALSE(hand->bulb) << "cleared once the socket bulb has slid in";
    EXPECT_NEAR(q._bulb3->transform().localPosition().x, 0.00762f, 1e-6);
    EXPECT_FALSE(q.anim->GetBool("Opened"));
    EXPECT_TRUE(q.enabled());

    hold(*loose[1], &QuestItem::Lampochka);
    press();
    EXPECT_EQ(q.count, 3);
    EXPECT_TRUE(q.anim->GetBool("Opened")) << "the locker opens at once";
    EXPECT_TRUE(stages->hintStage(8));
    EXPECT_FALSE(stages->hintStage(7));
    EXPECT_EQ(q._key17->layer(), 0);
    seconds(1.05);
    EXPECT_EQ(q._key17->layer(), 7) << "key 17 can be taken a second later";
    EXPECT_FALSE(useButton->activeSelf());
    EXPECT_FALSE(q.enabled());
    // The list is compared whole, so this also shows that the first two bulbs logged nothing.
    EXPECT_EQ(eventNames(world), std::vector<std::string>{"real_quest_8"});
}

TEST_F(Bulbs, ABulbPressedWhileLookingAwayGoesInWithTheNextPressAtTheFixture) {
    hold(*loose[0], &QuestItem::Lampochka);
    lookAway();
    // The press has two effects: the held bulb is noted in its flag wherever the camera points,
    // while placing and counting it need the fixture in sight.
    press();
    EXPECT_TRUE(q.bulb1) << "its flag stays set";
    EXPECT_FALSE(loose[0]->Lampochka) << "and the bulb no longer counts as carried";
    EXPECT_EQ(q.count, 0);
    lookBack();
    hold(*loose[1], &QuestItem::Lampochka);
    press();
    // This press handles both flags, the one left from before and the new one, so count goes from
    // 0 to 2 in a single frame.
    EXPECT_EQ(q.count, 2) << "both go in";
    world.frame();
    EXPECT_TRUE(q._bulb1->activeSelf());
    EXPECT_TRUE(q._bulb2->activeSelf());
}

TEST_F(Quests, TheWorkbenchTakesTwoPartsAndOnlyTheSecondCounts) {
    auto& q = target<VerstakQuest>("Verstak");
    QuestItem& a = item("PartA");
    QuestItem& b = item("PartB");
    q._questItem = &a;
    q._questItem1 = &b;
    q.shovel1 = &object("Lying1");
    q.shovel2 = &object("Lying2");
    q.main = &object("Shovel");
    stages->flags[8] = true;
    world.frame();

    // Part B goes in before part A, so the finish has to hang on both parts being in and not on
    // part B itself.
    hold(b, &QuestItem::Shovel2);
    press();
    EXPECT_EQ(q.count, 1);
    EXPECT_TRUE(q.shovel2->activeSelf());
    EXPECT_TRUE(hint->activeSelf()) << "the press stays set: the hint asks for the other part";
    EXPECT_EQ(hintText->text, "Need part of a shovel");
    EXPECT_TRUE(eventNames(world).empty());
    // Waits out the hint from the first part, so its press flag is down before the next press.
    seconds(2.1);

    hold(a, &QuestItem::Shovel1);
    press();
    EXPECT_EQ(q.count, 2);
    EXPECT_TRUE(q.main->activeSelf());
    EXPECT_FALSE(q.shovel1->activeSelf());
    EXPECT_FALSE(q.shovel2->activeSelf());
    EXPECT_TRUE(stages->hintStage(9));
    EXPECT_EQ(eventNames(world), std::vector<std::string>{"real_quest_9"});
    EXPECT_FALSE(q.enabled());
}

TEST_F(Quests, TheHammerFreesTheGymDoors) {
    auto& q = target<HammerQuest>("Door");
    QuestItem& hammer = item("Hammer");
    q._questItem = &hammer;
    q._hammerObject = &hammer.entity();
    q._dor = &object("LeafL", true);
    q._dor1 = &object("LeafR", true);
    for (const char* n : {"ObstacleL", "ObstacleR"}) {
        // On the first pass _nav is still empty and takes the obstacle; on the second it is
        // filled, so _nav1 takes it.
        auto& o = world.createEntity(n).addComponent<NavMeshObstacle>();
        (q._nav.empty() ? q._nav : q._nav1) = &o;
    }
    // Four planks are made, one more than the quest frees, so the test can tell that the fourth
    // stays kinematic.
    for (int i = 0; i < 4; ++i) {
        Entity& plank = world.createEntity("Plank" + std::to_string(i));
        plank.addComponent<BoxCollider>();
        auto& rb = plank.addComponent<Rigidbody>();
        rb.isKinematic = true;
        q._doskiRb.push_back(&rb);
    }
    stages->flags[5] = true;
    world.frame();

    press();
    EXPECT_TRUE(hint->activeSelf()) << "without the hammer: the hint";
    EXPECT_EQ(hintText->text, "Need a hammer");
    seconds(2.1);

    hold(hammer, &QuestItem::Molotok);
    press();
    EXPECT_EQ(q._dor->layer(), 8);
    EXPECT_EQ(q._dor1->layer(), 8);
    EXPECT_FALSE(q._nav->enabled());
    EXPECT_FALSE(q._nav1->enabled());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(q._doskiRb[i]->isKinematic) << "plank " << i << " falls";
    EXPECT_TRUE(q._doskiRb[3]->isKinematic) << "the first three only";
    EXPECT_FALSE(hammer.entity().activeSelf());
    EXPECT_TRUE(stages->hintStage(6));
    EXPECT_FALSE(q.entity().activeSelf());
    EXPECT_EQ(eventNames(world), std::vector<std::string>{"real_quest_6"});
}

TEST_F(Quests, TheKeyCardRisesForASecondBeforeItCanBeTaken) {
    auto& q = target<TreasureQuest>("Treasure");
    QuestItem& shovel = item("Shovel");
    q._questItem = &shovel;
    q._shovel = &shovel.entity();
    q._keyCart = &object("Card", true);
    stages->flags[9] = true;
    world.frame();
    hold(shovel, &QuestItem::ShovelMain);
    press();
    EXPECT_FALSE(shovel.entity().activeSelf());
    // The checks sit on both sides of the one-second rise: layer 0 at about 0.9 s, layer 7 at
    // about 1.1 s.
    seconds(0.9);
    EXPECT_EQ(q._keyCart->layer(), 0);
    seconds(0.2);
    EXPECT_EQ(q._keyCart->layer(), 7);
    EXPECT_NEAR(q._keyCart->transform().localPosition().x, -128.4f, 1e-3);
    EXPECT_TRUE(stages->hintStage(9)) << "no stage moves";
    EXPECT_TRUE(eventNames(world).empty()) << "and no event";
}

TEST_F(Quests, TheDiaryAtTheBicycleStartsTheEndingInTheFrameOfThePress) {
    auto& q = target<Bicycle>("Bicycle");
    QuestItem& diary = item("Diary");
    q._questItem = &diary;
    q._keyObject = &diary.entity();
    q.bycikle = &object("Ending");
    // This is a marker: the bicycle must show the line already on the label instead of writing its
    // own, so the text has to come back unchanged.
    hintText->text = "authored";
    world.frame();
    press();
    EXPECT_TRUE(hint->activeSelf()) << "without the diary: the authored line";
    EXPECT_EQ(hintText->text, "authored");
    seconds(2.1);
    hold(diary, &QuestItem::Notepad);
    press();
    EXPECT_TRUE(q.bycikle->activeSelf());
    EXPECT_FALSE(diary.entity().activeSelf());
    EXPECT_FALSE(hint->activeSelf());
    EXPECT_FALSE(q.enabled());
}

TEST_F(Quests, TheEndingRunsItsTimelineAndLoadsTheMenuAt21Point1Seconds) {
    std::vector<int> loads;
    // Replaces scene loading with a recorder: it notes the index and returns a step that does
    // nothing, so the test sees the load without needing a real menu scene.
    world.setScenePreparer([&](int index, std::string&) -> std::function<void(World&)> {
        loads.push_back(index);
        return [](World&) {};
    });
    Entity& ending = object("Ending");
    // The component is added while its entity is inactive, so its fields can be filled in before
    // setActive(true) lets it run.
    auto& f = ending.addComponent<FinalViddeo>();
    Entity& dark = object("FinalDark");
    f.finalDark = &dark;
    f._darkUi = &dark.addComponent<UiImage>();
    f._ui = &object("UI", true);
    f.timer = &object("Timer", true);
    f.jouystik = &object("Joystick", true);
    f.monster1 = &object("Teacher", true);
    f.monster2 = &object("CutTeacher");
    f._camera = &object("Cam1");
    f._camera2 = &object("Cam2");
    f.text = &object("Closing");
    f._dor1 = &animator("Door1");
    f._dor2 = &animator("Door2");
    ending.setActive(true);
    world.frame();
    EXPECT_EQ(eventNames(world), std::vector<std::string>{"final_game"});
    EXPECT_FALSE(f.jouystik->activeSelf()) << "the joystick goes at once";
    world.frame();
    EXPECT_TRUE(f._dor1->GetBool("Opened"));
    EXPECT_TRUE(f._ui->activeSelf());
    // The 1.25 s here and the 0.1 s after it put the two checks on either side of the moment the
    // interface goes.
    seconds(1.25);
    EXPECT_TRUE(f._ui->activeSelf()) << "the interface stays until the screen is dark";
    seconds(0.1);
    EXPECT_FALSE(f._ui->activeSelf());
    seconds(2.0);
    EXPECT_TRUE(f._camera->activeSelf());
    EXPECT_FALSE(f.monster1->activeSelf());
    // 1.25 + 0.1 + 2.0 + 8.8 makes 12.15 s, and the two single frames before them bring it to
    // about 12.2, just after the doors shut.
    seconds(8.8);  // 12.2 s
    EXPECT_FALSE(f._dor1->GetBool("Opened")) << "the doors slam at 12.1 s";
    seconds(2.95);  // 15.15 s
    EXPECT_TRUE(f.text->activeSelf());
    seconds(5.9);  // 21.05 s
    // Nothing may load by 21.05 s; the next 0.1 s crosses 21.1, so the two checks pin the load to
    // that window.
    EXPECT_TRUE(loads.empty());
    seconds(0.1);
    EXPECT_EQ(loads, std::vector<int>{0});
    EXPECT_EQ(eventNames(world), std::vector<std::string>{"final_game"}) << "logged once";
}

}  // namespace
