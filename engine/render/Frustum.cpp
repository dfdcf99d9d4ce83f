#include "engine/render/Frustum.h"

namespace engine {

Frustum Frustum::FromViewProjection(const glm::mat4& m) {
    // Each plane is the last row of the matrix plus or minus another row
    // (clip space's -w <= x, y, z <= w).
    const glm::vec4 x(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 y(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 z(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 w(m[0][3], m[1][3], m[2][3], m[3][3]);
    Frustum frustum;
    frustum.Planes = {w + x, w - x, w + y, w - y, w + z, w - z};
    return frustum;
}

bool Frustum::Intersects(const Aabb& box) const {
    if (box.IsEmpty()) return false;
    for (const glm::vec4& plane : Planes) {
        // The corner furthest along the plane's normal.
        const glm::vec3 far(plane.x >= 0.0f ? box.Max.x : box.Min.x, plane.y >= 0.0f ? box.Max.y : box.Min.y,
                            plane.z >= 0.0f ? box.Max.z : box.Min.z);
        if (plane.x * far.x + plane.y * far.y + plane.z * far.z + plane.w < 0.0f) return false;
    }
    return true;
}

} // namespace engine
