/*
 * Turns one 64-bit generator state into floats, integers and sphere points; each draw goes through
 * nextU32, so the order of calls decides the sequence.
 */
#include "platform/core/random.h"

#include <cmath>

namespace ah {

// PCG32 (XSH RR): small, fast and well distributed.
void Random::setSeed(uint64_t seed) {
    m_state = 0;
    // The low bit is forced on because the generator reaches its full period only with an odd
    // increment.
    m_inc = (seed << 1u) | 1u;
    nextU32();
    m_state += seed ^ 0x853c49e6748fea9bULL;
    nextU32();
}

uint32_t Random::nextU32() {
    uint64_t old = m_state;
    m_state = old * 6364136223846793005ULL + m_inc;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

// Keeps the top 24 bits, which a float holds exactly, so the largest result is 16777215/16777216
// and stays below 1.
float Random::value() { return static_cast<float>(nextU32() >> 8) * (1.0f / 16777216.0f); }

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Lemire's multiply-and-reject: unbiased.
    uint64_t m = static_cast<uint64_t>(nextU32()) * span;
    auto low = static_cast<uint32_t>(m);
    if (low < span) {
        // This is 2^32 mod span. For span 6 it is 4, so draws whose low word is 0 to 3 are
        // repeated.
        uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = static_cast<uint64_t>(nextU32()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return minInclusive + static_cast<int>(m >> 32);
}

float Random::range(float minInclusive, float maxInclusive) {
    float t = static_cast<float>(nextU32()) * (1.0f / 4294967295.0f);
    return minInclusive + (maxInclusive - minInclusive) * t;
}

Vec3 Random::onUnitSphere() {
    // Uniform z and azimuth give a uniform point on the sphere.
    float z = range(-1.0f, 1.0f);
    float a = value() * 2.0f * kPi;
    float r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

Vec3 Random::insideUnitSphere() { return onUnitSphere() * std::cbrt(value()); }

}  // namespace ah
