// The keypads and the safe on a bare world, with stand-ins for the teacher,
// the hint panel and the hand (they are other rooms' components).
#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "platform/audio/register.h"
#include "platform/core/world.h"
#include "platform/nav/nav_components.h"
#include "platform/physics/physics_components.h"
#include "platform/services/analytics.h"
#include "platform/ui/ui_elements.h"
#include "puzzles/opening_safe.h"
#include "../support/room_stand_ins.h"
#include "puzzles/passcode_controller.h"
#include "puzzles/passcode_seif_controller.h"

using namespace ah;
using ah::test::eventNames;
using ah::test::Hand;
using ah::test::HeardTeacher;
using ah::test::Stages;

namespace {

class CodeLocks : public ::testing::Test {
protected:
    CodeLocks() {
        AudioSystemConfig c;
        c.server.backend = AudioBackend::Null;
        configureAudio(world, c);
        ButtonStatus::buttonStatus = false;
        buttons = &world.createEntity("HUD").addComponent<ButtonStatus>();
        teacher = &world.createEntity("Teacher").addComponent<HeardTeacher>();
        stages = &world.createEntity("Hints").addComponent<Stages>();
        hand = &world.createEntity("Hand").addComponent<Hand>();
        // The door code belongs to stage 1, and opening the door moves on to stage 2. The Safe
        // fixture clears this and starts at 12.
        stages->flags[1] = true;
    }
    ~CodeLocks() override { ButtonStatus::buttonStatus = false; }

    // Hidden unless asked otherwise, so an object found active later was switched on by the
    // component under test. Names may repeat, because the tests keep pointers and do not look
    // these objects up.
    Entity& shown(const char* name, bool active = false) {
        Entity& e = world.createEntity(name);
        e.setActive(active);
        return e;
    }
    // Adding 0.5 rounds to the nearest frame: 0.9 s gives 54 frames, 0.25 s gives 15 and 0.1 s
    // gives 6.
    void seconds(double s) { world.runFrames(static_cast<int>(s * 60 + 0.5)); }

    PasscodeController& doorPanel() {
        Entity& panel = world.createEntity("DoorPanel");
        // A place other than the origin, so that a teacher sent to the panel can be told from one
        // sent nowhere.
        panel.transform().setPosition({3, 0, -4});
        auto& p = panel.addComponent<PasscodeController>();
        p.Code = "4729";
        p.hintSystem = stages;
        p._monsterSystem = teacher;
        p._pimpRed = &shown("Red");
        p._lockUi = &shown("Keypad");
        p._buttonEnter = &shown("Enter");
        p._lockObject = &shown("LockL", true);
        p._lockObject1 = &shown("LockR", true);
        p.UiText = &world.createEntity("Display").addComponent<UiText>();
        for (const char* leaf : {"LeafL", "LeafR"}) {
            Entity& e = world.createEntity(leaf);
            auto& a = e.addComponent<Animator>();
            // Leaves start with the animator off, because its being switched on is how the tests
            // see the door open.
            a.setEnabled(false);
            auto& o = e.addComponent<NavMeshObstacle>();
            // The first leaf finds _doorAnimator empty and fills the first pair; by the second it
            // is set, so that leaf goes to the other pair.
            if (p._doorAnimator.empty()) {
                p._doorAnimator = &a;
                p._nav = &o;
            } else {
                p._doorAnimator1 = &a;
                p._nav1 = &o;
            }
        }
        return p;
    }
    // Takes the base class so that the door's panel and the safe's can both be typed on. Each
    // character is a press of its own, so a code of four digits reaches the comparison without
    // Enter().
    void type(KeypadPanel& p, const std::string& digits) {
        for (char d : digits) p.CodeFunction(std::string(1, d));
    }

    // The world holds the components the pointers below refer to, so they are good only as long as
    // it lives.
    World world;
    ButtonStatus* buttons = nullptr;
    HeardTeacher* teacher = nullptr;
    Stages* stages = nullptr;
    Hand* hand = nullptr;
};

TEST_F(CodeLocks, TheDoorCodeOpensBothLeavesAndCompletesTheStep) {
    PasscodeController& p = doorPanel();
    // Shown first, or the check that opening closes the keypad would pass with nothing done.
    p._lockUi->setActive(true);
    type(p, "4729");
    EXPECT_TRUE(p._doorAnimator->enabled());
    EXPECT_TRUE(p._doorAnimator1->enabled());
    EXPECT_FALSE(p._nav->carveOnlyStationary) << "the swinging leaves carve while they move";
    EXPECT_FALSE(p._nav1->carveOnlyStationary);
    EXPECT_FALSE(p._lockUi->activeSelf()) << "the keypad closes";
    EXPECT_FALSE(p._lockObject->activeSelf());
    EXPECT_FALSE(p._lockObject1->activeSelf());
    EXPECT_FALSE(stages->hintStage(1));
    EXPECT_TRUE(stages->hintStage(2));
    EXPECT_EQ(eventNames(world), std::vector<std::string>{"real_quest_2"});
    EXPECT_EQ(teacher->noises, 0);
    EXPECT_EQ(p.Nr, "");
}

// The entry is compared as text after the fourth press, whatever the keys
// appended; Enter() from a key of the level compares what is there so far.
TEST_F(CodeLocks, TheEntryIsComparedAsTextAndAWrongOneIsHeardAndClearedAfterASecond) {
    // Each entry of keys is one press, whatever its length. "47", "2", "9" and "" spell 4729 in
    // four presses and open the door, while "4", "7", "2" and "99" make 47299, which must fail
    // although it begins with the code.
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        bool pressEnter;
        bool opens;
    };
    for (const Case& c : {Case{"the code", {"4", "7", "2", "9"}, false, true},
                          Case{"keys of other lengths that spell it", {"47", "2", "9", ""}, false, true},
                          Case{"four wrong digits", {"1", "2", "3", "4"}, false, false},
                          Case{"the code's first digits, then Enter", {"4", "7", "2"}, true, false},
                          Case{"the code with one digit too many", {"4", "7", "2", "99"}, false, false}}) {
        SCOPED_TRACE(c.what);
        PasscodeController& p = doorPanel();
        // The stages and the teacher are shared by all rounds, so the stage is set again and the
        // noise count put back to 0 before any key is pressed.
        stages->flags[1] = true;
        world.frame();
        teacher->noises = 0;
        for (const auto& k : c.keys) p.CodeFunction(k);
        if (c.pressEnter) p.Enter();
        EXPECT_EQ(p._doorAnimator->enabled(), c.opens);
        EXPECT_EQ(stages->hintStage(2), c.opens);
        if (!c.opens) {
            EXPECT_EQ(teacher->noises, 1);
            EXPECT_EQ(teacher->state, "walk");
            EXPECT_EQ(teacher->heardAt, (Vec3{3, 0, -4})) << "she is sent to the panel";
            EXPECT_TRUE(p._pimpRed->activeSelf());
            // After four presses the comparison is over and a further key must not cause a second
            // noise. The Enter case has made only three presses, so another key there would be the
            // fourth, the one that starts a comparison.
            if (c.keys.size() >= 4) {
                p.CodeFunction("5");  // pressed while the light is on: only lengthens the entry
                EXPECT_EQ(teacher->noises, 1);
            }
            // 54 frames and then 12 more put the two checks at 0.9 s and 1.1 s, on either side of
            // the one second the light stays on. The extra key pressed meanwhile must be cleared
            // with the rest.
            seconds(0.9);
            EXPECT_TRUE(p._pimpRed->activeSelf());
            seconds(0.2);
            EXPECT_FALSE(p._pimpRed->activeSelf());
            EXPECT_EQ(p.Nr, "");
            EXPECT_EQ(p.NrIndex, 0);
            EXPECT_EQ(p.UiText->text, "");
        }
        stages->flags = {};
        // Only the panel is removed, and the frame after it lets that take effect before the next
        // one is built. The lamp, keypad and leaves of this round stay in the world, and the next
        // panel points to new ones.
        world.destroy(p.entity());
        world.frame();
    }
}

TEST_F(CodeLocks, TheDoorPanelArmsForTheObjectNamedPlayerAndTheKeypadStaysUpUntilClosed) {
    PasscodeController& p = doorPanel();
    Entity& impostor = world.createEntity("decoy");
    impostor.setTag("Player");
    auto& decoy = impostor.addComponent<BoxCollider>();
    Entity& player = world.createEntity("player");
    player.setTag("Player");
    auto& body = player.addComponent<BoxCollider>();

    // The trigger callbacks are called by hand, so no collider has to move or overlap. Both
    // objects carry the same tag and differ only in name.
    p.onTriggerEnter(decoy);
    EXPECT_FALSE(p.chek) << "a collider tagged Player on another object does not arm it";
    p.onTriggerEnter(body);
    EXPECT_TRUE(p.chek);
    EXPECT_TRUE(p._buttonEnter->activeSelf());

    ButtonStatus::buttonStatus = true;  // any interaction press, a look-at door's included
    world.frame();
    EXPECT_TRUE(p._lockUi->activeSelf());

    p.onTriggerExit(body);
    EXPECT_FALSE(p.chek);
    EXPECT_FALSE(p._buttonEnter->activeSelf());
    EXPECT_FALSE(ButtonStatus::buttonStatus);
    // Gives the panel a frame to react after the exit. The press flag is already false, so the
    // keypad is up because nothing closed it and not because it was opened again.
    world.frame();
    EXPECT_TRUE(p._lockUi->activeSelf()) << "leaving does not close the keypad";
    p.Close();
    EXPECT_FALSE(p._lockUi->activeSelf());
}

// Adds a safe with three uncut wires at stage 12. The pliers and the card are separate QuestItem
// components, so a test can grant one without the other by setting its flag.
class Safe : public CodeLocks {
protected:
    Safe() {
        Entity& body = world.createEntity("Safe");
        safe = &body.addComponent<OpeningSafe>();
        safe->hintSystem = stages;
        safe->_player = hand;
        safe->_buttonStatus = buttons;
        for (int i = 0; i < 3; ++i) safe->_wires.push_back(&shown(("Wire" + std::to_string(i)).c_str(), true));
        Entity& door = world.createEntity("SafeDoor");
        world.beginBatch();  // the animator reads its controller when it awakens
        auto& lid = door.addComponent<Animator>();
        // The smallest controller that has the Opened parameter: one state with an empty clip. The
        // tests read the parameter and do not depend on any door movement.
        lid.controller = nlohmann::json::parse(R"({"parameters": {"Opened": "bool"}, "entry": "Closed",
            "clips": {"still": {"tracks": []}}, "states": [{"name": "Closed", "clip": "still"}]})");
        world.endBatch();
        safe->_door = &lid;
        safe->_doorBox = &door.addComponent<BoxCollider>();
        safe->_questBox = &body.addComponent<BoxCollider>();
        safe->_buttonEnter = &shown("Use", true);
        safe->_textHint = &shown("HintText");
        // Sits on the hint object, which opening the safe removes, so label may be read only
        // before that.
        label = &safe->_textHint->addComponent<UiText>();
        safe->_textHint1 = &shown("HintText1");
        safe->_keyObject = &shown("Pliers", true);
        safe->_notepad = &shown("Diary", true);
        safe->_save = &world.createEntity("SaveManager").addComponent<SaveManager>();
        // The tests compare the hints with their English wording.
        safe->_save->English = true;
        pliers = &world.createEntity("PliersItem").addComponent<QuestItem>();
        card = &world.createEntity("CardItem").addComponent<QuestItem>();
        safe->_questItem = pliers;
        safe->_questItem1 = card;
        stages->flags = {};
        stages->flags[12] = true;
        world.frame();
    }
    // Sets the press flag directly and runs the frame that handles it, so a timer started by the
    // press is counted from that frame.
    void press() {
        buttons->chekQuest = true;
        world.frame();
    }
    int wiresLeft() const {
        int n = 0;
        // An active wire adds 1 and a cut one 0.
        for (const auto& w : safe->_wires) n += w->activeSelf();
        return n;
    }

    OpeningSafe* safe = nullptr;
    UiText* label = nullptr;
    QuestItem* pliers = nullptr;
    QuestItem* card = nullptr;
};

TEST_F(Safe, ThePliersCutTheWiresOneEveryHalfSecondFromAnywhere) {
    pliers->UsePliersItem = true;  // held, the player nowhere near the safe
    press();
    EXPECT_TRUE(safe->pilars);
    EXPECT_EQ(hand->drops, 1);
    EXPECT_FALSE(hand->pickUp);
    EXPECT_FALSE(safe->_keyObject->activeSelf()) << "the pliers vanish from the hand";
    EXPECT_FALSE(buttons->chekQuest);
    EXPECT_TRUE(stages->hintStage(13));
    EXPECT_FALSE(stages->hintStage(12));
    EXPECT_EQ(wiresLeft(), 2) << "the first wire goes at once";
    // With three wires the cuts fall at 0, 0.5 and 1 s after the press, leaving 2, 1 and 0.
    seconds(0.5);
    EXPECT_EQ(wiresLeft(), 1);
    seconds(0.5);
    EXPECT_EQ(wiresLeft(), 0);
    EXPECT_FALSE(safe->_textHint->activeSelf()) << "no hint with the pliers in hand";
}

TEST_F(Safe, WithoutTheCardTheHintAsksForItAndWithItTheSafeOpensAfterAThirdOfASecond) {
    pliers->UsePliersItem = true;
    press();
    // The last wire goes 1 s after the press, so the cutting is over before the safe is pressed
    // again.
    seconds(1.5);
    safe->ChekHint = true;  // the player stands at the safe
    press();
    EXPECT_TRUE(safe->_textHint->activeSelf());
    EXPECT_EQ(label->text, "Need a blue key card");
    // Lets the hint run out, so the press with the card does not meet one still showing.
    seconds(2.1);
    EXPECT_FALSE(safe->_textHint->activeSelf());

    card->BlueCart = true;
    press();
    EXPECT_TRUE(safe->ChekOpen);
    EXPECT_FALSE(safe->_questBox->enabled());
    EXPECT_FALSE(safe->_doorBox->enabled());
    EXPECT_FALSE(safe->_door->GetBool("Opened"));
    EXPECT_TRUE(buttons->chekQuest) << "the press stays armed: taking the diary clears it";
    // 15 frames, then 6 more, make 0.25 s and 0.35 s. The door is due after a third of a second,
    // which is 20 frames, and so lies between the two checks.
    seconds(0.25);
    EXPECT_FALSE(safe->_door->GetBool("Opened"));
    seconds(0.1);
    EXPECT_TRUE(safe->_door->GetBool("Opened"));
    EXPECT_EQ(safe->_notepad->layer(), 7) << "the diary can be taken";
    EXPECT_EQ(eventNames(world), std::vector<std::string>{"real_quest_14"});
    EXPECT_TRUE(safe->_textHint.empty() && safe->_textHint1.empty()) << "both hint texts are removed";
    // The single drop is that of the pliers on the first press; opening with the card must not add
    // another.
    EXPECT_EQ(hand->drops, 1) << "the card stays in the hand";
}

TEST_F(Safe, AHintWaitingWhenTheSafeOpensLeavesTheRemovedTextAlone) {
    safe->ChekHint = true;
    press();
    EXPECT_EQ(label->text, "Need pliers");
    // Called while the hint routine is still waiting, so the text it would hide is gone when it
    // wakes. label has been read before this for the same reason.
    safe->OpenSafe();
    seconds(2.5);
    EXPECT_TRUE(safe->_textHint.empty());
    EXPECT_FALSE(buttons->chekQuest) << "the routine still clears the press when its time is up";
}

TEST_F(Safe, TheSafeKeypadOpensItWiredOrNotAndAWrongCodeIsNotHeard) {
    Entity& e = world.createEntity("SafePanel");
    auto& p = e.addComponent<PasscodeSeifController>();
    p.Code = "0815";
    p._openingSafe = safe;
    p._pimpRed = &shown("SafeRed");
    p._lockUi = &shown("SafeKeypad", true);
    type(p, "1111");
    EXPECT_TRUE(p._pimpRed->activeSelf());
    EXPECT_EQ(teacher->noises, 0);
    // Waits for the wrong entry to be cleared, or the next digits would be added to 1111.
    seconds(1.1);
    type(p, "0815");
    EXPECT_TRUE(safe->ChekOpen) << "the wires were never cut";
    EXPECT_FALSE(p._lockUi->activeSelf());
    // 24 frames, past the 20 the door takes, so the keypad leads to the same delayed opening as
    // the card.
    seconds(0.4);
    EXPECT_TRUE(safe->_door->GetBool("Opened"));
}

}  // namespace
