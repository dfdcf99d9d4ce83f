/*
 * Decides whether a point lies in a rectangle by checking it against the edges in turn: it is
 * inside when it is on the inner side of all four. Contains picks the space for this: pixels
 * without a camera, or the rectangle's own plane with one, where the camera's ray first turns the
 * screen point into a world point.
 */
#include "engine/render/ScreenRect.h"

#include "engine/render/Camera.h"

#include <cmath>

namespace engine {

namespace {

float Cross2(const glm::vec2& a, const glm::vec2& b) { return a.x * b.y - a.y * b.x; }

bool ContainsFlat(const std::array<glm::vec3, 4>& corners, const glm::vec2& p) {
    std::array<glm::vec2, 4> q;
    for (size_t i = 0; i < 4; ++i) q[i] = glm::vec2(corners[i]);
    float twiceArea = 0.0f;
    for (size_t i = 0; i < 4; ++i) twiceArea += Cross2(q[i], q[(i + 1) % 4]);
    if (std::fabs(twiceArea) < 1e-12f) return false;
    // The area is negative for clockwise corners; the sign turns the edge tests round so that
    // either winding passes.
    const float sign = twiceArea > 0.0f ? 1.0f : -1.0f;
    const float tolerance = 1e-6f * std::fabs(twiceArea);
    for (size_t i = 0; i < 4; ++i)
        if (sign * Cross2(q[(i + 1) % 4] - q[i], p - q[i]) < -tolerance) return false;
    return true;
}

bool ContainsSeen(const std::array<glm::vec3, 4>& corners, const glm::vec2& screenPoint, const Camera& camera) {
    // The diagonals' cross product is the plane's normal for either winding, sized twice the area.
    const glm::vec3 normal = glm::cross(corners[2] - corners[0], corners[3] - corners[1]);
    const float normalSq = glm::dot(normal, normal);
    if (normalSq < 1e-20f) return false;
    const Ray ray = camera.ScreenPointToRay(screenPoint);
    const std::optional<float> distance = ray.IntersectPlane(corners[0], normal);
    if (!distance) return false;
    const glm::vec3 hit = ray.GetPoint(*distance);
    // The products below grow with the square of the area, as normalSq does, so the slack is the
    // same share at any size.
    const float tolerance = 1e-6f * normalSq;
    for (size_t i = 0; i < 4; ++i) {
        const glm::vec3 edge = corners[(i + 1) % 4] - corners[i];
        if (glm::dot(glm::cross(edge, hit - corners[i]), normal) < -tolerance) return false;
    }
    return true;
}

} // namespace

bool ScreenRect::Contains(const std::array<glm::vec3, 4>& worldCorners, glm::vec2 screenPoint, const Camera* camera) {
    return camera ? ContainsSeen(worldCorners, screenPoint, *camera) : ContainsFlat(worldCorners, screenPoint);
}

} // namespace engine
