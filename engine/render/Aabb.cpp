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
    Aabb out = Empty();
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner((i & 1) ? Max.x : Min.x, (i & 2) ? Max.y : Min.y, (i & 4) ? Max.z : Min.z);
        out.Encapsulate(glm::vec3(matrix * glm::vec4(corner, 1.0f)));
    }
    return out;
}

} // namespace engine
