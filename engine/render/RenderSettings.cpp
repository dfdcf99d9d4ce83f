#include "engine/render/RenderSettings.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

RenderSettings* RenderSettings::Find(const Engine& engine) { return engine.FindObjectOfType<RenderSettings>(); }

void RenderSettings::SetAmbient(const glm::vec3& sky, const glm::vec3& equator, const glm::vec3& ground) {
    m_AmbientSky = sky;
    m_AmbientEquator = equator;
    m_AmbientGround = ground;
}

glm::vec3 RenderSettings::AmbientFor(const glm::vec3& normal) const {
    const float length = glm::length(normal);
    const float up = length > 1e-12f ? normal.y / length : 0.0f;
    return up >= 0.0f ? glm::mix(m_AmbientEquator, m_AmbientSky, up) : glm::mix(m_AmbientEquator, m_AmbientGround, -up);
}

void RenderSettings::SetFogRange(float start, float end) {
    if (!std::isfinite(start) || !std::isfinite(end)) {
        Log::Warning("RenderSettings: fog range ", start, "..", end, " is not a range; kept ", m_FogStart, "..",
                     m_FogEnd);
        return;
    }
    if (end < start) {
        Log::Warning("RenderSettings: fog ends (", end, ") before it starts (", start, "); hard edge at ", start);
        end = start;
    }
    m_FogStart = start;
    m_FogEnd = end;
}

float RenderSettings::FogFactor(float distance) const {
    if (!m_FogEnabled) return 0.0f;
    if (m_FogEnd <= m_FogStart) return distance >= m_FogStart ? 1.0f : 0.0f;
    return std::clamp((distance - m_FogStart) / (m_FogEnd - m_FogStart), 0.0f, 1.0f);
}

} // namespace engine
