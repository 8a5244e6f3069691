/*
 * Implements the component side of physics: colliders, bodies, joints and the character controller
 * register with the per-world PhysicsSystem and hand it their authored fields. Colliders and
 * bodies register in awake, joints in onEnable; each keeps m_system, and a null there means
 * nothing was registered, so the teardown paths test it first. The describe methods expose fields
 * by name, while checkLevel appends readable faults to a list instead of stopping at the first bad
 * component. A collider can also turn its shape into world-space triangles for navigation,
 * independently of the server. CharacterController::Move is the one path here that runs a server
 * query and writes the result back to the transform.
 */
#include "platform/physics/physics_components.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <typeinfo>

namespace ah {

namespace {

std::string text(Vec3 v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}

// Appends a triangle wound so that its normal points away from `inside`
// (every shape built this way is convex). Degenerate triangles are dropped.
void convexTriangle(std::vector<Vec3>& vertices, std::vector<uint32_t>& indices, Vec3 a, Vec3 b, Vec3 c,
                    Vec3 inside) {
    // The cross product's length is twice the triangle's area, so the squared limit of 1e-12 drops
    // triangles with an area below about 5e-7.
    Vec3 n = cross(b - a, c - a);
    if (n.sqrMagnitude() < 1e-12f) return;
    // A negative dot product means the normal points back towards the interior point; swapping two
    // corners reverses the winding and so flips it.
    if (dot(n, a - inside) < 0) std::swap(b, c);
    // Each triangle gets three vertices of its own, nothing is shared. The base offset lets
    // several shapes be appended to the same pair of lists.
    uint32_t base = uint32_t(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

// The corners are transformed before convexTriangle picks the winding, so the faces point outwards
// even under a mirroring matrix. A box with volume adds 12 triangles and 36 vertices.
void appendBox(std::vector<Vec3>& vertices, std::vector<uint32_t>& indices, const Mat4& m, Vec3 center,
               Vec3 size) {
    Vec3 h = size * 0.5f;
    Vec3 corner[8];
    // Bits 0, 1 and 2 of the corner number choose the positive side on x, y and z: corner 5
    // (binary 101) is at +h.x, -h.y, +h.z.
    for (int i = 0; i < 8; ++i)
        corner[i] = m.transformPoint(center + Vec3{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
    Vec3 inside = m.transformPoint(center);
    // Faces as corner quads (bit patterns), each split in two.
    static constexpr int kFaces[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3},
                                         {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
    for (const auto& f : kFaces) {
        // Each face lists its corners in order around the edge, so the diagonal from f[0] to f[2]
        // splits it into two triangles that do not overlap.
        convexTriangle(vertices, indices, corner[f[0]], corner[f[1]], corner[f[2]], inside);
        convexTriangle(vertices, indices, corner[f[0]], corner[f[2]], corner[f[3]], inside);
    }
}

// A coarse capsule (a sphere when halfSegment is 0) along local Y: enough for
// the navigation bake, which voxelises at a coarser size anyway.
void appendCapsule(std::vector<Vec3>& vertices, std::vector<uint32_t>& indices, const Mat4& m, Vec3 center,
                   float radius, float halfSegment) {
    constexpr int kAround = 12;
    constexpr int kRingsPerCap = 3;  // latitude steps from pole to equator
    struct Ring {
        float y, r;
    };
    std::vector<Ring> rings;
    // The lower cap runs from the pole at -90 degrees up to the equator in steps of 30. With
    // radius 1 and halfSegment 1, step 1 is at -60 degrees: y = -1.866, r = 0.5.
    for (int i = 0; i <= kRingsPerCap; ++i) {
        float a = -0.5f * kPi + 0.5f * kPi * float(i) / kRingsPerCap;
        rings.push_back({-halfSegment + radius * std::sin(a), radius * std::cos(a)});
    }
    // The upper cap starts with an equator ring of its own, so the band between the two equators
    // forms the cylinder wall. With halfSegment 0 those rings coincide and convexTriangle drops
    // the flat band.
    for (int i = 0; i <= kRingsPerCap; ++i) {
        float a = 0.5f * kPi * float(i) / kRingsPerCap;
        rings.push_back({halfSegment + radius * std::sin(a), radius * std::cos(a)});
    }
    auto point = [&](const Ring& ring, int k) {
        // The modulo brings k = 12 back to angle 0, so the last segment ends on exactly the same
        // points as the first one starts and leaves no seam.
        float a = 2 * kPi * float(k % kAround) / kAround;
        return m.transformPoint(center + Vec3{ring.r * std::cos(a), ring.y, ring.r * std::sin(a)});
    };
    Vec3 inside = m.transformPoint(center);
    // Eight rings give seven bands. At a pole two corners of each quad practically coincide, so
    // one of its two triangles is degenerate and gets dropped, leaving a fan.
    for (size_t i = 0; i + 1 < rings.size(); ++i)
        for (int k = 0; k < kAround; ++k) {
            Vec3 a = point(rings[i], k), b = point(rings[i], k + 1);
            Vec3 c = point(rings[i + 1], k + 1), d = point(rings[i + 1], k);
            convexTriangle(vertices, indices, a, b, c, inside);
            convexTriangle(vertices, indices, a, c, d, inside);
        }
}

// The unit cube and the 10 x 10 plane of MeshCollider::primitive.
void primitiveMesh(const std::string& name, std::vector<Vec3>& vertices, std::vector<uint32_t>& indices) {
    if (name == "plane") {
        vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
        // The winding is written by hand because a flat sheet has no interior point to orient
        // against. For 0, 3, 2 the edges are (0, 0, 10) and (10, 0, 10), whose cross product is
        // (0, 100, 0), so the plane faces +Y.
        indices = {0, 3, 2, 0, 2, 1};
    } else if (name == "box") {
        appendBox(vertices, indices, Mat4{}, {}, {1, 1, 1});
    }
}

}  // namespace

// --- Collider -----------------------------------------------------------------------

Collider::~Collider() {
    // Covers a collider that is deleted without onDestroy having taken it out, so the system is
    // not left with a dangling pointer.
    if (m_system) m_system->removeCollider(*this);
}

void Collider::describe(FieldVisitor& v) {
    v.field("isTrigger", isTrigger);
    v.field("center", center);
    v.field("walkable", walkable);
}

void Collider::awake() { physics(world()).addCollider(*this); }

void Collider::onEnable() {
    // Only switches the registered collider; the registration itself lasts until onDestroy or the
    // destructor.
    if (m_system) m_system->colliderSwitched(*this, true);
}

void Collider::onDisable() {
    if (m_system) m_system->colliderSwitched(*this, false);
}

void Collider::onDestroy() {
    if (m_system) m_system->removeCollider(*this);
}

// Appends to whatever the lists already hold, in world space. Boxes, spheres and capsules are
// rebuilt from their dimensions with the winding corrected, while a mesh keeps its authored
// winding.
void Collider::appendWorldTriangles(std::vector<Vec3>& vertices, std::vector<uint32_t>& indices) const {
    ShapeDesc s = shape();
    const Mat4& m = transform().localToWorld();
    switch (s.type) {
    case ShapeType::Box: appendBox(vertices, indices, m, s.center, s.size); break;
    case ShapeType::Sphere: appendCapsule(vertices, indices, m, s.center, s.radius, 0); break;
    case ShapeType::Capsule:
        // Takes the caps off the full height: height 2 and radius 0.5 leave a half segment of 0.5.
        // Height 0.8 would give -0.1, which is clamped to 0 and yields a sphere.
        appendCapsule(vertices, indices, m, s.center, s.radius, std::max(0.0f, 0.5f * s.height - s.radius));
        break;
    case ShapeType::Mesh: {
        // Mesh indices count from the mesh's own first vertex, so they must be shifted by the
        // number of vertices present before this mesh was added.
        uint32_t base = uint32_t(vertices.size());
        for (Vec3 p : s.vertices) vertices.push_back(m.transformPoint(p));
        uint32_t n = uint32_t(s.vertices.size());
        // Writing the bound as i + 2 skips an incomplete last triple and avoids the unsigned wrap
        // that size() - 2 would cause on an empty list.
        for (size_t i = 0; i + 2 < s.indices.size(); i += 3) {
            // A triangle with any bad index is skipped whole. This also catches negative authored
            // indices, which MeshCollider::shape turns into 0xFFFFFFFF.
            if (s.indices[i] >= n || s.indices[i + 1] >= n || s.indices[i + 2] >= n) continue;
            indices.insert(indices.end(), {base + s.indices[i], base + s.indices[i + 1], base + s.indices[i + 2]});
        }
        break;
    }
    }
}

void Collider::checkLevel(std::vector<std::string>& faults) const { checkShape(faults); }

// --- primitive colliders ------------------------------------------------------------------

void BoxCollider::describe(FieldVisitor& v) {
    Collider::describe(v);
    v.field("size", size);
}

void BoxCollider::checkShape(std::vector<std::string>& faults) const {
    // Written as a negated "greater than" so that NaN, for which every comparison is false, is
    // reported as well; the radius and height checks below use the same form.
    if (!(size.x > 0 && size.y > 0 && size.z > 0))
        faults.push_back("BoxCollider size must be positive on every axis, is " + text(size));
}

void SphereCollider::describe(FieldVisitor& v) {
    Collider::describe(v);
    v.field("radius", radius);
}

void SphereCollider::checkShape(std::vector<std::string>& faults) const {
    if (!(radius > 0)) faults.push_back("SphereCollider radius must be positive, is " + std::to_string(radius));
}

void CapsuleCollider::describe(FieldVisitor& v) {
    Collider::describe(v);
    v.field("radius", radius);
    v.field("height", height);
    v.field("direction", direction);
}

void CapsuleCollider::checkShape(std::vector<std::string>& faults) const {
    if (!(radius > 0)) faults.push_back("CapsuleCollider radius must be positive, is " + std::to_string(radius));
    if (!(height > 0)) faults.push_back("CapsuleCollider height must be positive, is " + std::to_string(height));
    if (direction != 1)
        faults.push_back("CapsuleCollider direction " + std::to_string(direction) + " is not supported; only 1 (Y)");
}

// --- MeshCollider ----------------------------------------------------------------------

void MeshCollider::describe(FieldVisitor& v) {
    // Does not call Collider::describe, which would also expose center: neither shape() nor
    // shapeKey() of a mesh uses that offset.
    v.field("isTrigger", isTrigger);
    v.field("walkable", walkable);
    v.field("primitive", primitive);
    v.field("vertices", vertices);
    v.field("triangles", triangles);
}

ShapeDesc MeshCollider::shape() const {
    ShapeDesc d;
    d.type = ShapeType::Mesh;
    if (!primitive.empty()) {
        // An unknown name leaves both lists empty, so the shape has no triangles; checkShape
        // reports such names.
        primitiveMesh(primitive, d.vertices, d.indices);
        return d;
    }
    d.vertices = vertices;
    d.indices.reserve(triangles.size());
    // Negative indices become out of range, which the server reports and drops.
    for (int i : triangles) d.indices.push_back(i < 0 ? 0xFFFFFFFFu : uint32_t(i));
    return d;
}

void MeshCollider::checkShape(std::vector<std::string>& faults) const {
    // The search for a body goes up through the parents, because a collider belongs to the nearest
    // Rigidbody above it and not just to one on its own entity.
    if (const Rigidbody* b = entity().getComponentInParent<Rigidbody>(); b && !b->isKinematic)
        faults.push_back("MeshCollider on a non-kinematic Rigidbody ('" + b->entity().path() +
                         "'): mesh colliders are static only and it would collide with nothing");
    if (!primitive.empty()) {
        if (primitive != "plane" && primitive != "box")
            faults.push_back("MeshCollider primitive '" + primitive + "' is unknown (plane, box)");
        // A primitive wins over the authored lists, so whatever they contain is not checked.
        return;
    }
    if (triangles.empty()) faults.push_back("MeshCollider has no triangles and no primitive");
    if (triangles.size() % 3 != 0)
        faults.push_back("MeshCollider triangles list has " + std::to_string(triangles.size()) +
                         " entries, not a multiple of 3");
    for (size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] < 0 || size_t(triangles[i]) >= vertices.size()) {
            faults.push_back("MeshCollider triangle index " + std::to_string(triangles[i]) + " at " +
                             std::to_string(i) + " is out of range (" + std::to_string(vertices.size()) +
                             " vertices)");
            // One bad index is enough to report; a wrongly exported mesh could otherwise add a
            // fault for every entry.
            break;
        }
}

// --- Rigidbody -------------------------------------------------------------------------

Rigidbody::~Rigidbody() {
    if (m_system) m_system->removeBody(*this);
}

void Rigidbody::describe(FieldVisitor& v) {
    v.field("mass", mass);
    v.field("isKinematic", isKinematic);
    v.field("useGravity", useGravity);
    v.field("velocity", velocity);
    v.field("angularVelocity", angularVelocity);
}

void Rigidbody::awake() { physics(world()).addBody(*this); }

void Rigidbody::onDestroy() {
    if (m_system) m_system->removeBody(*this);
}

// --- Joint ------------------------------------------------------------------------------

namespace {
bool knownJointType(const std::string& t) { return t == "ball" || t == "hinge" || t == "cone" || t == "fixed"; }
}  // namespace

Joint::~Joint() {
    if (m_system) m_system->removeJoint(*this);
}

void Joint::describe(FieldVisitor& v) {
    v.field("kind", kind);
    v.field("connectedBody", connectedBody);
    v.field("anchor", anchor);
    v.field("axis", axis);
    v.field("lowerLimit", lowerLimit);
    v.field("upperLimit", upperLimit);
    v.field("swingLimit", swingLimit);
    v.field("twistLimit", twistLimit);
    v.field("enableCollision", enableCollision);
}

// Registration happens here and not in awake, so disabling and enabling the component again
// removes the joint and then registers it anew.
void Joint::onEnable() { physics(world()).addJoint(*this); }

void Joint::onDisable() {
    if (m_system) m_system->removeJoint(*this);
}

void Joint::onDestroy() {
    if (m_system) m_system->removeJoint(*this);
}

void Joint::checkLevel(std::vector<std::string>& faults) const {
    if (!knownJointType(kind)) faults.push_back("Joint kind '" + kind + "' is unknown (ball, hinge, cone, fixed)");
    if (!entity().getComponent<Rigidbody>()) faults.push_back("Joint needs a Rigidbody on its own object");
    // An empty connectedBody is valid and joins to the world, so only a set one is compared, by
    // the address of its entity.
    if (const Rigidbody* b = connectedBody.get(); b && &b->entity() == &entity())
        faults.push_back("Joint connectedBody is its own object's Rigidbody");
}

// --- CharacterController -------------------------------------------------------------------

CharacterController::CharacterController() {
    m_isController = true;
    // With the default height of 2 the capsule's bottom is at 1 - 2 / 2 = 0, which puts the
    // entity's position at the feet.
    center = {0, 1, 0};
}

// The base destructor runs after this object's members are gone; release
// the server controller while they still exist.
CharacterController::~CharacterController() {
    if (m_system) m_system->removeCollider(*this);
}

void CharacterController::describe(FieldVisitor& v) {
    v.field("center", center);
    v.field("radius", radius);
    v.field("height", height);
    v.field("slopeLimit", slopeLimit);
    v.field("stepOffset", stepOffset);
    v.field("skinWidth", skinWidth);
    // Read back by scenarios; each Move overwrites it.
    v.field("isGrounded", m_grounded);
}

void CharacterController::checkShape(std::vector<std::string>& faults) const {
    if (!(radius > 0))
        faults.push_back("CharacterController radius must be positive, is " + std::to_string(radius));
    if (!(height > 0))
        faults.push_back("CharacterController height must be positive, is " + std::to_string(height));
}

void CharacterController::applyLive() {
    // Without a built server controller there is nothing to update, and m_appliedShape must stay
    // as it is.
    if (!m_controller.valid()) return;
    PhysicsWorld& s = m_system->server();
    // Exact comparison is fine here, as the applied values are plain copies of these fields; an
    // unchanged field costs no server call.
    if (radius != m_appliedShape.radius) s.setControllerRadius(m_controller, radius);
    if (height != m_appliedShape.height) s.setControllerHeight(m_controller, height);
    if (!(center == m_appliedShape.center)) s.setControllerCenter(m_controller, center);
    m_appliedShape = shapeKey();
}

// The order matters: push pending transforms, apply edited dimensions, sweep, then write the
// position back. When it returns early, m_flags and m_grounded keep the values of the last
// completed move.
uint8_t CharacterController::Move(Vec3 displacement) {
    if (!m_system || !isActiveAndEnabled()) return kCollidedNone;
    m_system->syncTransforms();  // a teleport since the last push starts the move from there
    // Tested only after syncTransforms, because that call also builds controllers that have
    // awakened since the last push.
    if (!m_controller.valid()) return kCollidedNone;
    applyLive();
    PhysicsWorld& s = m_system->server();
    m_flags = s.move(m_controller, displacement);
    m_grounded = s.isGrounded(m_controller);
    Vec3 p = s.controllerPosition(m_controller);
    m_appliedPosition = p;
    transform().setPosition(p);
    // Must follow setPosition: it records the transform as already known to the server, so the
    // next sync does not take this write for a teleport by gameplay.
    m_system->markSeen(*this);
    return m_flags;
}

void CharacterController::ignoreCollider(Collider& other, bool ignore) {
    // Handles: an ignored collider may be destroyed without ever awakening.
    std::erase_if(m_ignored, [](const Handle<Collider>& h) { return h.empty(); });
    auto it = std::find(m_ignored.begin(), m_ignored.end(), &other);
    // Each collider is listed at most once, so a single call with ignore false is enough to undo
    // repeated ignore calls.
    if (ignore && it == m_ignored.end()) m_ignored.emplace_back(&other);
    if (!ignore && it != m_ignored.end()) m_ignored.erase(it);
    if (m_system) m_system->controllerIgnores(*this, other, ignore);
}

// Compares exact types, not base classes, because shapeChanged casts on the strength of the
// answer. A CharacterController has a capsule key but is no CapsuleCollider, so it must come out
// as Other. Call it only on a fully constructed object: inside a base constructor typeid names the
// base.
Collider::ShapeClass Collider::shapeClass() const {
    const std::type_info& type = typeid(*this);
    if (type == typeid(BoxCollider)) return ShapeClass::Box;
    if (type == typeid(SphereCollider)) return ShapeClass::Sphere;
    if (type == typeid(CapsuleCollider)) return ShapeClass::Capsule;
    return ShapeClass::Other;
}

// Compares the whole key through the virtual shapeKey. A MeshCollider's key is constant, so once
// applied it never reports a change, even if its lists were edited.
bool Collider::otherShapeChanged() const { return !(shapeKey() == m_appliedShape); }

}  // namespace ah
