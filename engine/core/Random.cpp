/*
 * Expands a 64-bit seed into four 32-bit state words and derives every number, range and point
 * from NextUInt, which advances that state. Equal seeds followed by the same calls give equal
 * results, so adding or removing a draw shifts all later ones. The circle and sphere methods draw
 * again until a point fits, so they use a varying number of draws.
 */
#include "engine/core/Random.h"

#include "engine/core/Engine.h"

#include <cmath>

namespace engine {

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
} // namespace

Random& Random::Current() { return Engine::Get().GetRandom(); }

void Random::Seed(uint64_t seed) {
    uint64_t x = seed;
    uint64_t a = SplitMix(x), b = SplitMix(x);
    m_State[0] = static_cast<uint32_t>(a);
    m_State[1] = static_cast<uint32_t>(a >> 32);
    m_State[2] = static_cast<uint32_t>(b);
    m_State[3] = static_cast<uint32_t>(b >> 32);
    // An all-zero state would yield zero forever, as shifts and xors cannot leave it.
    if ((m_State[0] | m_State[1] | m_State[2] | m_State[3]) == 0) m_State[0] = 1;
}

uint32_t Random::NextUInt() {
    const uint32_t result = Rotl(m_State[1] * 5, 7) * 9;
    const uint32_t t = m_State[1] << 9;
    m_State[2] ^= m_State[0];
    m_State[3] ^= m_State[1];
    m_State[1] ^= m_State[2];
    m_State[0] ^= m_State[3];
    m_State[2] ^= t;
    m_State[3] = Rotl(m_State[3], 11);
    return result;
}

// The top 24 bits fit a float exactly, so the largest result is 16777215/16777216, still below 1.
float Random::Value01() { return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777216.0f); }

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widened first, since the difference of two ints can overflow an int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // Scales the draw by its high bits, without a modulo: for Range(0, 6), a draw of 2^31 gives 3.
    return static_cast<int>(min + static_cast<int64_t>((static_cast<uint64_t>(NextUInt()) * span) >> 32));
}

float Random::Range(float min, float max) {
    // 24 random bits over [0, 1] inclusive so both ends can come up.
    const float u = static_cast<float>(NextUInt() >> 8) * (1.0f / 16777215.0f);
    return min + (max - min) * u;
}

glm::vec2 Random::InsideUnitCircle() {
    for (;;) {
        glm::vec2 p(Value01() * 2 - 1, Value01() * 2 - 1);
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

glm::vec3 Random::InsideUnitSphere() {
    for (;;) {
        glm::vec3 p(Value01() * 2 - 1, Value01() * 2 - 1, Value01() * 2 - 1);
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

glm::vec3 Random::OnUnitSphere() {
    for (;;) {
        glm::vec3 p = InsideUnitSphere();
        float len = glm::length(p);
        // Rejects points too near the centre, where dividing by the length would be imprecise or
        // divide by zero.
        if (len > 1e-4f) return p / len;
    }
}

} // namespace engine
