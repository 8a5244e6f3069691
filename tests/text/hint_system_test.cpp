// The hint stages as the puzzles reach them, and the panel's tables.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "interfaces/hint_stages.h"
#include "platform/core/world.h"
#include "platform/fields/field.h"
#include "platform/services/analytics.h"
#include "app/game.h"
#include "platform/ui/text_table.h"
#include "text/hint_system.h"
#include "text/new_hint_systeam.h"

using namespace ah;

namespace {
// The components read their lines from the tables under the source root.
const bool kTextRoot = [] {
    // Runs while this file's globals are initialised, ahead of the tests that read the tables.
    setTextAssetRoot(AH_SOURCE_DIR);
    return true;
}();
}  // namespace

namespace {

// Starts from a known state: a full-length array with only stage 0 set. The world owns the
// component, so the reference is good only as long as `w` lives.
HintSystem& makeHints(World& w) {
    auto& h = w.createEntity("Hints").addComponent<HintSystem>();
    h.chekHint.assign(IHintStages::kStages, false);
    h.chekHint[0] = true;
    return h;
}

// Names come in the order they were logged, so a test can compare the whole sequence and catch an
// extra event as well as a missing one.
std::vector<std::string> eventNames(World& w) {
    std::vector<std::string> out;
    for (const auto& e : analytics(w).local()->events()) out.push_back(e.name);
    return out;
}

}  // namespace

TEST(HintStages, APuzzleReachesThePanelThroughAReferenceAndMovesTheStageOn) {
    World w;
    registerAllComponents();  // the resolver finds "#HintSystem" by its registered name
    HintSystem& h = makeHints(w);
    // The field a puzzle declares, resolved from the level's text.
    Handle<IHintStages> stages;
    // The field is bound to `stages`, so a successful write fills that handle: the text before #
    // names the entity, the text after it the component.
    ValueField<Handle<IHintStages>> field("hintSystem", stages);
    WorldRefResolver resolver(w);
    std::string err;
    ASSERT_TRUE(field.write("@Hints#HintSystem", &resolver, err)) << err;
    // The cast makes both sides interface pointers; the interface part of the component need not
    // share the component's own address.
    ASSERT_EQ(stages.get(), static_cast<IHintStages*>(&h));

    stages->advanceHintStage(0, 1);
    EXPECT_EQ(h.currentStage(), 1);
    EXPECT_FALSE(stages->hintStage(0));
    EXPECT_TRUE(stages->hintStage(1));
    // The card door's rule: stage 2 only unless stage 3 is already set.
    stages->setHintStage(3, true);
    stages->setHintStage(1, false);
    // Stage 3 is set, so stage 2 is left alone. Had it been set, currentStage() would give 2, the
    // lower index, instead of 3.
    if (!stages->hintStage(3)) stages->setHintStage(2, true);
    EXPECT_EQ(h.currentStage(), 3);
}

TEST(HintStages, OutOfRangeStagesAreIgnoredAndAShortArrayGrows) {
    World w;
    HintSystem& h = makeHints(w);
    h.setHintStage(-1, true);
    h.setHintStage(IHintStages::kStages, true);
    EXPECT_EQ(h.chekHint.size(), size_t(IHintStages::kStages));
    EXPECT_FALSE(h.hintStage(-1));
    EXPECT_FALSE(h.hintStage(99));

    // Three entries cover indices 0 to 2, so advancing to 9 writes past the end and has to grow
    // the array to its full length first.
    h.chekHint.assign(3, false);
    h.advanceHintStage(2, 9);
    EXPECT_EQ(h.chekHint.size(), size_t(IHintStages::kStages));
    EXPECT_EQ(h.currentStage(), 9);
}

TEST(HintStages, TheFirstSetEntryIsTheStageAndNoneSetOpensNothing) {
    World w;
    HintSystem& h = makeHints(w);
    // makeHints sets stage 0, which would win over both stages set below.
    h.setHintStage(0, false);
    h.setHintStage(5, true);
    // Set after 5 but still the current stage: position in the array decides, not the order of the
    // calls.
    h.setHintStage(2, true);
    EXPECT_EQ(h.currentStage(), 2);
    h.OpenHint();
    h.setHintStage(2, false);
    h.setHintStage(5, false);
    EXPECT_EQ(h.currentStage(), -1);
    h.OpenHint();  // no panel, no stage event, and nothing touched
    // The first OpenHint, at stage 2, logs "hint_activated" and "quest_3"; the second, with no
    // stage set, adds only "hint_activated".
    EXPECT_EQ(eventNames(w), (std::vector<std::string>{"hint_activated", "quest_3", "hint_activated"}));
}

TEST(HintSystemTables, EveryLanguageHasEveryTextAndFrenchShowsTheEnglishParagraphs) {
    const size_t french = 4;
    for (size_t l = 0; l < 8; ++l) {
        for (size_t i = 0; i < HintSystem::kLabels; ++i) EXPECT_NE(HintSystem::label(i, l), "") << i << " " << l;
        for (size_t s = 0; s < HintSystem::kParagraphs; ++s) {
            EXPECT_NE(HintSystem::paragraph(s, l), "") << s << " " << l;
            // Column 0 is the English text the others are compared with, and French repeats it on
            // purpose, so neither can be held to differ from it.
            if (l != 0 && l != french) {
                EXPECT_NE(HintSystem::paragraph(s, l), HintSystem::paragraph(s, 0)) << "untranslated " << s << " " << l;
            }
        }
    }
    for (size_t s = 0; s < HintSystem::kParagraphs; ++s)
        EXPECT_EQ(HintSystem::paragraph(s, french), HintSystem::paragraph(s, 0));
    // Only the paragraphs fall back to English; the labels do have French text.
    EXPECT_EQ(HintSystem::label(1, french), "Musique");
    // Stage 5, as given: Spanish and Hindi columns sit where the record puts them.
    EXPECT_EQ(HintSystem::paragraph(5, 3), "¡Para abrir esta puerta al gimnasio, necesitas un poderoso MARTILLO!");
    EXPECT_EQ(HintSystem::paragraph(5, 5), "Para abrir esta porta da academia, você precisa de um poderoso HAMMER!");
    EXPECT_EQ(HintSystem::paragraph(5, 7),
                 "Um diese Tür zum Fitnessstudio zu öffnen, benötigen Sie einen leistungsstarken HAMMER!");
}

namespace {

// The world is a member, so it lives as long as the pointers into it. An entry of `bubble` dangles
// once its entity is destroyed; check the component's handle from then on.
struct Bubbles {
    World w;
    NewHintSysteam* d = nullptr;
    std::array<Entity*, 5> bubble{};
    Bubbles() {
        Entity& root = w.createEntity("Hints");
        d = &root.addComponent<NewHintSysteam>();
        // Indices run one behind the field names: bubble[1] is _hint2 and bubble[3] is _hint4.
        Handle<Entity>* slots[] = {&d->_hint1, &d->_hint2, &d->_hint3, &d->_hint4, &d->_hint5};
        for (int i = 0; i < 5; ++i) {
            bubble[i] = &w.createEntity("Bubble" + std::to_string(i + 1));
            // Inactive and at scale 0, so a bubble that turns active or grows does so through the
            // component's doing.
            bubble[i]->setActive(false);
            bubble[i]->transform().setLocalScale({0, 0, 0});
            *slots[i] = bubble[i];
        }
    }
    // Adding 0.5 rounds to the nearest frame, so a product just under a whole number loses none:
    // 0.1 s is 6 frames, 360 s is 21600.
    void run(double seconds) {
        for (int n = int(seconds * 60 + 0.5); n > 0; --n) w.frame(1.0f / 60);
    }
};

}  // namespace

TEST(DialogueHints, ARemindersClosedOrDestroyedBeforeItGrowsStaysOutOfSight) {
    Bubbles b;
    // A few frames pass first, so the component has started before it is called.
    b.run(0.1);
    b.d->OpenThree();
    b.run(10);
    b.d->CloseFoo();
    b.d->DestroyFive();
    b.run(1);
    EXPECT_FALSE(b.bubble[3]->activeSelf());
    // The handle is asked rather than bubble[4], whose entity is gone by now.
    EXPECT_TRUE(b.d->_hint5.empty());
    b.run(360);  // both grows come and go without showing anything or touching the gone bubble
    EXPECT_FALSE(b.bubble[3]->activeSelf());
    EXPECT_TRUE(b.d->_hint5.empty());
}

TEST(DialogueHints, ClosingTheFirstTaskBeforeItGrowsKeepsItClosed) {
    Bubbles b;
    b.run(0.1);
    b.d->OpenFirst();
    b.run(8);  // bubble 2 waits at scale 0 until 9.5 s
    ASSERT_TRUE(b.bubble[1]->activeSelf());
    b.d->CloseTwo();
    // Together with the 8 s above this reaches 12 s after OpenFirst, well past the 9.5 s at which
    // the bubble would have grown.
    b.run(4);
    EXPECT_FALSE(b.bubble[1]->activeSelf());
    EXPECT_FALSE(b.bubble[0]->activeSelf());
}

TEST(DialogueHintsTables, EveryLineExistsInEveryLanguage) {
    // Languages start at 1 because column 0 is what each translation is compared with.
    for (size_t s = 0; s < NewHintSysteam::kLines; ++s)
        for (size_t l = 1; l < 8; ++l) {
            EXPECT_NE(NewHintSysteam::line(s, l), "") << s << " " << l;
            EXPECT_NE(NewHintSysteam::line(s, l), NewHintSysteam::line(s, 0)) << "untranslated " << s << " " << l;
        }
    // Unlike the hint paragraphs, these lines have a French text of their own.
    EXPECT_EQ(NewHintSysteam::line(1, 4), "C'est dans le coffre-fort de l'école !");
    EXPECT_EQ(NewHintSysteam::line(1, 1), "就在学校的保险柜里！");
}
