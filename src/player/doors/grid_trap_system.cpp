/*
 * Springs a trap from its trigger volume or from a direct call; both end in CaughtInGridTrap(),
 * which swaps the entities at once and leaves a tween to bring the controls back.
 */
#include "player/doors/grid_trap_system.h"

#include "platform/core/log.h"
#include "platform/tween/tween.h"
#include "player/doors/look_ray.h"

namespace ah {

void GridTrapSystem::describe(FieldVisitor& v) {
    v.field("_box", _box);
    v.field("_mainUi", _mainUi);
    v.field("_grid", _grid);
    v.field("_newGrid", _newGrid);
    v.field("clip", clip);
    v.method("CaughtInGridTrap", *this, &GridTrapSystem::CaughtInGridTrap);
}

void GridTrapSystem::onTriggerEnter(Collider& other) {
    if (other.entity().name() != "player") return;
    log::info("chek");
    CaughtInGridTrap();
}

void GridTrapSystem::CaughtInGridTrap() {
    if (AudioSource* s = clip.get()) s->Play();
    // With the collider off, walking in again cannot spring the trap.
    if (Collider* c = _box.get()) c->setEnabled(false);
    setActiveIf(_grid, false);
    setActiveIf(_mainUi, false);
    setActiveIf(_newGrid, true);
    // A sequence, not a routine: it runs on whatever happens to this object.
    Handle<Entity> ui = _mainUi;
    // The callback captures a copy of the handle instead of this, so it does not depend on the
    // component still existing.
    tweens(world()).sequence(*this).appendInterval(kControlsBackAfter).appendCallback([ui] { setActiveIf(ui, true); });
}

}  // namespace ah
