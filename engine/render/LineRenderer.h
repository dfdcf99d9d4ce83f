#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <initializer_list>
#include <span>
#include <vector>

namespace engine {

// A polyline drawn as a flat ribbon facing the camera, its width running
// from StartWidth at the first point to EndWidth at the last. Points are in
// world space, or in the object's space when UseWorldSpace is off (then the
// line moves with the object). Drawn only while active and enabled.
class LineRenderer final : public Component {
public:
    static constexpr bool TracksEnabled = true; // Engine::EnabledOf, for the frame's lookups
    void SetPositions(std::span<const glm::vec3> positions) { m_Positions.assign(positions.begin(), positions.end()); }
    void SetPositions(std::initializer_list<glm::vec3> positions) { m_Positions.assign(positions); }
    // Index one past the end appends; further out is logged and ignored.
    void SetPosition(size_t index, const glm::vec3& position);
    size_t PositionCount() const { return m_Positions.size(); }
    // New points start where the last one is, so a growing line has no spike to the origin.
    void SetPositionCount(size_t count);
    // Out of range: logged, and the origin.
    glm::vec3 GetPosition(size_t index) const;
    const std::vector<glm::vec3>& Positions() const { return m_Positions; }
    // Where point `index` is in the world, whichever space the points are in.
    glm::vec3 WorldPosition(size_t index) const;

    bool UseWorldSpace() const { return m_UseWorldSpace; }
    void SetUseWorldSpace(bool world) { m_UseWorldSpace = world; }
    // Joins the last point back to the first.
    bool Loop() const { return m_Loop; }
    void SetLoop(bool loop) { m_Loop = loop; }

    float StartWidth() const { return m_StartWidth; }
    float EndWidth() const { return m_EndWidth; }
    void SetWidth(float start, float end);
    void SetWidth(float width) { SetWidth(width, width); }
    // Width at `t` (0 first point .. 1 last) along the line.
    float WidthAt(float t) const;

    const glm::vec4& Color() const { return m_Color; }
    void SetColor(const glm::vec4& color) { m_Color = color; }

    // Active, enabled and with at least one segment.
    bool ShouldDraw() const { return IsActiveAndEnabled() && m_Positions.size() >= 2; }

private:
    std::vector<glm::vec3> m_Positions;
    glm::vec4 m_Color{1.0f};
    float m_StartWidth = 0.1f;
    float m_EndWidth = 0.1f;
    bool m_UseWorldSpace = true;
    bool m_Loop = false;
};

} // namespace engine
