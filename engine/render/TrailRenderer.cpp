/*
 * Keeps a list of timed positions, oldest first, from which a ribbon can be built. The setters for
 * time, distance and width turn a negative or non-finite number into 0 with a warning, so Update
 * works with usable values when it ages the list and adds to it.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

void TrailRenderer::SetTime(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        Log::Warning("TrailRenderer on '", GetGameObject().Name(), "': time ", seconds, " is not a duration; using 0");
        seconds = 0.0f;
    }
    m_Time = seconds;
}

void TrailRenderer::SetMinVertexDistance(float distance) {
    if (!std::isfinite(distance) || distance < 0.0f) {
        Log::Warning("TrailRenderer on '", GetGameObject().Name(), "': min vertex distance ", distance,
                     " is not a distance; using 0");
        distance = 0.0f;
    }
    m_MinVertexDistance = distance;
}

void TrailRenderer::SetWidth(float start, float end) {
    auto checked = [this](float w) {
        if (std::isfinite(w) && w >= 0.0f) return w;
        Log::Warning("TrailRenderer on '", GetGameObject().Name(), "': width ", w, " is not a width; using 0");
        return 0.0f;
    };
    m_StartWidth = checked(start);
    m_EndWidth = checked(end);
}

void TrailRenderer::SetColor(const glm::vec4& start, const glm::vec4& end) {
    m_StartColor = start;
    m_EndColor = end;
}

void TrailRenderer::Update() {
    m_Clock += GetGameObject().GetEngine().GetTime().DeltaTime();
    const double life = m_Time;
    const double tolerance = engine::Time::Tolerance(life);
    // Old points go before the emitting check, so a trail that has stopped emitting still runs
    // out.
    std::erase_if(m_Points, [&](const Point& p) { return m_Clock - p.Time >= life - tolerance; });
    if (!m_Emitting) return;
    const glm::vec3 position = GetTransform().Position();
    // An empty list skips the distance test, so a first point is recorded even when the object
    // stands still.
    if (!m_Points.empty() && glm::distance(m_Points.back().Position, position) <= m_MinVertexDistance) return;
    m_Points.push_back(Point{position, m_Clock});
}

} // namespace engine
