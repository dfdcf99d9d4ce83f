/*
 * Edits and reads the points and widths of a polyline. Indices are checked against the current
 * point count and bad widths become 0, each with a log line, so callers get a usable value rather
 * than a failure.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

void LineRenderer::SetPosition(size_t index, const glm::vec3& position) {
    if (index < m_Positions.size()) {
        m_Positions[index] = position;
    } else if (index == m_Positions.size()) {
        m_Positions.push_back(position);
    } else {
        Log::Error("LineRenderer on '", GetGameObject().Name(), "': position ", index, " is past its ",
                   m_Positions.size(), " points; ignored");
    }
}

void LineRenderer::SetPositionCount(size_t count) {
    // Growing {A, B} to 4 points gives A, B, B, B; an empty list is filled with the origin, and
    // shrinking drops the tail.
    m_Positions.resize(count, m_Positions.empty() ? glm::vec3(0.0f) : m_Positions.back());
}

glm::vec3 LineRenderer::GetPosition(size_t index) const {
    if (index < m_Positions.size()) return m_Positions[index];
    Log::Error("LineRenderer on '", GetGameObject().Name(), "': position ", index, " is past its ",
               m_Positions.size(), " points");
    return glm::vec3(0.0f);
}

glm::vec3 LineRenderer::WorldPosition(size_t index) const {
    const glm::vec3 p = GetPosition(index);
    // A bad index yields a zero point, which in object space still goes through the transform.
    return m_UseWorldSpace ? p : GetTransform().TransformPoint(p);
}

void LineRenderer::SetWidth(float start, float end) {
    auto checked = [this](float w) {
        if (std::isfinite(w) && w >= 0.0f) return w;
        Log::Warning("LineRenderer on '", GetGameObject().Name(), "': width ", w, " is not a width; using 0");
        return 0.0f;
    };
    m_StartWidth = checked(start);
    m_EndWidth = checked(end);
}

float LineRenderer::WidthAt(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    // Widths 0.2 to 0.6 at t = 0.25 give 0.3.
    return m_StartWidth + (m_EndWidth - m_StartWidth) * t;
}

} // namespace engine
