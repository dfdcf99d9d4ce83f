/*
 * Collects one structure's parts, outline and settings in a single source record, which recipes
 * fill call by call and then copy out through Finish. Coordinates are rounded as they enter and
 * again after scaling. Add and Child return references into growing vectors, so a part's children
 * and tag must be set before the next part is added. The random generator serves only the colour
 * shades, so the order of Vary calls decides which part gets which shade.
 */
#include "Blueprint.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace content_gen {

namespace {
// Coordinates go to the files rounded to a tenth of a millimetre: the
// files stay readable and nothing visible changes.
float Snap(float v) { return std::round(v * 10000.0f) / 10000.0f; }
glm::vec3 Snap(const glm::vec3& v) { return {Snap(v.x), Snap(v.y), Snap(v.z)}; }
} // namespace

glm::vec3 Mix(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; }
glm::vec3 Darker(const glm::vec3& c, float amount) { return c * (1.0f - amount); }
glm::vec3 Lighter(const glm::vec3& c, float amount) { return Mix(c, glm::vec3(1.0f), amount); }

Blueprint::Blueprint(std::string id, std::string name, uint32_t seed) : m_Random(seed) {
    m_Source.Id = std::move(id);
    m_Source.Name = std::move(name);
}

// Replaces any outline set earlier. The loop closes itself, so the first point is not repeated at
// the end.
void Blueprint::SetOutline(const std::vector<glm::vec3>& points, const glm::vec3& color, float width) {
    game::StructureSource::LineSource line;
    for (const glm::vec3& p : points) line.Points.push_back(Snap(p));
    line.Width = width;
    line.Color = glm::vec4(color, 1.0f);
    line.Loop = true;
    m_Source.Line = std::move(line);
}

void Blueprint::OutlineRectangle(const glm::vec2& halfSize, const glm::vec3& color, float cornerRadius) {
    std::vector<glm::vec3> points;
    // Limiting the radius to the half sizes keeps the inner rectangle from turning negative.
    const float r = std::min({cornerRadius, halfSize.x, halfSize.y});
    const glm::vec2 inner = halfSize - glm::vec2(r);
    const glm::vec2 corners[4] = {{inner.x, inner.y}, {-inner.x, inner.y}, {-inner.x, -inner.y}, {inner.x, -inner.y}};
    for (int c = 0; c < 4; ++c) {
        for (int k = 0; k <= 3; ++k) {
            // Each corner sweeps its own quarter turn in 30 degree steps, giving 16 points in
            // angular order. With half size 2.55 by 1.5 and radius 0.3 the first is (2.55, 0.02,
            // 1.2).
            const float a = glm::half_pi<float>() * (static_cast<float>(c) + static_cast<float>(k) / 3.0f);
            points.emplace_back(corners[c].x + r * std::cos(a), 0.02f, corners[c].y + r * std::sin(a));
        }
    }
    SetOutline(points, color);
}

void Blueprint::OutlineCircle(float radius, const glm::vec3& color, int count) {
    std::vector<glm::vec3> points;
    for (int i = 0; i < count; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(count);
        points.emplace_back(radius * std::cos(a), 0.02f, radius * std::sin(a));
    }
    SetOutline(points, color);
}

Blueprint::Part& Blueprint::Add(const std::string& name, Shape shape, const glm::vec3& size, const glm::vec3& color,
                                const glm::vec3& position, const glm::vec3& rotation) {
    Part part;
    part.Name = name;
    part.Mesh.Kind = shape;
    part.Mesh.Size = Snap(size);
    part.Color = glm::vec4(color, 1.0f);
    part.Position = Snap(position);
    part.Rotation = Snap(rotation);
    part.Scale = glm::vec3(1.0f);
    m_Source.Parts.push_back(std::move(part));
    return m_Source.Parts.back();
}

Blueprint::Part& Blueprint::Round(const std::string& name, Shape shape, float diameter, float height,
                                  const glm::vec3& color, const glm::vec3& position, const glm::vec3& rotation,
                                  int segments) {
    // A sphere takes its height from the diameter, so callers may pass 0 as height.
    Part& part = Add(name, shape, {diameter, shape == Shape::Sphere ? diameter : height, diameter}, color, position,
                     rotation);
    if (segments > 0) part.Mesh.Segments = segments;
    return part;
}

Blueprint::Part& Blueprint::Ignored(Part& part) {
    part.Tag = std::string(game::StructureSource::IgnorePieceTag);
    return part;
}

Blueprint::Part& Blueprint::Child(Part& parent, const std::string& name, Shape shape, const glm::vec3& size,
                                  const glm::vec3& color, const glm::vec3& position, const glm::vec3& rotation) {
    Part part;
    part.Name = name;
    part.Mesh.Kind = shape;
    part.Mesh.Size = Snap(size);
    // Unlike Add, this forces round shapes to a circular section: depth, and for spheres height
    // too, is overwritten with the width.
    if (shape != Shape::Box && shape != Shape::Wedge) part.Mesh.Size.z = part.Mesh.Size.x;
    if (shape == Shape::Sphere) part.Mesh.Size.y = part.Mesh.Size.x;
    part.Color = glm::vec4(color, 1.0f);
    part.Position = Snap(position);
    part.Rotation = Snap(rotation);
    part.Scale = glm::vec3(1.0f);
    parent.Children.push_back(std::move(part));
    return parent.Children.back();
}

namespace {
// Children are local to their parent, so their offsets must scale along with it. Rotations need no
// change.
void ScalePart(game::StructureSource::PartSource& part, float scale) {
    part.Mesh.Size = Snap(part.Mesh.Size * scale);
    part.Position = Snap(part.Position * scale);
    for (auto& child : part.Children) ScalePart(child, scale);
}
} // namespace

// Works on a copy, so the blueprint stays as laid out. The structure's own position and its gate
// are not scaled.
game::StructureSource Blueprint::Finish(float scale) const {
    game::StructureSource out = m_Source;
    if (scale == 1.0f) return out;
    for (auto& part : out.Parts) ScalePart(part, scale);
    if (out.Line) {
        // Only x and z grow: the outline keeps its height above the ground, and its width.
        for (glm::vec3& p : out.Line->Points) p = Snap(glm::vec3(p.x * scale, p.y, p.z * scale));
    }
    return out;
}

glm::vec3 Blueprint::Vary(const glm::vec3& base) {
    static constexpr float Shades[3] = {0.93f, 1.0f, 1.06f};
    // Every call uses up one random number, so adding or removing a call shifts the shades of
    // later parts. The 1.06 shade can exceed 1, hence the clamp.
    const float shade = Shades[m_Random() % 3];
    return glm::clamp(base * shade, glm::vec3(0.0f), glm::vec3(1.0f));
}

} // namespace content_gen
