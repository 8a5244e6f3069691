// A screen that wants the pointer: a death offer, an ad, a menu over the game.
// While it is up (active and enabled) the cursor is free and shown, whatever
// the game set (a desktop look locks it), and comes back as the game had it
// once the last such screen goes.
//
// Every control under it (buttons, check boxes, sliders that are showing and
// interactable) also answers the keyboard and a gamepad while it is the
// top-most such screen (the highest canvas, then the latest up): the arrows,
// WASD, the D-pad or the left stick move the focus to the nearest control
// that way (on a slider left and right move its value a tenth), Enter, Space
// or the pad's A press the focused control, Backspace or the pad's B press
// the screen's way back. A ring marks the focused control. Meanwhile the game's action
// keys wait (InputSystem::screenKeys), so the press that answers a screen
// does nothing behind it.
//
// A screen with navigation off only frees the pointer; with padNavigation on
// as well, a gamepad's A and B still answer it (its first control, its way
// back) while the keys stay the game's and only the game's pad buttons wait:
// the level's start screen, which the game runs on under.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/fields/field.h"

namespace ah {

class UiButton;

class UiPointerScreen final : public Component {
public:
    // Focused when the screen comes up: the first of these that can take the
    // focus, else the first control in the tree.
    std::vector<Handle<Entity>> first;
    // Backspace / the pad's B: the first of these that shows (none: nothing).
    std::vector<Handle<UiButton>> cancel;
    bool navigation = true;  // false: only frees the pointer
    bool padNavigation = false;  // with navigation off: the pad's A and B still answer it

    // The focused control's entity, or null.
    Entity* focused() const { return m_focus.get(); }
    // One frame of keys and pad for the top-most screen (the UI system's);
    // padOnly: the pad's buttons alone (a screen with padNavigation).
    void navigate(bool padOnly = false);
    // Back to `first` (a screen shown again without going away).
    void resetFocus() { m_focus = {}; }

    void describe(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void release();
    void moveFocus(Vec2 dir);
    void showRing();
    Handle<Entity> m_focus;
    Handle<Entity> m_ring;
    int m_lastX = 0, m_lastY = 0;
    bool m_up = false;
};

}  // namespace ah
