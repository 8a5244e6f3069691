// Items in the hand on a real world: the item ray, the highlight and the
// name, the pick-up and drop paths with their sounds and flags, the button
// flags as readers see them, and the item kinds.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/audio/audio_components.h"
#include "enemies/monster_system.h"
#include "platform/core/world.h"
#include "platform/nav/nav_components.h"
#include "platform/physics/physics_components.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_elements.h"
#include "interfaces/button_status.h"
#include "player/highlight.h"
#include "player/items/food.h"
#include "player/items/pickable_item.h"
#include "player/items/pickalbe_object.h"
#include "interfaces/quest_item.h"
#include "player/player.h"
#include "state/save_manager.h"

namespace ah {
namespace {

// Layer numbers, not masks: they are shifted into bits where the player is wired up, giving 128
// for items and 256 for blockers.
constexpr int kItemLayer = 7;
constexpr int kBlockLayer = 8;

void expectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Selects the components item() adds. NoBody is an Object without a Rigidbody, Food carries both
// PickalbeObject and Food, and NotPickable has a collider and a highlight but no pickable
// component.
enum class Kind { Object, Item, NoBody, Food, NotPickable };

// The player stands at the origin looking along +Z, eye at 1.7. Items are
// placed on the eye line (or beside it) in front of the camera.
struct Hand : ::testing::Test {
    // The world owns every entity and component here; the pointers below are borrowed and end with
    // it.
    World world;
    Player* player = nullptr;
    ButtonStatus* buttons = nullptr;
    SaveManager* save = nullptr;
    CharacterController* controller = nullptr;
    Entity* camera = nullptr;
    Entity* anchor = nullptr;
    Entity* pickButton = nullptr;
    Entity* dropButton = nullptr;
    Entity* circle = nullptr;
    UiText* name = nullptr;
    AudioSource* drop1 = nullptr;
    AudioSource* drop2 = nullptr;
    QuestItem* flags = nullptr;  // the flag holder every quest item here sets
    MonsterSystem* teacher = nullptr;  // switched off: only its state and agent are watched
    NavMeshAgent* agent = nullptr;

    void SetUp() override {
        // These two flags are static and outlive a world, so a value left by an earlier test in
        // the same process would leak into this one.
        ButtonStatus::buttonStatus = false;
        ButtonStatus::buttonStatusHiding = false;
        AudioSystemConfig audioConfig;
        audioConfig.assetRoot = std::filesystem::path(AH_SOURCE_DIR) / "assets";
        configureAudio(world, audioConfig);

        Entity& floor = world.createEntity("Floor");
        // The box is 1 high and centred at -0.5, so its top lies at y 0, the height the teacher's
        // destination is checked against.
        floor.transform().setPosition({0, -0.5f, 0});
        floor.addComponent<BoxCollider>().size = {40, 1, 40};
        floor.setStatic(true);
        Entity& t = world.createEntity("Teacher");
        t.transform().setPosition({10, 0, 10});
        agent = &t.addComponent<NavMeshAgent>();
        teacher = &t.addComponent<MonsterSystem>();
        // With the component disabled its own logic does not run, so a change from "idles" to
        // "walk" must come from the player's drop.
        teacher->setEnabled(false);
        teacher->state = "idles";

        world.beginBatch();
        Entity& hud = world.createEntity("HUD");
        pickButton = &world.createEntity("PickUp", &hud);
        dropButton = &world.createEntity("Drop", &hud);
        circle = &world.createEntity("Circle", &hud);
        name = &world.createEntity("ItemName", &hud).addComponent<UiText>();
        buttons = &hud.addComponent<ButtonStatus>();
        save = &world.createEntity("SaveManager").addComponent<SaveManager>();
        flags = &world.createEntity("Quest").addComponent<QuestItem>();

        Entity& p = world.createEntity("player");
        p.setTag("Player");
        // The body's origin is at 1 and the camera sits 0.7 above it, which gives the eye height
        // of 1.7 that the tests use for their items.
        p.transform().setPosition({0, 1, 0});
        controller = &p.addComponent<CharacterController>();
        camera = &world.createEntity("Camera", &p);
        camera->transform().setLocalPosition({0, 0.7f, 0});
        anchor = &world.createEntity("Hand", camera);
        anchor->transform().setLocalPosition({0.35f, -0.3f, 0.6f});
        player = &p.addComponent<Player>();
        auto sound = [&](const char* n, const char* clip) {
            auto& s = world.createEntity(n, &p).addComponent<AudioSource>();
            s.clip = clip;
            // Must stay off, since the drop tests take isPlaying as proof that the drop started
            // the sound.
            s.playOnAwake = false;
            return &s;
        };
        drop1 = sound("Drop1", "sounds/item_drop_clatter.wav");
        drop2 = sound("Drop2", "sounds/item_drop_thud.wav");
        world.endBatch();

        player->PlayerCamera = camera;
        player->_buttonStatus = buttons;
        player->_save = save;
        player->pickUpUI = pickButton;
        player->inDropItem = dropButton;
        player->CircleUi = circle;
        player->_textItem = name;
        player->dropAudio1 = drop1;
        player->dropAudio = drop2;
        // The two fields are easy to swap: pickableLayerMask selects the items the ray can find,
        // while pickableLayer selects what suspends item handling when it stands in front.
        player->pickableLayerMask = 1 << kItemLayer;
        player->pickableLayer = 1 << kBlockLayer;
        // Three references share one QuestItem, so a flag set through any of them on pick-up or
        // cleared on a drop can be read in one place.
        player->_key = flags;
        player->_ball = flags;
        player->pillers = flags;
        player->_monsterSystem = teacher;
        // The list must have 22 entries, the length checkLevel asks for. They all point to the
        // same anchor, so an item lands in the same hand whichever slot it uses.
        for (int i = 0; i < 22; ++i) player->pickUpParent.emplace_back(anchor);
        // Starting hidden means that an active element later in a test was switched on by the
        // player.
        for (Entity* e : {pickButton, dropButton, circle, &name->entity()}) e->setActive(false);
    }

    // A 0.3 box item lying (kinematic) at `at`, glowing through one renderer;
    // a quest item calls `setter` on the shared flag holder when used.
    Entity& item(const char* n, const char* tag, Vec3 at, Kind kind = Kind::Object, const char* setter = nullptr) {
        world.beginBatch();
        Entity& e = world.createEntity(n);
        e.setTag(tag);
        e.setLayer(kItemLayer);
        // Items start static so that a test can see the flag cleared once the item has been looked
        // at.
        e.setStatic(true);
        e.transform().setPosition(at);
        e.addComponent<BoxCollider>().size = {0.3f, 0.3f, 0.3f};
        // Kinematic bodies are not moved by gravity, so the item hangs at eye height until a drop
        // releases it.
        if (kind != Kind::NoBody) e.addComponent<Rigidbody>().isKinematic = true;
        auto& r = e.addComponent<MeshRenderer>();
        e.addComponent<Highlight>().renderers.emplace_back(&r);
        switch (kind) {
            case Kind::Item: e.addComponent<PickableItem>(); break;
            case Kind::Food: e.addComponent<PickalbeObject>(); e.addComponent<Food>(); break;
            case Kind::NotPickable: break;
            default: e.addComponent<PickalbeObject>(); break;
        }
        if (setter) {
            // The item gets its own QuestItem whose OnUse calls the named method on the shared
            // holder. The item's own flags stay untouched; tests read the result from flags.
            auto& q = e.addComponent<QuestItem>();
            EventCall call;
            call.entity = &flags->entity();
            call.component = flags;
            call.method = setter;
            q.OnUse.calls.push_back(call);
        }
        world.endBatch();
        return e;
    }
    Entity& blocker(Vec3 at) {
        Entity& e = world.createEntity("Door");
        e.setLayer(kBlockLayer);
        e.transform().setPosition(at);
        // A thin panel: placed at z 1.5 it stands between the eye and an item at z 3 without
        // touching either.
        e.addComponent<BoxCollider>().size = {1, 1, 0.1f};
        return e;
    }

    // Turns the camera to look at a point (or along +X at nothing).
    void lookAt(Vec3 p) { camera->transform().lookAt(p); }
    // A negative pitch looks up, so the ray leaves 60 degrees above the horizon and misses the
    // floor as well as the items.
    void lookAway() { camera->transform().setRotation(Quat::euler({-60, 90, 0})); }

    // Reads the keyword from the renderer's material, so it sees what would be drawn and not a
    // flag kept by Highlight. The entity must have a MeshRenderer.
    static bool glowing(Entity& e) {
        return e.getComponent<MeshRenderer>()->material().isKeywordEnabled("_EMISSION");
    }
    bool holds(Entity& e) const { return player->inHandItem.get() == &e; }
};

// Follows one item through a whole cycle: seen, taken, carried, dropped and heard. Later steps
// build on the state left by earlier ones, so their order matters.
TEST_F(Hand, PickUpPutsTheItemAtItsAnchorAndSetsItsFlag_DropLetsItFallWithTwoSounds) {
    Entity& key = item("Key", "Key", {0, 1.7f, 3}, Kind::Object, "UseKeysItem");
    lookAt(key.transform().position());
    world.frame();
    EXPECT_TRUE(player->chek);
    EXPECT_EQ(player->count, 1);
    EXPECT_TRUE(glowing(key));
    EXPECT_TRUE(pickButton->activeSelf());
    EXPECT_TRUE(circle->activeSelf());
    EXPECT_TRUE(name->entity().activeSelf());
    EXPECT_EQ(name->text, "Yellow key");
    EXPECT_FALSE(key.isStatic());

    buttons->chekQuest = true;  // an armed use press is taken back by the pick-up
    buttons->OnButtonItemClick();
    world.frame();
    ASSERT_TRUE(holds(key));
    EXPECT_TRUE(player->pickUp);
    EXPECT_EQ(key.parent(), anchor);
    expectNear(key.transform().localPosition(), {});
    EXPECT_TRUE(flags->UseKeyItem);
    EXPECT_FALSE(buttons->chekItem);
    EXPECT_FALSE(buttons->chekQuest);
    EXPECT_TRUE(dropButton->activeSelf());
    EXPECT_FALSE(pickButton->activeSelf());
    EXPECT_FALSE(name->entity().activeSelf());
    EXPECT_FALSE(glowing(key));
    EXPECT_TRUE(key.getComponent<Rigidbody>()->isKinematic);

    // Carried, the item does not stop its carrier walking into it.
    const float z0 = player->transform().position().z;
    // The anchor is 0.6 ahead of the camera, so a held item whose collider still blocked its
    // carrier would cut this half-unit step short.
    controller->Move({0, 0, 0.5f});
    EXPECT_NEAR(player->transform().position().z - z0, 0.5f, 0.02f);

    world.runFrames(2);  // held a moment: the body no longer carries the steps into the hand
    // Taken before the drop, to show that leaving the anchor keeps the world position instead of
    // reading the old local zero as a world point.
    const Vec3 inHand = key.transform().position();
    buttons->OnButtonDropClick();
    world.frame();
    EXPECT_FALSE(player->inHandItem);
    EXPECT_FALSE(player->obhh);
    EXPECT_EQ(key.parent(), nullptr);
    expectNear(key.transform().position(), inHand);
    EXPECT_FALSE(key.getComponent<Rigidbody>()->isKinematic);
    EXPECT_FALSE(flags->UseKeyItem);
    EXPECT_FALSE(buttons->buttonItemStatus);
    EXPECT_FALSE(dropButton->activeSelf());
    EXPECT_EQ(teacher->state, "walk");
    EXPECT_TRUE(agent->hasPath());
    // The teacher is sent to the player's spot on the floor, so y is 0 and not the body's height.
    // The tolerance of 0.3 allows for an end point near that spot.
    expectNear(agent->destination(), {player->transform().position().x, 0, player->transform().position().z}, 0.3f);

    // dropAudio1 at once, dropAudio 0.5 s (30 frames) later.
    const uint64_t dropFrame = world.time().frameCount;
    // Zero stands for "not heard yet"; this works because the frame count is already above zero
    // here.
    uint64_t first = 0, second = 0;
    for (int i = 0; i < 60; ++i) {
        // Playing is tested before the next frame runs, so a sound started within the drop frame
        // is recorded with that frame's own number. The 60 frames cover the second sound's delay
        // of 30 with room to spare.
        if (!first && drop1->isPlaying()) first = world.time().frameCount;
        if (!second && drop2->isPlaying()) second = world.time().frameCount;
        world.frame();
    }
    EXPECT_EQ(first, dropFrame);
    EXPECT_EQ(second, dropFrame + 30);
    EXPECT_LT(key.transform().position().y, inHand.y - 0.5f);  // it fell from the hand
}

// The in-hand flags a drop clears and those it keeps.
TEST_F(Hand, DropClearsOnlyTheFlagsOfItemsThatLeaveTheHand) {
    Entity& rod = item("Rod", "FishingRod", {0, 1.7f, 3}, Kind::Object, "FishingRods");
    // None of these belongs to the rod. They are set by hand to show which flags a drop clears
    // whatever item is held.
    flags->UseBallItem = flags->UsePliersItem = flags->Key17 = flags->Apen = true;
    lookAt(rod.transform().position());
    // The press comes before any frame has seen the rod: a single frame finds the item and takes
    // it.
    buttons->OnButtonItemClick();
    world.frame();
    ASSERT_TRUE(holds(rod));
    EXPECT_TRUE(flags->FishingRod);
    // Drop is called directly, with pickUp cleared first, so that no button press or frame stands
    // between the call and the checks. FishingRod stays set although the rod is the item being
    // dropped.
    player->pickUp = false;
    player->Drop();
    EXPECT_TRUE(flags->FishingRod);
    EXPECT_TRUE(flags->Key17);
    EXPECT_TRUE(flags->Apen);
    EXPECT_FALSE(flags->UseBallItem);
    EXPECT_FALSE(flags->UsePliersItem);
}

// The name of the item in sight, in the set language.
TEST_F(Hand, NameShowsInTheSetLanguage) {
    // The flag is a pointer to a member, so one loop body can switch on a different language field
    // of the SaveManager for each row.
    struct Case {
        bool SaveManager::*flag;
        const char* key;
        const char* pliers;
    };
    // The texts are compared exactly, including the space at the end of the Russian word for
    // pliers.
    const Case cases[] = {
        {&SaveManager::English, "Yellow key", "Pliers"},
        {&SaveManager::Chinese, "黃鍵", "鉗子"},
        {&SaveManager::Spanish, "llave amarilla", "alicates"},
        {&SaveManager::French, "clé jaune", "pince"},
        {&SaveManager::Portuguese, "chave amarela", "alicate"},
        {&SaveManager::Russian, "Желтый ключ", "Плоскогубцы "},
        {&SaveManager::German, "gelber Schlüssel", "Zange"},
        {&SaveManager::Hindi, "पीली कुंजी", "प्लायर"},
    };
    Entity& key = item("Key", "Key", {-1, 1.7f, 3});
    Entity& pliers = item("Pliers", "Pliers", {1, 1.7f, 3});
    for (const Case& c : cases) {
        // The languages are separate booleans, so the one set by the previous row has to be
        // cleared or two would be set at once.
        save->English = save->Chinese = save->Hindi = save->Spanish = save->French = save->Portuguese =
            save->Russian = save->German = false;
        save->*c.flag = true;
        lookAt(key.transform().position());
        world.frame();
        EXPECT_EQ(name->text, c.key);
        lookAt(pliers.transform().position());
        world.frame();
        EXPECT_EQ(name->text, c.pliers);
    }
    // No flag set: the text is shown with what it had.
    save->Hindi = false;
    // Hindi was the last row and pliers its last item, so that word is still in the text. Hiding
    // the element first shows that looking at the key switches it on again without rewriting it.
    name->entity().setActive(false);
    lookAt(key.transform().position());
    world.frame();
    EXPECT_TRUE(name->entity().activeSelf());
    EXPECT_EQ(name->text, "प्लायर");
}

// The button flags as the readers see them, and the look rules around them.
struct FlagCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    std::function<void(Hand&)> run;
};

// Deriving from Hand gives each case a freshly built world, so presses and glowing items do not
// carry over from one case to the next.
struct ButtonFlags : Hand, ::testing::WithParamInterface<FlagCase> {};

const FlagCase kFlagCases[] = {
    {"PickUpPressWhileLookingAtNothingTakesTheNextItemLookedAt",
     [](Hand& t) {
         Entity& key = t.item("Key", "Key", {0, 1.7f, 3});
         // The press is made with nothing in view and outlasts ten frames; what uses it up is the
         // pick-up, not the passing of time.
         t.lookAway();
         t.buttons->OnButtonItemClick();
         t.world.runFrames(10);
         EXPECT_TRUE(t.buttons->chekItem);  // stays armed: nothing clears it by time
         EXPECT_FALSE(t.player->inHandItem);
         t.lookAt(key.transform().position());
         t.world.frame();
         EXPECT_TRUE(t.holds(key));
         EXPECT_FALSE(t.buttons->chekItem);
     }},
    {"SuspendingLayerHoldsBackAPendingPickUpForThatFrame",
     [](Hand& t) {
         Entity& key = t.item("Key", "Key", {0, 1.7f, 3});
         t.lookAt(key.transform().position());
         t.world.frame();
         EXPECT_TRUE(t.glowing(key));
         // The panel stands nearer than the item, so the frame skips item handling altogether: the
         // press is kept, and the glow and button stay as they were. Once it is switched off, the
         // kept press takes the key without a second click.
         Entity& door = t.blocker({0, 1.7f, 1.5f});
         t.buttons->OnButtonItemClick();
         t.world.frame();
         EXPECT_FALSE(t.player->inHandItem);
         EXPECT_TRUE(t.buttons->chekItem);
         EXPECT_TRUE(t.glowing(key));  // nothing is switched off either
         EXPECT_TRUE(t.pickButton->activeSelf());
         door.setActive(false);
         t.world.frame();
         EXPECT_TRUE(t.holds(key));
     }},
    {"TurningStraightFromOneItemToAnotherLeavesTheFirstGlowing",
     [](Hand& t) {
         // No frame without an item lies between the two looks, so the glow of the first is never
         // switched off. Looking away later clears just the item seen last: B goes dark while A
         // keeps glowing.
         Entity& a = t.item("A", "Key", {-1, 1.7f, 3});
         Entity& b = t.item("B", "Ball", {1, 1.7f, 3});
         t.lookAt(a.transform().position());
         t.world.frame();
         t.lookAt(b.transform().position());
         t.world.frame();
         EXPECT_TRUE(t.glowing(a));
         EXPECT_TRUE(t.glowing(b));
         t.lookAway();
         t.world.frame();
         EXPECT_TRUE(t.glowing(a));
         EXPECT_FALSE(t.glowing(b));
         EXPECT_FALSE(t.player->chek);
         EXPECT_FALSE(t.pickButton->activeSelf());
         EXPECT_FALSE(t.circle->activeSelf());
         EXPECT_FALSE(t.name->entity().activeSelf());
     }},
    {"NamelessItemKeepsThePreviousNameOnScreen",
     [](Hand& t) {
         Entity& key = t.item("Key", "Key", {-1, 1.7f, 3});
         // The Fish tag has a number, 8, but no name. The fish becomes the current item and the
         // text element stays on, yet its text is still the key's.
         Entity& fish = t.item("Fish", "Fish", {1, 1.7f, 3});
         t.lookAt(key.transform().position());
         t.world.frame();
         t.lookAt(fish.transform().position());
         t.world.frame();
         EXPECT_EQ(t.player->count, 8);
         EXPECT_EQ(t.player->obhh.get(), &fish);
         EXPECT_TRUE(t.name->entity().activeSelf());
         EXPECT_EQ(t.name->text, "Yellow key");
     }},
    {"UntaggedHitChangesNothing",
     [](Hand& t) {
         Entity& key = t.item("Key", "Key", {-1, 1.7f, 3});
         // It lies on the item layer, so the ray does hit it, but its tag matches no known item.
         // The current item therefore remains the key.
         Entity& junk = t.item("Junk", "Untagged", {1, 1.7f, 3});
         t.lookAt(key.transform().position());
         t.world.frame();
         t.lookAt(junk.transform().position());
         t.world.frame();
         EXPECT_EQ(t.player->obhh.get(), &key);
         EXPECT_FALSE(t.glowing(junk));
     }},
    {"WhileHoldingLookingAtAnotherItemDoesNotMarkIt",
     [](Hand& t) {
         Entity& key = t.item("Key", "Key", {-1, 1.7f, 3});
         Entity& ball = t.item("Ball", "Ball", {1, 1.7f, 3});
         t.lookAt(key.transform().position());
         t.buttons->OnButtonItemClick();
         t.world.frame();
         ASSERT_TRUE(t.holds(key));
         t.lookAt(ball.transform().position());
         // A second press while the hand is full neither swaps the items nor is lost.
         t.buttons->OnButtonItemClick();
         t.world.frame();
         EXPECT_TRUE(t.holds(key));
         EXPECT_FALSE(t.glowing(ball));
         EXPECT_TRUE(t.buttons->chekItem);  // stays armed for after the drop
     }},
    {"DropPressWithAnItemInHandIsTakenByTheNextFrame",
     [](Hand& t) {
         Entity& key = t.item("Key", "Key", {0, 1.7f, 3});
         t.lookAt(key.transform().position());
         t.buttons->OnButtonItemClick();
         t.world.frame();
         t.buttons->OnButtonDropClick();
         t.world.frame();
         EXPECT_FALSE(t.player->inHandItem);
         EXPECT_FALSE(t.player->pickUp);
         EXPECT_FALSE(t.buttons->buttonItemStatus);
     }},
    {"DropWhileBulbIsSetIsSilent",
     [](Hand& t) {
         Entity& key = t.item("Key", "Key", {0, 1.7f, 3});
         t.lookAt(key.transform().position());
         t.buttons->OnButtonItemClick();
         t.world.frame();
         // With bulb set, neither drop sound plays, but the teacher is still alerted. The 40
         // frames below reach past the 30-frame delay of the second sound, so a late start would
         // be noticed too.
         t.player->bulb = true;
         t.player->pickUp = false;
         t.player->Drop();
         EXPECT_FALSE(t.player->inHandItem);
         EXPECT_EQ(t.teacher->state, "walk");  // still a noise for the teacher
         EXPECT_TRUE(t.agent->hasPath());
         for (int i = 0; i < 40; ++i) {
             t.world.frame();
             EXPECT_FALSE(t.drop1->isPlaying());
             EXPECT_FALSE(t.drop2->isPlaying());
         }
     }},
    {"DropWithTheTeacherSwitchedOffStillWritesItsState",
     [](Hand& t) {
         Entity& key = t.item("Key", "Key", {0, 1.7f, 3});
         t.lookAt(key.transform().position());
         t.buttons->OnButtonItemClick();
         t.world.frame();
         // Switches off the whole entity, agent included, where the fixture disables just the
         // component. The state is still written, but the agent gets no path, unlike in the silent
         // drop above.
         t.teacher->entity().setActive(false);
         t.buttons->OnButtonDropClick();
         t.world.frame();
         EXPECT_FALSE(t.player->inHandItem);
         EXPECT_EQ(t.teacher->state, "walk");
         EXPECT_FALSE(t.agent->hasPath());
     }},
};

// The fixture passes itself to the case as a Hand. An ASSERT that fails inside a case leaves only
// its lambda, which is enough because nothing follows the call.
TEST_P(ButtonFlags, Case) {
    GetParam().run(*this);
}

// The generator replaces the default numeric suffix with the row's name, so a failing case can be
// read and filtered by what it tests.
INSTANTIATE_TEST_SUITE_P(Hand, ButtonFlags, ::testing::ValuesIn(kFlagCases),
                         [](const auto& info) { return std::string(info.param.name); });

// How each kind arrives in the hand and what taking it leaves behind.
TEST_F(Hand, ItemKinds) {
    // A turn that differs from the anchor's, so that keeping the world orientation and taking the
    // anchor's give different results.
    const Quat turned = Quat::euler({0, 45, 0});
    struct Case {
        const char* name;
        Kind kind;
        bool held;  // in the hand after the press
    };
    const Case cases[] = {
        {"PickalbeObject keeps its world orientation", Kind::Object, true},
        {"PickableItem takes the anchor's orientation", Kind::Item, true},
        {"without a body it is still taken", Kind::NoBody, true},
        {"food is eaten at once", Kind::Food, false},
        {"without IPickable it glows but is not taken", Kind::NotPickable, false},
    };
    // The items are set 2 apart, from x -4 to 4, so one left behind by an earlier row does not
    // stand in the line of sight to the next.
    float x = -4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entity& e = item(c.name, "Ball", {x, 1.7f, 3}, c.kind);
        x += 2;
        e.transform().setRotation(turned);
        lookAt(e.transform().position());
        // Food destroys its entity within the frame, after which the reference e must not be used.
        // The handle can still be asked whether the entity exists.
        const Handle<Entity> alive(&e);
        buttons->OnButtonItemClick();
        world.frame();
        if (c.kind == Kind::Food) {
            EXPECT_FALSE(alive);  // eaten: destroyed at the end of the frame it was taken in
            EXPECT_FALSE(player->inHandItem);
            EXPECT_FALSE(player->pickUp);
            EXPECT_FALSE(dropButton->activeSelf());
            // Skips the checks below, which would read the destroyed entity.
            continue;
        }
        EXPECT_EQ(holds(e), c.held);
        EXPECT_EQ(player->pickUp, c.held);
        EXPECT_EQ(dropButton->activeSelf(), c.held);
        if (c.kind == Kind::Object) {
            const Quat q = e.transform().rotation();
            const Quat w = turned;
            // The dot product of two unit quaternions is 1 or -1 when they describe the same
            // rotation, since q and -q are equal turns; hence the absolute value.
            EXPECT_NEAR(std::abs(q.x * w.x + q.y * w.y + q.z * w.z + q.w * w.w), 1.0f, 1e-4f);
        }
        if (c.kind == Kind::Item) {
            const Quat q = e.transform().localRotation();
            // For a unit quaternion, w is the cosine of half the angle, so 1 means no turn against
            // the anchor. A remaining turn of 45 degrees would give about 0.924.
            EXPECT_NEAR(std::abs(q.w), 1.0f, 1e-4f);
        }
        if (c.kind == Kind::NotPickable) {
            EXPECT_TRUE(glowing(e));
            EXPECT_TRUE(buttons->chekItem);  // the press stays armed
        }
        if (c.held) {
            player->pickUp = false;
            player->Drop();
        }
        // The unpickable item leaves its press armed. Without this reset, the item taken after the
        // loop could be taken by that old press instead of its own.
        buttons->chekItem = false;
    }
    // After the food and the unpickable item the hand still takes items.
    Entity& last = item("Last", "Key", {0, 1.7f, 6});
    lookAt(last.transform().position());
    buttons->OnButtonItemClick();
    world.frame();
    EXPECT_TRUE(holds(last));
}

}  // namespace
}  // namespace ah

namespace ah {
namespace {

// The check runs on a Player outside any world with its other references unset. Exactly one fault
// is expected, so those empty references are not reported here.
TEST(PlayerLevelCheck, ReportsAHandAnchorListShorterThanTheSlots) {
    Player p;
    std::vector<std::string> faults;
    p.pickUpParent.resize(21);
    p.checkLevel(faults);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("21 hand anchors"), std::string::npos);
    faults.clear();
    // The added entries are empty handles and still pass, so the check is on the length of the
    // list and not on what it points to.
    p.pickUpParent.resize(22);
    p.checkLevel(faults);
    EXPECT_TRUE(faults.empty());
}

}  // namespace
}  // namespace ah
