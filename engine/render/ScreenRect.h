#pragma once

#include <glm/glm.hpp>

#include <array>

namespace engine {

class Camera;

// Hit tests for interface rectangles, which may be turned any way.
class ScreenRect {
public:
    // Whether `screenPoint` (pixels, bottom-left origin) lies inside the
    // rectangle whose 4 corners are given in order around it (either way
    // round), edges included. With a camera the corners are in the world and
    // the point is tested where its ray meets the rectangle's plane, so a
    // rect tilted away, or partly behind the camera, still tests right. With
    // no camera the corners are already pixels (an overlay canvas) and z is
    // ignored. A rect with no area contains nothing.
    static bool Contains(const std::array<glm::vec3, 4>& worldCorners, glm::vec2 screenPoint, const Camera* camera);
};

} // namespace engine
