#pragma once

#include <glm/glm.hpp>

#include <cstdint>

namespace engine {

// Seedable random numbers with the same sequence on every platform
// (xoshiro128**; no standard-library distributions, which differ).
class Random {
public:
    explicit Random(uint64_t seed = 0x5eedu) { Seed(seed); }

    static Random& Current();

    void Seed(uint64_t seed);
    uint32_t NextUInt();
    // [0, 1)
    float Value01();
    // [min, max) for ints; max is excluded unless min == max.
    int Range(int min, int maxExclusive);
    // [min, max] for floats.
    float Range(float min, float max);
    glm::vec2 InsideUnitCircle();
    glm::vec3 InsideUnitSphere();
    glm::vec3 OnUnitSphere();

private:
    uint32_t m_State[4];
};

} // namespace engine
