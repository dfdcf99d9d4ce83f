#pragma once

#include <glm/glm.hpp>

#include <span>

namespace engine {

// Axis-aligned box. An empty box (nothing encapsulated yet) has Min > Max,
// so the first point encapsulated becomes the whole box.
struct Aabb {
    glm::vec3 Min{0.0f};
    glm::vec3 Max{0.0f};

    static Aabb Empty();
    static Aabb FromCenterSize(const glm::vec3& center, const glm::vec3& size);
    static Aabb FromPoints(std::span<const glm::vec3> points);

    bool IsEmpty() const { return Min.x > Max.x || Min.y > Max.y || Min.z > Max.z; }
    glm::vec3 Size() const { return IsEmpty() ? glm::vec3(0.0f) : Max - Min; }
    glm::vec3 Center() const { return IsEmpty() ? glm::vec3(0.0f) : (Min + Max) * 0.5f; }
    glm::vec3 Extents() const { return Size() * 0.5f; }

    void Encapsulate(const glm::vec3& point);
    void Encapsulate(const Aabb& other);
    bool Contains(const glm::vec3& point) const;
    bool Intersects(const Aabb& other) const;

    // The box around the 8 transformed corners: what a rotated or scaled
    // mesh's local bounds cover in the space `matrix` maps into.
    Aabb Transformed(const glm::mat4& matrix) const;
};

} // namespace engine
