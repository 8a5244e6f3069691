// A grate that opens from a button shown near it: the player (the object
// named "player") entering its volume shows _button while the grate is shut,
// leaving hides it; OpenGrid (the button's click) hides the button, marks the
// grate open and enables _anim, whose entry state plays the opening.
#pragma once

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class Grid : public Component {
public:
    Handle<Entity> _button;  // the open button
    Handle<Animator> _anim;  // authored disabled
    bool chek = false;       // opened

    void OpenGrid();

    void describe(FieldVisitor& v) override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
};

}  // namespace ah
