// UI components on a real world: layout at two screen sizes, pointer routing
// into buttons, sliders, pointer handlers and the joystick, pointer-over-UI
// per finger, and alpha fades.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/component_registry.h"
#include "platform/input/input.h"
#include "platform/level/level.h"
#include "platform/tween/tween.h"
#include "platform/ui/register.h"
#include "platform/ui/ui_elements.h"
#include "platform/ui/ui_system.h"

using namespace ah;
namespace fs = std::filesystem;

namespace {

struct ClickCounter : Component {
    int hits = 0;
    int slides = 0;
    void Hit() { ++hits; }
    void Slide() { ++slides; }
    void describe(FieldVisitor& v) override {
        v.method("Hit", *this, &ClickCounter::Hit);
        v.method("Slide", *this, &ClickCounter::Slide);
    }
};

// A HUD like the game's: a use button at the bottom right with a label, a
// music slider at the top, a joystick at the bottom left, a look panel over
// the right half drawn below the button, and an overlay covering the top-left.
constexpr const char* kHud = R"({"objects": [
  {"name": "Counter", "components": [{"type": "ClickCounter"}]},
  {"name": "HUD", "components": [{"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0}],
   "children": [
    {"name": "Look", "components": [
       {"type": "UiRect", "anchorMin": [0.5, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       {"type": "UiImage", "color": [1, 1, 1, 0]},
       {"type": "UiPointerHandler"}]},
    {"name": "Use", "components": [
       {"type": "UiRect", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
        "anchoredPosition": [-40, 40], "sizeDelta": [200, 200]},
       {"type": "UiImage", "shape": 1},
       {"type": "UiButton", "onClick": ["@Counter#ClickCounter.Hit"]}],
     "children": [
       {"name": "Label", "components": [
          {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -20]},
          {"type": "UiText", "text": "Use"}]}]},
    {"name": "Music", "components": [
       {"type": "UiRect", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
        "anchoredPosition": [0, -100], "sizeDelta": [400, 40]},
       {"type": "UiImage"},
       {"type": "UiSlider", "minValue": 0, "maxValue": 1, "value": 0.25,
        "fillRect": "@HUD/Music/Fill", "onValueChanged": ["@Counter#ClickCounter.Slide"]}],
     "children": [
       {"name": "Fill", "components": [
          {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5], "sizeDelta": [0, 0]},
          {"type": "UiImage", "raycastTarget": false}]}]},
    {"name": "Stick", "components": [
       {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [250, 250],
        "sizeDelta": [300, 300]},
       {"type": "UiImage", "shape": 3},
       {"type": "UiJoystick", "deadZone": 0.1, "handle": "@HUD/Stick/Knob"}],
     "children": [
       {"name": "Knob", "components": [{"type": "UiRect", "sizeDelta": [120, 120]},
                                       {"type": "UiImage", "shape": 2, "raycastTarget": false}]}]},
    {"name": "Overlay", "components": [
       {"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [300, 200]},
       {"type": "UiGroup", "interactable": false},
       {"type": "UiImage"}],
     "children": [
       {"name": "Dead", "components": [
          {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "UiImage"},
          {"type": "UiButton", "onClick": ["@Counter#ClickCounter.Hit"]}]}]}
  ]}
]})";

struct UiTest : ::testing::Test {
    World world;
    ScriptedInput& in = *input(world).scripted();
    ClickCounter* counter = nullptr;
    fs::path dir;

    void SetUp() override {
        registerUiComponents(ComponentRegistry::global());
        ComponentRegistry::global().add<ClickCounter>("ClickCounter");
        dir = fs::temp_directory_path() / ("ah_ui_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::ofstream(dir / "hud.json") << kHud;
        std::vector<LevelError> errors;
        ASSERT_TRUE(loadLevel(world, dir / "hud.json", errors)) << (errors.empty() ? "" : errors[0].format());
        counter = world.find("Counter")->getComponent<ClickCounter>();
        in.setScreenSize(1920, 1080);
        world.frame();
    }
    void TearDown() override { fs::remove_all(dir); }

    template <class T>
    T& get(const char* path) {
        Entity* e = world.findPath(path);
        EXPECT_NE(e, nullptr) << path;
        return *e->getComponent<T>();
    }
    // One frame with the finger in that phase.
    void finger(int id, TouchPhase phase, Vec2 pos, Vec2 delta = {}) {
        in.setTouch(id, phase, pos, delta);
        world.frame();
    }
    void tap(int id, Vec2 down, Vec2 up) {
        finger(id, TouchPhase::Began, down);
        if (!(up == down)) finger(id, TouchPhase::Moved, up, up - down);
        finger(id, TouchPhase::Ended, up);
        world.frame();
    }
};

}  // namespace

TEST_F(UiTest, AnchoredRectsAtTwoScreenSizes) {
    struct Case {
        const char* path;
        UiScreenRect at1080p, at540p;
    } cases[] = {
        {"HUD", {0, 0, 1920, 1080}, {0, 0, 960, 540}},
        {"HUD/Look", {960, 0, 960, 1080}, {480, 0, 480, 540}},          // stretched over the right half
        {"HUD/Use", {1680, 40, 200, 200}, {840, 20, 100, 100}},         // pinned to the bottom-right corner
        {"HUD/Use/Label", {1690, 50, 180, 180}, {845, 25, 90, 90}},     // stretched inside, 10-unit margins
        {"HUD/Music", {760, 940, 400, 40}, {380, 470, 200, 20}},        // top centre, pivot at its top
        {"HUD/Stick", {100, 100, 300, 300}, {50, 50, 150, 150}},
        {"HUD/Overlay", {0, 880, 300, 200}, {0, 440, 150, 100}},
    };
    auto rectOf = [&](const char* path) {
        UiScreenRect r;
        Vec2 scale;
        EXPECT_TRUE(uiLayoutOf(*world.findPath(path), r, scale)) << path;
        return r;
    };
    for (const Case& c : cases) EXPECT_EQ(rectOf(c.path), c.at1080p) << c.path;
    in.setScreenSize(960, 540);
    world.frame();
    for (const Case& c : cases) EXPECT_EQ(rectOf(c.path), c.at540p) << c.path;
    // The layout the pointers use matches the per-entity query.
    for (const UiElement& el : uiSystem(world).elements()) {
        if (auto* r = el.entity->getComponent<UiRect>()) {
            EXPECT_EQ(el.rect, r->screenRect()) << el.entity->path();
        }
    }

    // A wider screen matched by height scales by the height and keeps anchors.
    get<Canvas>("HUD").matchWidthOrHeight = 1;
    in.setScreenSize(2400, 1080);
    world.frame();
    EXPECT_EQ(get<UiRect>("HUD/Use").screenRect(), (UiScreenRect{2160, 40, 200, 200}));

    // Local scale shrinks about the pivot (bottom-right here), children with it.
    world.findPath("HUD/Use")->transform().setLocalScale({0.5f, 0.5f, 1});
    EXPECT_EQ(get<UiRect>("HUD/Use").screenRect(), (UiScreenRect{2260, 40, 100, 100}));
    EXPECT_EQ(get<UiRect>("HUD/Use/Label").screenRect(), (UiScreenRect{2265, 45, 90, 90}));
}

TEST_F(UiTest, ButtonClicksOnReleaseOverTheSameButton) {
    const Vec2 onButton{1780, 140}, onLabel{1700, 60}, elsewhere{1500, 600}, offUi{300, 700};
    struct Case {
        const char* what;
        Vec2 down, up;
        int clicks;
    } cases[] = {
        {"down and up over it", onButton, onButton, 1},
        {"over its label, which passes the press to the button", onLabel, onButton, 1},
        {"released elsewhere", onButton, elsewhere, 0},
        {"pressed elsewhere, released over it", elsewhere, onButton, 0},
        {"pressed off the UI", offUi, onButton, 0},
    };
    for (const Case& c : cases) {
        counter->hits = 0;
        tap(0, c.down, c.up);
        EXPECT_EQ(counter->hits, c.clicks) << c.what;
    }
    // The mouse is pointer -1.
    counter->hits = 0;
    in.moveMouseTo(onButton);
    in.setMouseButton(MouseButton::Left, true);
    world.frame();
    EXPECT_TRUE(get<UiButton>("HUD/Use").isPressed());
    in.setMouseButton(MouseButton::Left, false);
    world.frame();
    EXPECT_EQ(counter->hits, 1);
    EXPECT_FALSE(get<UiButton>("HUD/Use").isPressed());

    // Not interactable, by its own flag or by a group above: no click.
    counter->hits = 0;
    get<UiButton>("HUD/Use").interactable = false;
    tap(1, onButton, onButton);
    tap(1, {100, 1000}, {100, 1000});  // the overlay's button sits in a non-interactable group
    EXPECT_EQ(counter->hits, 0);
    // C++ listeners run after the authored calls.
    int cpp = 0;
    get<UiButton>("HUD/Use").addListener([&] { cpp = counter->hits; });
    get<UiButton>("HUD/Use").Click();
    EXPECT_EQ(cpp, 1);
}

TEST_F(UiTest, SliderFiresOnDragButNotWhenSetFromCode) {
    UiSlider& s = get<UiSlider>("HUD/Music");
    std::vector<float> seen;
    s.addListener([&](float v) { seen.push_back(v); });
    s.setValue(0.8f);
    world.frame();
    EXPECT_EQ(counter->slides, 0);
    EXPECT_FLOAT_EQ(get<UiRect>("HUD/Music/Fill").anchorMax.x, 0.8f) << "the fill follows the value";

    finger(0, TouchPhase::Began, {860, 960});  // a quarter along the 760..1160 track
    EXPECT_FLOAT_EQ(s.value, 0.25f);
    finger(0, TouchPhase::Moved, {1060, 955}, {200, -5});  // drags keep working off the track
    EXPECT_FLOAT_EQ(s.value, 0.75f);
    finger(0, TouchPhase::Moved, {1500, 800}, {440, -155});
    EXPECT_FLOAT_EQ(s.value, 1.0f) << "clamped at the end";
    finger(0, TouchPhase::Ended, {1500, 800});
    EXPECT_EQ(counter->slides, 3);
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.75f, 1.0f}));

    s.wholeNumbers = true;
    s.maxValue = 10;
    s.setValueAndNotify(4.4f);
    EXPECT_FLOAT_EQ(s.value, 4.0f);
    s.setValueAndNotify(3.6f);  // rounds to the same value: no event
    EXPECT_EQ(counter->slides, 4);
}

TEST_F(UiTest, PointerOverUiPerFinger) {
    UiSystem& u = uiSystem(world);
    in.setTouch(0, TouchPhase::Began, {1780, 140});   // the use button
    in.setTouch(1, TouchPhase::Began, {300, 700});    // nothing there
    in.setTouch(2, TouchPhase::Began, {1200, 600});   // the transparent look panel: still a target
    in.setTouch(3, TouchPhase::Began, {250, 250});    // the joystick
    world.frame();
    EXPECT_TRUE(u.isPointerOverUi(0));
    EXPECT_FALSE(u.isPointerOverUi(1));
    EXPECT_TRUE(u.isPointerOverUi(2));
    EXPECT_TRUE(u.isPointerOverUi(3));
    EXPECT_FALSE(u.isPointerOverUi(7)) << "a finger that is not down";

    // Not a raycast target, hidden, or in a group that lets rays through: not over.
    get<UiImage>("HUD/Look").raycastTarget = false;
    world.findPath("HUD/Stick")->setActive(false);
    world.frame();
    EXPECT_FALSE(u.isPointerOverUi(2));
    EXPECT_FALSE(u.isPointerOverUi(3));
    EXPECT_TRUE(u.isPointerOverUi(0));
    get<UiGroup>("HUD/Overlay").blocksRaycasts = false;
    in.setTouch(4, TouchPhase::Began, {100, 1000});
    world.frame();
    EXPECT_FALSE(u.isPointerOverUi(4));
    get<Canvas>("HUD").setEnabled(false);
    world.frame();
    EXPECT_FALSE(u.isPointerOverUi(0)) << "a disabled canvas takes no pointers";
}

TEST_F(UiTest, PointerHandlerGetsDownAndUpWithTheIdEvenWhenReleasedElsewhere) {
    UiPointerHandler& look = get<UiPointerHandler>("HUD/Look");
    std::vector<std::string> log;
    look.addDownListener([&](const PointerEvent& e) {
        log.push_back("down " + std::to_string(e.pointerId) + (e.hit.get() == &look.entity() ? " self" : " other"));
    });
    look.addUpListener([&](const PointerEvent& e) { log.push_back("up " + std::to_string(e.pointerId)); });
    finger(5, TouchPhase::Began, {1200, 600});
    EXPECT_TRUE(look.pressed);
    EXPECT_EQ(look.pointerId, 5);
    finger(3, TouchPhase::Began, {1780, 140});  // the button above the panel takes this one
    finger(5, TouchPhase::Moved, {300, 600}, {-900, 0});
    finger(5, TouchPhase::Ended, {300, 600});
    EXPECT_FALSE(look.pressed);
    EXPECT_EQ(log, (std::vector<std::string>{"down 5 self", "up 5"}));
    // A finger that vanishes without an end still lifts the press.
    finger(6, TouchPhase::Began, {1200, 600});
    in.liftAllTouches();
    world.frame();
    world.frame();
    EXPECT_FALSE(look.pressed);
}

TEST_F(UiTest, JoystickValues) {
    UiJoystick& j = get<UiJoystick>("HUD/Stick");
    struct Case {
        float deadZone;
        int axes;
        bool snap;
        Vec2 pull, expect;
    } cases[] = {
        {0, UiJoystick::Both, false, {0.5f, -0.25f}, {0.5f, -0.25f}},
        {0, UiJoystick::Both, false, {3, 4}, {0.6f, 0.8f}},           // beyond the rim: length 1
        {0, UiJoystick::Both, false, {-7, 0}, {-1, 0}},
        {0.2f, UiJoystick::Both, false, {0.1f, 0.1f}, {0, 0}},        // inside the dead zone
        {0.2f, UiJoystick::Both, false, {0.3f, 0}, {0.3f, 0}},        // outside it, not rescaled
        {0, UiJoystick::HorizontalOnly, false, {0.4f, 0.9f}, {0.4f, 0}},
        {0, UiJoystick::VerticalOnly, false, {2, -2}, {0, -1}},
        {0, UiJoystick::Both, true, {0.5f, 0.45f}, {1, 1}},           // diagonal snaps to both
        {0, UiJoystick::Both, true, {0.5f, 0.1f}, {1, 0}},            // near an axis snaps to it
    };
    for (const Case& c : cases) {
        j.deadZone = c.deadZone;
        j.axisOptions = c.axes;
        j.snapX = j.snapY = c.snap;
        Vec2 v = j.valueFor(c.pull);
        EXPECT_NEAR(v.x, c.expect.x, 1e-5f) << c.pull.x << "," << c.pull.y;
        EXPECT_NEAR(v.y, c.expect.y, 1e-5f) << c.pull.x << "," << c.pull.y;
    }
    j.deadZone = 0.1f;
    j.axisOptions = UiJoystick::Both;
    j.snapX = j.snapY = false;
    // Centre (250, 250), radius 150 pixels at 1080p.
    finger(2, TouchPhase::Began, {325, 250});
    EXPECT_FLOAT_EQ(j.Horizontal(), 0.5f);
    EXPECT_FLOAT_EQ(j.Vertical(), 0.0f);
    finger(2, TouchPhase::Moved, {250, 700}, {-75, 450});  // far above: held on the rim
    EXPECT_FLOAT_EQ(j.Vertical(), 1.0f);
    EXPECT_EQ(get<UiRect>("HUD/Stick/Knob").anchoredPosition, (Vec2{0, 150}));
    EXPECT_EQ(get<UiRect>("HUD/Stick/Knob").screenRect().center(), (Vec2{250, 400}));
    finger(3, TouchPhase::Began, {200, 200});  // a second finger does not take the stick over
    EXPECT_FLOAT_EQ(j.Vertical(), 1.0f);
    finger(2, TouchPhase::Ended, {250, 700});
    EXPECT_EQ(j.value(), (Vec2{}));
    EXPECT_EQ(get<UiRect>("HUD/Stick/Knob").anchoredPosition, (Vec2{}));
}

TEST_F(UiTest, FadesDriveImageTextAndGroupAlpha) {
    UiImage& img = get<UiImage>("HUD/Use");
    UiText& txt = get<UiText>("HUD/Use/Label");
    UiGroup& grp = get<UiGroup>("HUD/Overlay");
    auto linear = [](std::unique_ptr<Tween> t) {
        t->ease(Ease::Linear);
        return t;
    };
    tweens(world)
        .sequence(*counter)
        .append(linear(Tween::fadeAlpha(Handle<AlphaTarget>(&img), 0, 1.0f)))
        .join(linear(Tween::fadeAlpha(Handle<AlphaTarget>(&txt), 0, 1.0f)))
        .join(linear(Tween::fadeAlpha(Handle<AlphaTarget>(&grp), 0.5f, 1.0f)));
    world.runFrames(30);
    EXPECT_NEAR(img.color.a, 0.5f, 1e-4f);
    EXPECT_NEAR(txt.color.a, 0.5f, 1e-4f);
    world.runFrames(40);
    EXPECT_EQ(img.color.a, 0.0f);
    EXPECT_EQ(txt.color.a, 0.0f);
    EXPECT_FLOAT_EQ(grp.alpha(), 0.5f);
    // A group's alpha multiplies into everything below it.
    for (const UiElement& el : uiSystem(world).elements()) {
        if (el.entity->name() == "Dead") {
            EXPECT_FLOAT_EQ(el.alpha, 0.5f);
        }
    }
}

TEST(UiRegistry, EveryTypeIsRegisteredUnderItsLevelName) {
    ComponentRegistry r;
    registerUiComponents(r);
    for (const char* n : {"Canvas", "UiRect", "UiGroup", "UiImage", "UiText", "UiButton", "UiPointerHandler", "UiSlider",
                          "UiToggle", "UiJoystick"}) {
        const ComponentType* t = r.byName(n);
        ASSERT_NE(t, nullptr) << n;
        EXPECT_TRUE(t->create) << n;
    }
}
