#include "engine/render/Aabb.h"

#include <limits>

namespace engine {

Aabb Aabb::Empty() {
    constexpr float inf = std::numeric_limits<float>::infinity();
    return Aabb{glm::vec3(inf), glm::vec3(-inf)};
}

Aabb Aabb::FromCenterSize(const glm::vec3& center, const glm::vec3& size) {
    const glm::vec3 half = glm::abs(size) * 0.5f;
    return Aabb{center - half, center + half};
}

Aabb Aabb::FromPoints(std::span<const glm::vec3> points) {
    Aabb box = Empty();
    for (const glm::vec3& p : points) box.Encapsulate(p);
    return box;
}

void Aabb::Encapsulate(const glm::vec3& point) {
    Min = glm::min(Min, point);
    Max = glm::max(Max, point);
}

void Aabb::Encapsulate(const Aabb& other) {
    if (other.IsEmpty()) return;
    Min = glm::min(Min, other.Min);
    Max = glm::max(Max, other.Max);
}

bool Aabb::Contains(const glm::vec3& point) const {
    return point.x >= Min.x && point.y >= Min.y && point.z >= Min.z && point.x <= Max.x && point.y <= Max.y &&
           point.z <= Max.z;
}

bool Aabb::Intersects(const Aabb& other) const {
    if (IsEmpty() || other.IsEmpty()) return false;
    return Min.x <= other.Max.x && Max.x >= other.Min.x && Min.y <= other.Max.y && Max.y >= other.Min.y &&
           Min.z <= other.Max.z && Max.z >= other.Min.z;
}

Aabb Aabb::Transformed(const glm::mat4& matrix) const {
    if (IsEmpty()) return Empty();
    // The eight corners through the matrix, the box about them. A corner is
    // (m0 x + m1 y) + (m2 z + m3), summed as the matrix product sums it, so
    // each lands bit for bit where the product puts it; the six column
    // products are made once instead of once a corner (every drawn part's
    // bounds come through here every frame).
    const glm::vec3 m0(matrix[0]), m1(matrix[1]), m2(matrix[2]), m3(matrix[3]);
    const glm::vec3 xs[2] = {m0 * Min.x, m0 * Max.x};
    const glm::vec3 ys[2] = {m1 * Min.y, m1 * Max.y};
    const glm::vec3 zs[2] = {m2 * Min.z + m3, m2 * Max.z + m3};
    Aabb out = Empty();
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner = (xs[i & 1] + ys[(i >> 1) & 1]) + zs[(i >> 2) & 1];
        out.Min = glm::min(out.Min, corner);
        out.Max = glm::max(out.Max, corner);
    }
    return out;
}

} // namespace engine
