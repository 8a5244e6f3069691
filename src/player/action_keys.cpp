#include "player/action_keys.h"

#include <array>

#include "interfaces/action_bindings.h"
#include "platform/input/input.h"

namespace ah {

namespace {

bool clickable(const Handle<UiButton>& h) {
    UiButton* b = h.get();
    return b && b->isActiveAndEnabled() && b->interactable;
}

// Shown and of some size on screen: a bubble grown from scale 0 is, one still
// waiting at 0 is not.
bool onScreen(const Handle<UiButton>& h) {
    if (!clickable(h)) return false;
    const UiRect* r = h.get()->entity().getComponent<UiRect>();
    if (!r) return true;
    UiScreenRect s = r->screenRect();
    return s.w > 0.5f && s.h > 0.5f;
}

}  // namespace

void ActionKeys::update() {
    World& w = world();
    if (input(w).keyCapture() || input(w).screenKeys()) return;  // a menu or a screen on top reads the keys
    const std::pair<Action, const Handle<UiButton>*> bindings[] = {
        {Action::Use, &use},       {Action::PickUp, &pickUp},  {Action::Drop, &drop},
        {Action::Interact, &interact}, {Action::Interact, &grate}, {Action::Interact, &keypad},
        {Action::Hide, &hide},     {Action::Climb, &climbUp},  {Action::Climb, &climbDown},
        // The spray before its refill: a refill press shows the spray button, which
        // must not take the same press.
        {Action::Spray, &spray}, {Action::Spray, &refill},
    };
    std::array<int, kActionCount> down{};  // -1 unread, 0 up, 1 down this frame
    down.fill(-1);
    auto pressed = [&](Action a) {
        int& d = down[static_cast<int>(a)];
        if (d < 0) d = actionDown(w, a) ? 1 : 0;
        return d == 1;
    };
    for (const auto& [action, button] : bindings) {
        if (clickable(*button) && pressed(action)) button->get()->Click();
    }
    if (pressed(Action::Hint)) {
        if (clickable(closeHint)) closeHint.get()->Click();
        else if (clickable(hint)) hint.get()->Click();
    }
    if (pressed(Action::CloseBubble)) {
        for (auto it = closeBubbles.rbegin(); it != closeBubbles.rend(); ++it) {
            if (!onScreen(*it)) continue;
            it->get()->Click();
            break;
        }
    }
}

void ActionKeys::describe(FieldVisitor& v) {
    v.field("use", use);
    v.field("pickUp", pickUp);
    v.field("drop", drop);
    v.field("interact", interact);
    v.field("keypad", keypad);
    v.field("hide", hide);
    v.field("climbUp", climbUp);
    v.field("climbDown", climbDown);
    v.field("spray", spray);
    v.field("refill", refill);
    v.field("grate", grate);
    v.field("hint", hint);
    v.field("closeHint", closeHint);
    v.field("closeBubbles", closeBubbles);
}

}  // namespace ah
