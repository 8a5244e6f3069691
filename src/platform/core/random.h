// The engine's one random source. Seedable, and the same on every platform:
// the generator and every mapping from its bits are written here, not taken
// from the standard library's implementation-defined distributions.
#pragma once

#include <cstdint>

#include "platform/core/math.h"

namespace ah {

// The seed of a run that was given none.
constexpr uint64_t kDefaultSeed = 0x5eed;

class Random {
public:
    explicit Random(uint64_t seed = kDefaultSeed) { setSeed(seed); }
    void setSeed(uint64_t seed);

    uint32_t nextU32();
    // Uniform in [0, 1).
    float value();
    // Uniform integer in the half-open range [minInclusive, maxExclusive);
    // returns minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    float range(float minInclusive, float maxInclusive);
    // Uniform direction on the unit sphere.
    Vec3 onUnitSphere();
    // Uniform point inside the unit sphere.
    Vec3 insideUnitSphere();

    // The generator's whole state (the world hash covers it).
    uint64_t stateWord() const { return m_state; }
    uint64_t streamWord() const { return m_inc; }

private:
    uint64_t m_state = 0;
    uint64_t m_inc = 0;
};

}  // namespace ah
