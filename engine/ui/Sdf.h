#pragma once

#include <glm/glm.hpp>

#include <initializer_list>
#include <span>

// Signed distances to simple shapes, in pixels: negative inside, zero on the
// edge. Sprites are drawn by evaluating these per pixel, which gives clean
// anti-aliased edges and outlines at any size without a vector rasteriser.
namespace engine::sdf {

float Circle(glm::vec2 p, float radius);
float Box(glm::vec2 p, glm::vec2 halfSize);
float RoundedBox(glm::vec2 p, glm::vec2 halfSize, float radius);
// A stroke from a to b with round caps.
float Capsule(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius);
// Any simple polygon, either winding.
float Polygon(glm::vec2 p, std::span<const glm::vec2> points);
float Polygon(glm::vec2 p, std::initializer_list<glm::vec2> points);
// Everything on the side of the line through `point` that `normal` points away from.
float HalfPlane(glm::vec2 p, glm::vec2 point, glm::vec2 normal);

inline float Union(float a, float b) { return a < b ? a : b; }
inline float Intersect(float a, float b) { return a > b ? a : b; }
inline float Subtract(float a, float b) { return a > -b ? a : -b; }
// A band of half-width `width` along the edge of a shape.
inline float Ring(float d, float width) { return (d < 0 ? -d : d) - width; }
inline float Grow(float d, float amount) { return d - amount; }

// The point seen from a frame turned by `radians` about the origin (to draw turned shapes).
glm::vec2 Rotate(glm::vec2 p, float radians);

} // namespace engine::sdf
