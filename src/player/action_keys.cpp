#include "player/action_keys.h"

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
    InputSystem& in = input(world());
    const std::pair<Key, const Handle<UiButton>*> bindings[] = {
        {Key::E, &use},   {Key::F, &pickUp},        {Key::G, &drop},
        {Key::Q, &interact}, {Key::Q, &grate}, {Key::Q, &keypad}, {Key::H, &hide},        {Key::Space, &climbUp},
        {Key::Space, &climbDown},
        // The spray before its refill: a refill press shows the spray button, which
        // must not take the same press.
        {Key::X, &spray}, {Key::X, &refill},
    };
    for (const auto& [key, button] : bindings) {
        if (in.getKeyDown(key) && clickable(*button)) button->get()->Click();
    }
    if (in.getKeyDown(Key::Tab)) {
        if (clickable(closeHint)) closeHint.get()->Click();
        else if (clickable(hint)) hint.get()->Click();
    }
    if (in.getKeyDown(Key::Enter)) {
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
