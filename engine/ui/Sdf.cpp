/*
 * Computes signed distances from a point to basic shapes, and turns points for rotated ones. The
 * functions keep no state, so their results can be combined freely before a painter turns them
 * into coverage.
 */
#include "engine/ui/Sdf.h"

#include <algorithm>
#include <cmath>

namespace engine::sdf {

float Circle(glm::vec2 p, float radius) { return glm::length(p) - radius; }

float Box(glm::vec2 p, glm::vec2 halfSize) {
    const glm::vec2 d = glm::abs(p) - halfSize;
    // Outside, the first term is the distance to the nearest edge or corner; inside it is zero and
    // the second gives the negative depth to the nearest side.
    return glm::length(glm::max(d, glm::vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f);
}

float RoundedBox(glm::vec2 p, glm::vec2 halfSize, float radius) {
    // A larger radius would turn the inner box inside out; half-size 10 x 4 with radius 6 uses 4.
    radius = std::min(radius, std::min(halfSize.x, halfSize.y));
    return Box(p, halfSize - glm::vec2(radius)) - radius;
}

float Capsule(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius) {
    const glm::vec2 pa = p - a;
    const glm::vec2 ba = b - a;
    const float lengthSq = glm::dot(ba, ba);
    // A stroke of no length becomes a circle round a.
    const float h = lengthSq > 0.0f ? std::clamp(glm::dot(pa, ba) / lengthSq, 0.0f, 1.0f) : 0.0f;
    return glm::length(pa - ba * h) - radius;
}

float Polygon(glm::vec2 p, std::span<const glm::vec2> v) {
    // Fewer than three points enclose nothing, so every point counts as far outside.
    if (v.size() < 3) return 1e9f;
    float distanceSq = glm::dot(p - v[0], p - v[0]);
    float sign = 1.0f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const glm::vec2 e = v[j] - v[i];
        const glm::vec2 w = p - v[i];
        const float t = std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        const glm::vec2 b = w - e * t;
        distanceSq = std::min(distanceSq, glm::dot(b, b));
        // Crossing count along +x decides inside or outside.
        const bool c1 = p.y >= v[i].y;
        const bool c2 = p.y < v[j].y;
        const bool c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * std::sqrt(distanceSq);
}

float Polygon(glm::vec2 p, std::initializer_list<glm::vec2> points) {
    return Polygon(p, std::span<const glm::vec2>(points.begin(), points.size()));
}

float HalfPlane(glm::vec2 p, glm::vec2 point, glm::vec2 normal) { return glm::dot(p - point, glm::normalize(normal)); }

glm::vec2 Rotate(glm::vec2 p, float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // Turns the point backwards: (1, 0) at 90 degrees gives (0, -1).
    return {c * p.x + s * p.y, -s * p.x + c * p.y};
}

} // namespace engine::sdf
