// The desktop's key bindings: kept in the store, swapped on a clash, the
// walking keys and Escape kept out, and read by key and pad button alike.
#include <gtest/gtest.h>

#include "interfaces/action_bindings.h"
#include "platform/input/input.h"
#include "platform/store/store_system.h"
#include "../support/fresh_store_game.h"

namespace ah {
namespace {

// Every test begins on a game made in SetUp, after the base fixture's own setup, so rebinds are
// made against a running world.
class BindingsTest : public test::FreshStoreGame {
protected:
    BindingsTest() : FreshStoreGame("ah_bindings_") {}
    void SetUp() override {
        FreshStoreGame::SetUp();
        newGame();
    }
    // Dereferences the result of scripted() unchecked, so the world has to be running on scripted
    // input.
    ScriptedInput& in() { return *input(world()).scripted(); }
};

TEST_F(BindingsTest, ARebindSwapsWithTheHolderAndOutlivesTheGame) {
    EXPECT_EQ(boundKey(world(), Action::Use), Key::E);
    EXPECT_EQ(boundKey(world(), Action::Drop), Key::G);
    ASSERT_TRUE(rebindKey(world(), Action::Use, Key::G));
    EXPECT_EQ(boundKey(world(), Action::Use), Key::G);
    EXPECT_EQ(boundKey(world(), Action::Drop), Key::E);  // took the freed key
    auto keys = boundKeys(world());
    // Compares each pair of actions once, since a swap must not leave two actions on one key.
    for (int i = 0; i < kActionCount; ++i)
        for (int j = i + 1; j < kActionCount; ++j) EXPECT_NE(keys[i], keys[j]) << i << " " << j;

    // The old game is torn down before the next one starts, so the G binding can only come back
    // from the store.
    game.reset();
    newGame();
    EXPECT_EQ(preferences(world()).getString("KeyUse"), "G");
    EXPECT_EQ(boundKey(world(), Action::Use), Key::G);
    resetKeyBindings(world());
    EXPECT_EQ(boundKey(world(), Action::Use), Key::E);
    EXPECT_EQ(boundKey(world(), Action::Drop), Key::G);
}

TEST_F(BindingsTest, TheWalkingKeysAndEscapeAreRefused) {
    // Pause may take Escape although Use may not, and Key::None is refused rather than clearing
    // the binding.
    const struct { Action action; Key key; bool taken; } cases[] = {
        {Action::Use, Key::W, false},      {Action::Use, Key::Up, false},  {Action::Hide, Key::D, false},
        {Action::Use, Key::Escape, false}, {Action::Use, Key::None, false},
        {Action::Pause, Key::P, true},     {Action::Pause, Key::Escape, true}, {Action::Run, Key::RightShift, true},
    };
    for (const auto& c : cases) {
        // Read afresh for each row because accepted rebinds carry over: Pause is already on P when
        // the Escape row runs.
        Key before = boundKey(world(), c.action);
        EXPECT_EQ(rebindKey(world(), c.action, c.key), c.taken) << keyName(c.key);
        EXPECT_EQ(boundKey(world(), c.action), c.taken ? c.key : before) << keyName(c.key);
    }
}

TEST_F(BindingsTest, AStoredNameThatIsNoKeyMeansTheDefault) {
    // Written straight to the preferences, past rebindKey's checks: one an unknown name, the other
    // a number where a name belongs.
    preferences(world()).setString("KeyHide", "Klingon");
    preferences(world()).setFloat("KeySpray", 3);
    EXPECT_EQ(boundKey(world(), Action::Hide), Key::H);
    EXPECT_EQ(boundKey(world(), Action::Spray), Key::X);
}

TEST_F(BindingsTest, ActionsAnswerTheirKeyOrPadButtonButNotWhileAMenuReadsTheKeys) {
    rebindKey(world(), Action::Use, Key::J);
    in().setKey(Key::J, true);
    world().frame();
    EXPECT_TRUE(actionDown(world(), Action::Use));
    EXPECT_TRUE(actionHeld(world(), Action::Use));
    world().frame();
    EXPECT_FALSE(actionDown(world(), Action::Use));  // an edge, once
    in().setKey(Key::J, false);
    in().setPadButton(PadButton::LeftShoulder, true);
    world().frame();
    EXPECT_TRUE(actionDown(world(), Action::Drop));
    EXPECT_EQ(input(world()).lastDevice(), InputDevice::Gamepad);
    in().setPadButton(PadButton::LeftShoulder, false);
    // With the shoulder button released, G is the only input left that could trigger Drop.
    in().setKey(Key::G, true);
    input(world()).setKeyCapture(true);
    world().frame();
    EXPECT_FALSE(actionDown(world(), Action::Drop));
    EXPECT_FALSE(actionHeld(world(), Action::Drop));
    input(world()).setKeyCapture(false);
    // No frame runs after capture ends, so the press from the captured frame was only hidden from
    // the query, not lost.
    EXPECT_TRUE(actionDown(world(), Action::Drop));
}

}  // namespace
}  // namespace ah
