#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {

// A ribbon left behind a moving object. While Emitting, each Update records
// the object's world position whenever it has moved more than
// MinVertexDistance from the last recorded point; each point lives Time
// seconds. The trail keeps its own clock, advanced only while it updates,
// so an object that is switched off and on again picks its trail up where it
// left it (Clear() it after a teleport).
class TrailRenderer final : public Component {
public:
    static constexpr bool TracksEnabled = true; // Engine::EnabledOf, for the frame's lookups
    struct Point {
        glm::vec3 Position{0.0f};
        double Time = 0; // on the trail's clock, when recorded
    };

    // Seconds a point lives.
    float Time() const { return m_Time; }
    void SetTime(float seconds);
    float MinVertexDistance() const { return m_MinVertexDistance; }
    void SetMinVertexDistance(float distance);

    float StartWidth() const { return m_StartWidth; } // at the newest point
    float EndWidth() const { return m_EndWidth; }     // at the oldest
    void SetWidth(float start, float end);
    const glm::vec4& StartColor() const { return m_StartColor; }
    const glm::vec4& EndColor() const { return m_EndColor; }
    void SetColor(const glm::vec4& start, const glm::vec4& end);
    void SetColor(const glm::vec4& color) { SetColor(color, color); }

    bool Emitting() const { return m_Emitting; }
    void SetEmitting(bool emitting) { m_Emitting = emitting; }

    void Clear() { m_Points.clear(); }
    // Oldest first.
    const std::vector<Point>& Points() const { return m_Points; }
    // Seconds point `index` has lived (0..Time).
    double Age(size_t index) const { return index < m_Points.size() ? m_Clock - m_Points[index].Time : 0.0; }
    double Clock() const { return m_Clock; }

    bool ShouldDraw() const { return IsActiveAndEnabled() && m_Points.size() >= 2; }

protected:
    void Update() override;

private:
    std::vector<Point> m_Points;
    double m_Clock = 0;
    float m_Time = 1.0f;
    float m_MinVertexDistance = 0.1f;
    float m_StartWidth = 0.2f;
    float m_EndWidth = 0.0f;
    glm::vec4 m_StartColor{1.0f};
    glm::vec4 m_EndColor{1.0f, 1.0f, 1.0f, 0.0f};
    bool m_Emitting = true;
};

} // namespace engine
