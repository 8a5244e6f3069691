/*
 * Offers an open button inside a trigger volume until OpenGrid() has run once.
 */
#include "player/doors/grid.h"

#include "platform/physics/physics_components.h"
#include "player/doors/look_ray.h"

namespace ah {

void Grid::describe(FieldVisitor& v) {
    v.field("_button", _button);
    v.field("_anim", _anim);
    v.field("chek", chek);
    v.method("OpenGrid", *this, &Grid::OpenGrid);
}

void Grid::onTriggerEnter(Collider& other) {
    // chek keeps the button from coming back after the grate has opened; the exit handler needs no
    // such test, since it only hides.
    if (other.entity().name() == "player" && !chek) setActiveIf(_button, true);
}

void Grid::onTriggerExit(Collider& other) {
    if (other.entity().name() == "player") setActiveIf(_button, false);
}

void Grid::OpenGrid() {
    setActiveIf(_button, false);
    chek = true;
    if (Animator* a = _anim.get()) a->setEnabled(true);
}

}  // namespace ah
