/*
 * Chooses the footstep clip from the tag of the trigger volume the player enters.
 */
#include "player/foot_step.h"

#include "platform/physics/physics_components.h"
#include "player/movement.h"

namespace ah {

void FootStep::describe(FieldVisitor& v) {
    v.field("_firstPersonController", _firstPersonController);
    v.field("MainAudio", MainAudio);
    v.field("MyClipCement", MyClipCement);
    v.field("MyClipDirt", MyClipDirt);
    v.field("MyClipWood", MyClipWood);
}

void FootStep::onTriggerEnter(Collider& other) {
    const std::string& tag = other.entity().tag();
    const AudioClipRef* clip = tag == "Wood" ? &MyClipWood
                               : tag == "Dirt" ? &MyClipDirt
                               : tag == "Cement" ? &MyClipCement
                                                 : nullptr;
    // Volumes with any other tag leave the current surface as it is.
    if (!clip) return;
    MainAudio.with([clip](AudioSource& a) { a.clip = *clip; });
    // Cleared after the clip is in place, so that Movement finds the new clip when it restarts the
    // loop.
    _firstPersonController.with([](Movement& m) { m.testFoot = false; });
}

}  // namespace ah
