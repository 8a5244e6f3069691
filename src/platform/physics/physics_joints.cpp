// Joints between bodies, for rag dolls and hanging props. A Bullet constraint
// may only sit in the world while both its bodies do, so joints follow their
// bodies in and out (a body leaves the world whenever it is rebuilt).
#include "platform/core/log.h"
#include "platform/physics/physics_internal.h"

namespace ah {

namespace {

// Rotation taking `from` onto the unit direction `to`.
btQuaternion arcBetween(const btVector3& from, const btVector3& to) {
    // Opposite vectors have no single shortest arc, so this makes a half turn about an axis square
    // to `from`. The side vector is chosen well off `from` to keep the cross product from
    // vanishing: from (0,0,1) to (0,0,-1), side X gives a half turn about Y.
    if (from.dot(to) < -0.9999f) {
        btVector3 side = btFabs(from.x()) < 0.9f ? btVector3(1, 0, 0) : btVector3(0, 1, 0);
        return btQuaternion(from.cross(side).normalized(), SIMD_PI);
    }
    return shortestArcQuat(from, to);
}

}  // namespace

// Takes the constraints out of the world but keeps them and their slots alive, so attachJoints can
// put the same ones back.
void PhysicsWorld::Impl::detachJoints(uint32_t bodySlot) {
    for (JointSlot& j : joints)
        if (j.alive && j.inWorld && (j.bodyA == bodySlot || j.bodyB == bodySlot)) {
            world.removeConstraint(j.constraint.get());
            j.inWorld = false;
        }
}

void PhysicsWorld::Impl::attachJoints(uint32_t bodySlot) {
    for (JointSlot& j : joints) {
        if (!j.alive || j.inWorld || (j.bodyA != bodySlot && j.bodyB != bodySlot)) continue;
        // bodyB is compared with kNoSlot before it is used as an index. A joint whose other body
        // is still out is skipped here and goes in when attachJoints is called for that body.
        if (!bodies[j.bodyA].inWorld || (j.bodyB != kNoSlot && !bodies[j.bodyB].inWorld)) continue;
        // Bullet's flag says whether to disable collisions between the linked pair, hence the
        // negation.
        world.addConstraint(j.constraint.get(), !j.collideConnected);
        j.inWorld = true;
    }
}

void PhysicsWorld::Impl::destroyJointSlot(uint32_t slot) {
    JointSlot& j = joints[slot];
    // The world holds a plain pointer, so the constraint must leave it before being freed.
    if (j.inWorld) world.removeConstraint(j.constraint.get());
    j.constraint.reset();
    j.inWorld = false;
    j.alive = false;
    freeJoints.push_back(slot);
}

JointId PhysicsWorld::createJoint(const JointDesc& desc) {
    BodySlot* a = m->body(desc.bodyA, "createJoint");
    if (!a) return {};
    BodySlot* b = nullptr;
    if (desc.bodyB.valid()) {
        b = m->body(desc.bodyB, "createJoint");
        if (!b) return {};
        if (b == a) {
            log::warn("physics: a joint needs two different bodies (object ", a->userId, ")");
            return {};
        }
    }
    btRigidBody& ra = *a->rigid;
    btRigidBody& rb = b ? *b->rigid : btTypedConstraint::getFixedBody();
    btVector3 axis = toBt(desc.axis);
    // An axis shorter than about 1e-5 has no usable direction and falls back to X.
    if (axis.length2() < 1e-10f) axis = btVector3(1, 0, 0);
    axis.normalize();

    // Hinge frames turn about their Z axis; cone-twist frames twist about X.
    const btVector3 frameAxis = desc.type == JointType::Hinge ? btVector3(0, 0, 1) : btVector3(1, 0, 0);
    const btTransform joint(arcBetween(frameAxis, axis), toBt(desc.anchor));
    // Anchor and axis are in world space. Expressing one joint frame in both bodies' spaces makes
    // their present poses the joint's rest pose.
    const btTransform inA = ra.getWorldTransform().inverse() * joint;
    const btTransform inB = rb.getWorldTransform().inverse() * joint;

    std::unique_ptr<btTypedConstraint> c;
    switch (desc.type) {
    case JointType::Ball:
        c = std::make_unique<btPoint2PointConstraint>(ra, rb, inA.getOrigin(), inB.getOrigin());
        break;
    case JointType::Hinge: {
        auto hinge = std::make_unique<btHingeConstraint>(ra, rb, inA, inB);
        // Equal limits lock the hinge at that angle; a lower limit above the upper, such as 1 and
        // -1, leaves it turning freely.
        if (desc.lowerDegrees <= desc.upperDegrees)
            hinge->setLimit(desc.lowerDegrees * kDegToRad, desc.upperDegrees * kDegToRad);
        c = std::move(hinge);
        break;
    }
    case JointType::ConeTwist: {
        auto cone = std::make_unique<btConeTwistConstraint>(ra, rb, inA, inB);
        cone->setLimit(desc.swingDegrees * kDegToRad, desc.swingDegrees * kDegToRad,
                       desc.twistDegrees * kDegToRad);
        c = std::move(cone);
        break;
    }
    case JointType::Fixed:
        c = std::make_unique<btFixedConstraint>(ra, rb, inA, inB);
        break;
    }

    // Taken only once the early returns are past, so a refused joint uses no slot.
    uint32_t slot = allocSlot(m->joints, m->freeJoints);
    JointSlot& j = m->joints[slot];
    j.bodyA = desc.bodyA.index;
    j.bodyB = b ? desc.bodyB.index : kNoSlot;
    j.collideConnected = desc.collideConnected;
    j.constraint = std::move(c);
    m->attachJoints(j.bodyA);
    return {slot, j.generation};
}

void PhysicsWorld::destroyJoint(JointId id) {
    if (lookup(m->joints, id, "joint", "destroyJoint")) m->destroyJointSlot(id.index);
}

// Makes the same test as lookup, but logs nothing for a stale handle.
bool PhysicsWorld::isValid(JointId id) const {
    return id.valid() && id.index < m->joints.size() && m->joints[id.index].alive &&
           m->joints[id.index].generation == id.generation;
}

}  // namespace ah
