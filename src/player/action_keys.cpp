#include "player/action_keys.h"

#include "platform/input/input.h"

namespace ah {

void ActionKeys::update() {
    InputSystem& in = input(world());
    const std::pair<Key, const Handle<UiButton>*> bindings[] = {
        {Key::E, &use},   {Key::F, &pickUp},        {Key::G, &drop},
        {Key::Q, &interact}, {Key::H, &hide},        {Key::Space, &climbUp},
        {Key::Space, &climbDown},
        // The spray before its refill: a refill press shows the spray button, which
        // must not take the same press.
        {Key::X, &spray}, {Key::X, &refill},
    };
    for (const auto& [key, button] : bindings) {
        if (!in.getKeyDown(key)) continue;
        UiButton* b = button->get();
        if (b && b->isActiveAndEnabled() && b->interactable) b->Click();
    }
}

void ActionKeys::describe(FieldVisitor& v) {
    v.field("use", use);
    v.field("pickUp", pickUp);
    v.field("drop", drop);
    v.field("interact", interact);
    v.field("hide", hide);
    v.field("climbUp", climbUp);
    v.field("climbDown", climbDown);
    v.field("spray", spray);
    v.field("refill", refill);
}

}  // namespace ah
