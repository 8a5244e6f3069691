/*
 * Feeds the world's state, value by value in a fixed order, into one running 64-bit hash. Both
 * public hashes share a single walk, which either stops at an entity's pose and component count or
 * goes on into its components. Compare only results of the same function, since the set and order
 * of the values decide the result.
 */
#include "app/world_hash.h"

#include <cstdio>
#include <cstring>

#include "platform/core/world.h"
#include "platform/fields/field.h"

namespace ah {

namespace {

// FNV-1a, 64 bits: stable across builds and platforms.
struct Hasher {
    uint64_t h = 0xcbf29ce484222325ULL;
    void bytes(const void* data, size_t n) {
        auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 0x100000001b3ULL;
        }
    }
    void u64(uint64_t v) { bytes(&v, sizeof v); }
    // Hashes the bit pattern, so 0.0 and -0.0 give different results although they compare equal.
    void f32(float v) {
        uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        bytes(&b, sizeof b);
    }
    void f64(double v) { bytes(&v, sizeof v); }
    // The length goes in first to keep neighbouring strings apart: "ab" then "c" differs from "a"
    // then "bc".
    void text(std::string_view s) {
        u64(s.size());
        bytes(s.data(), s.size());
    }
};

class FieldHasher final : public FieldVisitor {
public:
    explicit FieldHasher(Hasher& h) : m_h(h) {}
    void visit(Field& f) override {
        m_h.text(f.name());
        m_h.text(f.read().dump());
    }

private:
    Hasher& m_h;
};

}  // namespace

namespace {

uint64_t hashWorld(World& world, bool withFields) {
    Hasher h;
    const FrameTime& t = world.time();
    h.u64(t.frameCount);
    h.u64(t.fixedStepCount);
    h.f64(t.frameTime);
    h.u64(static_cast<uint64_t>(static_cast<int64_t>(world.currentSceneIndex())));
    h.u64(world.random().stateWord());
    h.u64(world.random().streamWord());
    FieldHasher fields(h);
    world.forEachEntity([&](Entity& e) {
        h.text(e.name());
        h.u64(e.activeSelf() ? 1 : 0);
        h.u64(static_cast<uint64_t>(e.layer()));
        h.text(e.tag());
        const Transform& tr = e.transform();
        Vec3 p = tr.localPosition(), s = tr.localScale();
        Quat q = tr.localRotation();
        for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z}) h.f32(v);
        // Hashed before the early return, so adding or removing a component changes the pose hash
        // too.
        h.u64(e.components().size());
        if (!withFields) return;
        for (const auto& c : e.components()) {
            h.text(c->typeName());
            h.u64(c->enabled() ? 1 : 0);
            c->describe(fields);
        }
    });
    return h.h;
}

}  // namespace

uint64_t worldHash(World& world) { return hashWorld(world, true); }
uint64_t worldPoseHash(World& world) { return hashWorld(world, false); }

std::string worldHashText(uint64_t hash) {
    // Sixteen digits and the terminating null.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
    return buf;
}

std::string worldHashLine(World& world) {
    return "world hash " + worldHashText(worldHash(world)) + " at frame " + std::to_string(world.time().frameCount);
}

}  // namespace ah
