#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// The breeze in the scenery: mesh renderers marked to sway (tree crowns
// and pine tiers, as their content says) lean a little, each on its own
// beat from where it stands. Only drawn copies move, never transforms, so
// the game's rules never see it. The GL vertex shader repeats Lean() for
// batched foliage (MaterialFlag::Wind); keep the two in step.
class Wind {
public:
    // The lean, in radians about Axis(), of a part standing at `position`.
    static float Lean(double seconds, const glm::vec3& position);
    static glm::vec3 Axis() { return glm::normalize(glm::vec3(0.8f, 0.0f, 0.6f)); }

    // `world` leaned about its own origin: how a single part sways.
    static glm::mat4 Swayed(const glm::mat4& world, double seconds);
};

} // namespace engine
