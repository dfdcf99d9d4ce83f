/*
 * Adds two sine waves whose beat shifts with position, so the lean stays within 0.047 radians
 * (0.035 + 0.012) either way.
 */
#include "engine/render/Wind.h"

#include <cmath>

namespace engine {

float Wind::Lean(double seconds, const glm::vec3& position) {
    const float beat = static_cast<float>(seconds) * 1.3f + position.x * 0.61f + position.z * 0.37f;
    return 0.035f * std::sin(beat) + 0.012f * std::sin(beat * 2.3f + 1.0f);
}

glm::mat4 Wind::Swayed(const glm::mat4& world, double seconds) {
    return world * glm::mat4_cast(glm::angleAxis(Lean(seconds, glm::vec3(world[3])), Axis()));
}

} // namespace engine
