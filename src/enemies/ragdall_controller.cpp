/*
 * Hands the bones back and forth between the animator and physics. `awake` must run first, since
 * it records the local poses that `True` later puts back.
 */
#include "enemies/ragdall_controller.h"

namespace ah {

void RagdallController::describe(FieldVisitor& v) {
    v.field("Body", Body);
    v.field("Main", Main);
    v.field("Animator", animator);
    v.field("AllRigidbody", AllRigidbody);
    v.method("False", *this, &RagdallController::False);
    v.method("True", *this, &RagdallController::True);
}

void RagdallController::awake() {
    animator.with([](Animator& a) { a.setEnabled(true); });
    m_rest.clear();
    for (Handle<Rigidbody>& h : AllRigidbody)
        if (Rigidbody* b = h.get()) {
            b->isKinematic = true;
            const Transform& t = b->transform();
            // Empty handles are skipped, so `m_rest` can be shorter than `AllRigidbody`; each
            // entry therefore carries its own bone instead of relying on the index.
            m_rest.push_back({Handle<Entity>(&b->entity()), t.localPosition(), t.localRotation()});
        }
}

void RagdallController::False() {
    animator.with([](Animator& a) { a.setEnabled(false); });
    for (Handle<Rigidbody>& h : AllRigidbody) h.with([](Rigidbody& b) { b.isKinematic = false; });
}

void RagdallController::True() {
    if (Entity* main = Main.get(); main && Body.get()) {
        // Read before the bones are reset below, which would lose where the body fell. Height is
        // kept: a body at (4, 0.2, 7) and a main object at (1, 1, 1) give (4, 1, 7).
        const Vec3 lies = Body->transform().position();
        const Vec3 at = main->transform().position();
        main->transform().setPosition({lies.x, at.y, lies.z});
    }
    for (Handle<Rigidbody>& h : AllRigidbody)
        h.with([](Rigidbody& b) {
            b.isKinematic = true;
            b.velocity = {};
            b.angularVelocity = {};
        });
    for (Rest& r : m_rest)
        r.bone.with([&](Entity& e) {
            e.transform().setLocalPosition(r.position);
            e.transform().setLocalRotation(r.rotation);
        });
    // Last, so the animator starts from the restored poses.
    animator.with([](Animator& a) { a.setEnabled(true); });
}

void RagdallController::checkLevel(std::vector<std::string>& faults) const {
    if (AllRigidbody.empty()) faults.push_back("RagdallController has no bones in AllRigidbody");
    for (const Handle<Rigidbody>& h : AllRigidbody)
        if (h.empty()) faults.push_back("RagdallController AllRigidbody has an empty entry");
}

}  // namespace ah
