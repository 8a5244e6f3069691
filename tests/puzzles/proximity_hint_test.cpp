// The proximity hint routine on a bare world: a component that starts one in
// every frame its flags allow, as the puzzles' per-frame checks do.
#include <gtest/gtest.h>

#include "platform/audio/register.h"
#include "platform/ui/ui_elements.h"
#include "interfaces/proximity_hint.h"

using namespace ah;

namespace {

// Each test presses the quest button, steps the world by hand, then reads the hint text, the flags
// and the routine scheduler to see what the routine did. The fixture builds the world and a
// component that starts a hint from its update while both the press and ChekHint are set. The
// routine reports back through that component's own flags, so the tests look there for its end.
// ChekHint must be up before a press can show anything, so the fixture runs one frame before a
// test begins.
const HintLine kLine = {"en", "zh", "es", "fr", "pt", "ru", "de", "hi"};

struct Asker : Component {
    bool ChekHint = false;
    bool ChekQuest = false;
    Handle<Entity> _textHint;
    Handle<ButtonStatus> _buttonStatus;
    Handle<AudioSource> _play;
    Handle<SaveManager> _save;
    bool voiced = false;
    bool within = true;  // stands in for the stay handler
    int started = 0;

    // Runs ahead of update within a frame, so coming into reach can show a waiting press in that
    // same frame. Raising the flag at each fixed step also brings it back after a finished hint
    // has cleared it.
    void fixedUpdate() override {
        if (within) ChekHint = true;
    }
    void update() override {
        if (_buttonStatus->chekQuest && ChekHint) {
            ++started;
            // The target is a local, but the routine goes on after this call and changes ChekHint
            // and ChekQuest on the component itself, so the component is passed as the owner whose
            // removal ends the routine.
            HintTarget t{ChekHint, ChekQuest, _textHint, _buttonStatus};
            startRoutine(*this, voiced ? voicedProximityHint(t, _play, _save, kLine) : proximityHint(t));
        }
    }
};

class ProximityHint : public ::testing::Test {
protected:
    ProximityHint() {
        AudioSystemConfig c;
        c.server.backend = AudioBackend::Null;
        c.assetRoot = std::filesystem::path(AH_SOURCE_DIR) / "assets";
        configureAudio(world, c);
        buttons = &world.createEntity("HUD").addComponent<ButtonStatus>();
        save = &world.createEntity("SaveManager").addComponent<SaveManager>();
        text = &world.createEntity("Hint");
        label = &text->addComponent<UiText>();
        label->text = "authored";
        text->setActive(false);
        Entity& cage = world.createEntity("Cage");
        // Inside the batch the source does not awaken yet, so the clip and playOnAwake = false are
        // in place when it does.
        world.beginBatch();
        sound = &cage.addComponent<AudioSource>();
        sound->clip = "sounds/item_drop_thud.wav";
        sound->playOnAwake = false;
        world.endBatch();
        asker = &cage.addComponent<Asker>();
        asker->_textHint = text;
        asker->_buttonStatus = buttons;
        asker->_play = sound;
        asker->_save = save;
        world.frame();  // started, inside reach
    }
    // Frames until the hint hides; -1 if it is still showing after `limit`.
    int framesShown(int limit = 400) {
        // The frame is run before the check, so the result counts the frame that hides the text:
        // 120 means 119 frames still showing and the 120th hidden.
        for (int f = 1; f <= limit; ++f) {
            world.frame();
            if (!text->activeSelf()) return f;
        }
        return -1;
    }

    World world;
    ButtonStatus* buttons = nullptr;
    SaveManager* save = nullptr;
    Entity* text = nullptr;
    UiText* label = nullptr;
    AudioSource* sound = nullptr;
    Asker* asker = nullptr;
};

}  // namespace

TEST_F(ProximityHint, ShowsForTwoSecondsOnceThenClearsThePressAndShowsAgainOnTheNext) {
    buttons->OnButtonQuestClick();
    world.frame();
    ASSERT_TRUE(text->activeSelf()) << "shown in the frame of the press";
    EXPECT_TRUE(asker->ChekQuest);
    // Started at frame time t; hidden in the first frame at t + 2 (120 frames at 60 fps).
    EXPECT_EQ(framesShown(), 120);
    EXPECT_FALSE(buttons->chekQuest);
    EXPECT_FALSE(asker->ChekQuest);
    EXPECT_GT(asker->started, 100) << "one started every frame, all but the first ended at once";
    EXPECT_EQ(routineScheduler(world).activeCount(), 0u);
    // ChekHint comes back with the next stay; nothing shows without a press.
    world.runFrames(10);
    EXPECT_TRUE(asker->ChekHint);
    EXPECT_FALSE(text->activeSelf());
    buttons->OnButtonQuestClick();
    world.frame();
    EXPECT_TRUE(text->activeSelf());
    EXPECT_EQ(framesShown(), 120);
}

TEST_F(ProximityHint, APressOutOfReachWaitsAndShowsWhenThePlayerComesIntoReach) {
    asker->within = false;
    // The fixture's first frame already raised ChekHint, so turning off `within` alone would leave
    // it standing and the press would show at once.
    asker->ChekHint = false;
    buttons->OnButtonQuestClick();
    world.runFrames(30);
    EXPECT_FALSE(text->activeSelf());
    asker->within = true;
    world.frame();
    EXPECT_TRUE(text->activeSelf());
}

TEST_F(ProximityHint, ATextRemovedWhileItWaitsIsLeftAloneAndTheFlagsStillClear) {
    buttons->OnButtonQuestClick();
    world.frame();
    ASSERT_TRUE(text->activeSelf());
    world.runFrames(30);
    world.destroy(*text);
    world.frame();
    // From here on only the handle may be asked about the text; the fixture's raw pointer names a
    // destroyed entity.
    ASSERT_TRUE(asker->_textHint.empty());
    // With the 30 frames and the single one above this makes 131 since the press, past the 120 at
    // which the flags clear.
    world.runFrames(100);
    EXPECT_FALSE(buttons->chekQuest);
    EXPECT_FALSE(asker->ChekQuest);
    EXPECT_EQ(routineScheduler(world).activeCount(), 0u);
    // A press with the text gone goes through the steps without it.
    buttons->OnButtonQuestClick();
    world.frame();
    EXPECT_TRUE(asker->ChekQuest);
    world.runFrames(121);
    EXPECT_FALSE(asker->ChekQuest);
    EXPECT_FALSE(buttons->chekQuest);
}

TEST_F(ProximityHint, VoicedFormPlaysTheSoundAndWritesTheLastSetLanguageInTestOrder) {
    asker->voiced = true;
    struct Case {
        std::vector<bool SaveManager::*> flags;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {{&SaveManager::English}, "en"},
        {{&SaveManager::Hindi}, "hi"},
        {{&SaveManager::French}, "fr"},
        {{&SaveManager::English, &SaveManager::Russian}, "ru"},
        {{&SaveManager::Hindi, &SaveManager::German}, "hi"},  // Hindi is tested last
        {{}, "authored"},                                     // none set: the text keeps what it had
    };
    for (const Case& c : cases) {
        // The cases share one SaveManager, so a language left set by the case before could win
        // over this one's.
        for (bool SaveManager::*f : {&SaveManager::English, &SaveManager::Chinese, &SaveManager::Spanish,
                                      &SaveManager::French, &SaveManager::Portuguese, &SaveManager::Russian,
                                      &SaveManager::German, &SaveManager::Hindi})
            save->*f = false;
        for (auto f : c.flags) save->*f = true;
        label->text = "authored";
        // Silences the previous case's sound, so isPlaying below answers for this press.
        sound->Stop();
        while (!asker->ChekHint) world.frame();  // the next stay, after the last hint cleared it
        buttons->OnButtonQuestClick();
        world.frame();
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(label->text, c.expected);
        EXPECT_TRUE(sound->isPlaying());
        EXPECT_TRUE(text->activeSelf());
        EXPECT_EQ(framesShown(), 120);
    }
}

TEST_F(ProximityHint, AnOwnerRemovedMidHintEndsItsRoutineWithoutTouchingAnything) {
    buttons->OnButtonQuestClick();
    world.frame();
    world.destroy(asker->entity());
    // 200 frames is well past the 120 a hint lasts, so a routine that had survived would have
    // hidden the text by now.
    world.runFrames(200);
    EXPECT_EQ(routineScheduler(world).activeCount(), 0u);
    EXPECT_TRUE(text->activeSelf()) << "the routine ended with its owner, before it could hide the text";
    EXPECT_TRUE(buttons->chekQuest);
}
