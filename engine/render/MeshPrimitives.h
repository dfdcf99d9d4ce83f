#pragma once

#include "engine/render/Mesh.h"
#include "engine/render/MeshPaint.h"

#include <glm/glm.hpp>

#include <memory>

namespace engine {

// The shapes everything in the game is built from. All are flat-shaded
// (each face has its own vertices carrying the face normal), centred on the
// origin (bounds centre; the plane lies at y = 0), with the y axis up.
// Round shapes are revolved around y, starting at +x.
class MeshPrimitives {
public:
    static std::shared_ptr<Mesh> Box(const glm::vec3& size, const MeshPaint& paint = {});
    // A ramp: a triangular prism whose bottom and back (+z) faces are full
    // rectangles, rising from the front bottom edge to the back top edge.
    static std::shared_ptr<Mesh> Wedge(const glm::vec3& size, const MeshPaint& paint = {});
    static std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 16, const MeshPaint& paint = {});
    // Base at the bottom, apex at the top.
    static std::shared_ptr<Mesh> Cone(float radius, float height, int segments = 16, const MeshPaint& paint = {});
    // `rings` latitude bands from pole to pole.
    static std::shared_ptr<Mesh> Sphere(float radius, int rings = 8, int segments = 16, const MeshPaint& paint = {});
    // `height` is the whole height, caps included; below 2 * radius it is a sphere.
    static std::shared_ptr<Mesh> Capsule(float radius, float height, int segments = 16, const MeshPaint& paint = {});
    // Facing up; size is along x and z.
    static std::shared_ptr<Mesh> Plane(const glm::vec2& size, const MeshPaint& paint = {});
};

} // namespace engine
