/*
 * Builds flat-shaded primitive meshes centred on the origin. Each shape first corrects its sizes
 * and counts, then hands faces to a FaceBuilder, either directly or through Lathe, which turns a
 * profile of rings into bands of faces around y. The builder fixes each face's winding, gives it
 * vertices of its own and splits it into triangles. Finish then colours the vertices by height and
 * moves everything into the mesh, so it is the last call on a builder.
 */
#include "engine/render/MeshPrimitives.h"

#include "engine/core/Log.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// Keeps dimensions off zero: a box of this size still has face normals about 2e-8 long before
// scaling, above the 1e-12 under which Face drops a face.
constexpr float MinimumSize = 1e-4f;

float CheckedSize(const char* shape, const char* what, float value) {
    if (std::isfinite(value) && value >= MinimumSize) return value;
    // -2 becomes 2, 0 becomes 0.0001, and NaN or infinity becomes 1.
    const float fixed = std::isfinite(value) ? std::max(std::fabs(value), MinimumSize) : 1.0f;
    Log::Warning(shape, ": ", what, " ", value, " is not a positive size; using ", fixed);
    return fixed;
}

glm::vec3 CheckedSize(const char* shape, glm::vec3 size) {
    return {CheckedSize(shape, "size.x", size.x), CheckedSize(shape, "size.y", size.y),
            CheckedSize(shape, "size.z", size.z)};
}

int CheckedCount(const char* shape, const char* what, int value, int minimum) {
    if (value >= minimum) return value;
    Log::Warning(shape, ": ", what, " ", value, " is below ", minimum, "; using ", minimum);
    return minimum;
}

// Collects flat faces: every face gets its own vertices with its normal.
class FaceBuilder {
public:
    explicit FaceBuilder(const char* name) : m_Mesh(std::make_shared<Mesh>(name)) {}

    // A convex planar face given in order around its edge. `outward` is any
    // direction on the outer side; the winding is fixed to match it, so the
    // shapes below need not get each face's order right by hand.
    void Face(std::vector<glm::vec3> corners, const glm::vec3& outward) {
        if (corners.size() < 3) return;
        glm::vec3 normal = NewellNormal(corners);
        // Reversing the corner order negates the normal, so flipping its sign saves computing it
        // again.
        if (glm::dot(normal, outward) < 0.0f) {
            std::reverse(corners.begin(), corners.end());
            normal = -normal;
        }
        const float length = glm::length(normal);
        if (length < 1e-12f) return; // a face with no area draws nothing
        normal /= length;
        // Taken before the corners are added, so it is the index of this face's first vertex.
        const auto base = static_cast<uint32_t>(m_Positions.size());
        for (const glm::vec3& p : corners) {
            m_Positions.push_back(p);
            m_Normals.push_back(normal);
        }
        // A fan from the first corner: four corners give (0, 1, 2) and (0, 2, 3), offset by base.
        // This is why the face has to be convex.
        for (uint32_t i = 1; i + 1 < corners.size(); ++i) {
            m_Indices.push_back(base);
            m_Indices.push_back(base + i);
            m_Indices.push_back(base + i + 1);
        }
    }

    // Faces of a convex body holding the origin: each face's centroid points outward.
    void Face(std::vector<glm::vec3> corners) {
        glm::vec3 centroid(0.0f);
        for (const glm::vec3& p : corners) centroid += p;
        centroid /= static_cast<float>(corners.size());
        Face(std::move(corners), centroid);
    }

    std::shared_ptr<Mesh> Finish(const MeshPaint& paint) {
        const Aabb bounds = Aabb::FromPoints(m_Positions);
        const float height = bounds.Size().y;
        const float gradient = std::clamp(paint.Gradient, 0.0f, 1.0f);
        // A colour channel of 0.5 with gradient 0.12 is 0.56 at the top and 0.53 halfway up.
        const glm::vec3 top = glm::mix(glm::vec3(paint.Color), glm::vec3(1.0f), gradient);
        std::vector<glm::vec4> colors;
        colors.reserve(m_Positions.size());
        for (const glm::vec3& p : m_Positions) {
            // A flat shape such as Plane has no height to divide by and takes the bottom colour
            // throughout.
            const float t = height > 0.0f ? (p.y - bounds.Min.y) / height : 0.0f;
            colors.emplace_back(glm::mix(glm::vec3(paint.Color), top, t), paint.Color.a);
        }
        // Vertices before indices: SetVertices clears the triangles, and SetIndices checks against
        // the vertex count.
        m_Mesh->SetVertices(std::move(m_Positions), std::move(m_Normals), std::move(colors));
        m_Mesh->SetIndices(std::move(m_Indices));
        return m_Mesh;
    }

private:
    // Robust for any convex polygon, including ones with a repeated corner.
    // Matches cross(b - a, c - a) for a triangle.
    static glm::vec3 NewellNormal(const std::vector<glm::vec3>& corners) {
        // Sums one term per edge, the last edge wrapping back to the first corner. A repeated
        // corner makes an edge of no length, which adds zero. The result is twice the face's area
        // long: (0,0,0), (0,0,1), (1,0,0) gives (0, 1, 0) for an area of one half.
        glm::vec3 n(0.0f);
        for (size_t i = 0; i < corners.size(); ++i) {
            const glm::vec3& a = corners[i];
            const glm::vec3& b = corners[(i + 1) % corners.size()];
            n.x += (a.z + b.z) * (a.y - b.y);
            n.y += (a.x + b.x) * (a.z - b.z);
            n.z += (a.y + b.y) * (a.x - b.x);
        }
        return n;
    }

    std::shared_ptr<Mesh> m_Mesh;
    std::vector<glm::vec3> m_Positions;
    std::vector<glm::vec3> m_Normals;
    std::vector<uint32_t> m_Indices;
};

// A ring of the revolved profile: its radius around y and its height.
struct Ring {
    float Radius;
    float Y;
};

// Revolves a profile (top to bottom) around y. A zero-radius ring is a pole
// or apex, so the band next to it is a fan of triangles.
void Lathe(FaceBuilder& builder, const std::vector<Ring>& profile, int segments) {
    // One extra entry, so at(ring, i + 1) needs no wrap on the last segment.
    std::vector<glm::vec2> around(static_cast<size_t>(segments) + 1);
    for (int i = 0; i <= segments; ++i) {
        // The modulo makes the last entry exactly the first; the cosine and sine of a full turn
        // could round differently and leave a gap at the seam.
        const float angle = glm::two_pi<float>() * static_cast<float>(i % segments) / static_cast<float>(segments);
        around[static_cast<size_t>(i)] = {std::cos(angle), std::sin(angle)};
    }
    auto at = [&](const Ring& ring, int i) {
        const glm::vec2 d = around[static_cast<size_t>(i)];
        return glm::vec3(ring.Radius * d.x, ring.Y, ring.Radius * d.y);
    };
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        const Ring& a = profile[k];
        const Ring& b = profile[k + 1];
        // Two equal rings enclose no band. Capsule produces such a pair when it has no straight
        // part.
        if (a.Radius == b.Radius && a.Y == b.Y) continue;
        // Both rings lie on the axis, so there is no surface between them.
        if (a.Radius <= 0.0f && b.Radius <= 0.0f) continue;
        for (int i = 0; i < segments; ++i) {
            // At a pole the ring is a single point, so the face is a triangle. The faces pass no
            // outward direction, so the profile must describe a convex body around the origin.
            if (a.Radius <= 0.0f)
                builder.Face({glm::vec3(0.0f, a.Y, 0.0f), at(b, i), at(b, i + 1)});
            else if (b.Radius <= 0.0f)
                builder.Face({at(a, i), at(a, i + 1), glm::vec3(0.0f, b.Y, 0.0f)});
            else
                builder.Face({at(a, i), at(a, i + 1), at(b, i + 1), at(b, i)});
        }
    }
}

// Latitude rings of a sphere from `fromAngle` to `toAngle` (0 is the top pole), moved up by `offset`.
void AppendLatitudes(std::vector<Ring>& profile, float radius, int bands, float fromAngle, float toAngle,
                     float offset) {
    for (int j = 0; j <= bands; ++j) {
        // Both ends are included, so there is one more ring than bands: four bands from 0 to pi
        // give rings at 0, 45, 90, 135 and 180 degrees.
        const float phi = fromAngle + (toAngle - fromAngle) * static_cast<float>(j) / static_cast<float>(bands);
        // Snap the exact poles and equator so bounds come out exact.
        float r = radius * std::sin(phi);
        float y = radius * std::cos(phi);
        if (std::fabs(phi) < 1e-6f || std::fabs(phi - glm::pi<float>()) < 1e-6f) r = 0.0f;
        if (std::fabs(phi - glm::half_pi<float>()) < 1e-6f) {
            r = radius;
            y = 0.0f;
        }
        profile.push_back({r, y + offset});
    }
}

} // namespace

std::shared_ptr<Mesh> MeshPrimitives::Box(const glm::vec3& size, const MeshPaint& paint) {
    // Half sizes place the corners at plus and minus h, which puts the origin inside as the
    // one-argument Face needs.
    const glm::vec3 h = CheckedSize("Box", size) * 0.5f;
    FaceBuilder builder("Box");
    for (int axis = 0; axis < 3; ++axis) {
        // The other two axes, in cyclic order: axis 1 gives u = 2 and v = 0.
        const int u = (axis + 1) % 3;
        const int v = (axis + 2) % 3;
        for (float sign : {-1.0f, 1.0f}) {
            std::vector<glm::vec3> corners;
            // Signs in order around the edge; a diagonal step here would make the face cross
            // itself. Face sorts out the winding for both values of sign.
            for (glm::vec2 c : {glm::vec2(-1, -1), glm::vec2(-1, 1), glm::vec2(1, 1), glm::vec2(1, -1)}) {
                glm::vec3 p;
                p[axis] = sign * h[axis];
                p[u] = c.x * h[u];
                p[v] = c.y * h[v];
                corners.push_back(p);
            }
            builder.Face(std::move(corners));
        }
    }
    return builder.Finish(paint);
}

std::shared_ptr<Mesh> MeshPrimitives::Wedge(const glm::vec3& size, const MeshPaint& paint) {
    const glm::vec3 h = CheckedSize("Wedge", size) * 0.5f;
    // The low edge lies at -z and the full-height wall at +z, with the slope rising between them.
    const glm::vec3 frontLeft(-h.x, -h.y, -h.z), frontRight(h.x, -h.y, -h.z);
    const glm::vec3 backLeft(-h.x, -h.y, h.z), backRight(h.x, -h.y, h.z);
    const glm::vec3 topLeft(-h.x, h.y, h.z), topRight(h.x, h.y, h.z);
    FaceBuilder builder("Wedge");
    // The slope passes through the bounds centre, so outward directions are given per face.
    builder.Face({frontLeft, frontRight, backRight, backLeft}, {0, -1, 0});
    builder.Face({backLeft, backRight, topRight, topLeft}, {0, 0, 1});
    // At right angles to the slope: h = (1, 1, 2) gives (0, 2, -1), up and toward the low edge.
    builder.Face({frontLeft, frontRight, topRight, topLeft}, {0, h.z, -h.y});
    builder.Face({frontLeft, backLeft, topLeft}, {-1, 0, 0});
    builder.Face({frontRight, backRight, topRight}, {1, 0, 0});
    return builder.Finish(paint);
}

std::shared_ptr<Mesh> MeshPrimitives::Cylinder(float radius, float height, int segments, const MeshPaint& paint) {
    radius = CheckedSize("Cylinder", "radius", radius);
    const float h = CheckedSize("Cylinder", "height", height) * 0.5f;
    segments = CheckedCount("Cylinder", "segments", segments, 3);
    FaceBuilder builder("Cylinder");
    // Caps are single faces: one polygon each, not a fan of revolved bands.
    std::vector<glm::vec3> top, bottom;
    for (int i = 0; i < segments; ++i) {
        // The same angles as in Lathe, so the cap corners meet the side's corners exactly. They
        // stay separate vertices, which keeps the rim a hard edge.
        const float angle = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        top.emplace_back(radius * std::cos(angle), h, radius * std::sin(angle));
        bottom.emplace_back(radius * std::cos(angle), -h, radius * std::sin(angle));
    }
    builder.Face(std::move(top), {0, 1, 0});
    builder.Face(std::move(bottom), {0, -1, 0});
    // Two rings make one band, a quad per segment.
    Lathe(builder, {{radius, h}, {radius, -h}}, segments);
    return builder.Finish(paint);
}

std::shared_ptr<Mesh> MeshPrimitives::Cone(float radius, float height, int segments, const MeshPaint& paint) {
    radius = CheckedSize("Cone", "radius", radius);
    const float h = CheckedSize("Cone", "height", height) * 0.5f;
    segments = CheckedCount("Cone", "segments", segments, 3);
    FaceBuilder builder("Cone");
    std::vector<glm::vec3> base;
    for (int i = 0; i < segments; ++i) {
        const float angle = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        base.emplace_back(radius * std::cos(angle), -h, radius * std::sin(angle));
    }
    builder.Face(std::move(base), {0, -1, 0});
    // The zero-radius first ring is the apex, so the side becomes one triangle per segment.
    Lathe(builder, {{0.0f, h}, {radius, -h}}, segments);
    return builder.Finish(paint);
}

std::shared_ptr<Mesh> MeshPrimitives::Sphere(float radius, int rings, int segments, const MeshPaint& paint) {
    radius = CheckedSize("Sphere", "radius", radius);
    // With a single band both rings would be poles and Lathe would skip it, leaving nothing to
    // draw.
    rings = CheckedCount("Sphere", "rings", rings, 2);
    segments = CheckedCount("Sphere", "segments", segments, 3);
    FaceBuilder builder("Sphere");
    std::vector<Ring> profile;
    AppendLatitudes(profile, radius, rings, 0.0f, glm::pi<float>(), 0.0f);
    Lathe(builder, profile, segments);
    return builder.Finish(paint);
}

std::shared_ptr<Mesh> MeshPrimitives::Capsule(float radius, float height, int segments, const MeshPaint& paint) {
    radius = CheckedSize("Capsule", "radius", radius);
    height = CheckedSize("Capsule", "height", height);
    segments = CheckedCount("Capsule", "segments", segments, 3);
    // Height includes the caps: radius 0.5 and height 2 give 0.5, so the straight part runs from
    // -0.5 to 0.5 and the poles sit at -1 and 1. A height under twice the radius gives a plain
    // sphere of that radius.
    const float straight = std::max(0.0f, height * 0.5f - radius);
    // A quarter of the segments per cap, 4 for 16, but at least 2 so that a cap keeps some curve.
    const int capBands = std::max(2, segments / 4);
    FaceBuilder builder("Capsule");
    std::vector<Ring> profile;
    AppendLatitudes(profile, radius, capBands, 0.0f, glm::half_pi<float>(), straight);
    // The upper cap ends and this one starts with an equator ring. Lathe joins the two with the
    // straight side.
    AppendLatitudes(profile, radius, capBands, glm::half_pi<float>(), glm::pi<float>(), -straight);
    Lathe(builder, profile, segments);
    return builder.Finish(paint);
}

std::shared_ptr<Mesh> MeshPrimitives::Plane(const glm::vec2& size, const MeshPaint& paint) {
    const float hx = CheckedSize("Plane", "size.x", size.x) * 0.5f;
    // The size's y runs along z, as the plane lies flat.
    const float hz = CheckedSize("Plane", "size.y", size.y) * 0.5f;
    FaceBuilder builder("Plane");
    // The centroid is the origin and tells no side, so up is given. This is one face, with its
    // front on top.
    builder.Face({{-hx, 0, -hz}, {-hx, 0, hz}, {hx, 0, hz}, {hx, 0, -hz}}, {0, 1, 0});
    return builder.Finish(paint);
}

} // namespace engine
