/*
 * Holds ambient, sky and fog values and works out the light for a normal and the fog for a
 * distance. Ambient light blends three colours by how far the normal points up or down. Fog keeps
 * one stored range, which FogDistances turns into distances for a camera height and FogFactor into
 * an amount from 0 to 1.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

RenderSettings::RenderSettings() : m_Skybox(ProceduralSky()) {}

std::shared_ptr<Material> RenderSettings::ProceduralSky(float clouds) {
    auto sky = Material::Create("Sky", glm::vec4(1.0f), MaterialFlag::Unlit);
    sky->SetFloat(SkyRotation, 0.0f);
    // The finite check comes first because clamp would let NaN through.
    sky->SetFloat(SkyClouds, std::clamp(std::isfinite(clouds) ? clouds : 0.5f, 0.0f, 1.0f));
    sky->SetVector(SkyCloudColor, glm::vec4(1.0f, 1.0f, 1.0f, 1.0f));
    return sky;
}

RenderSettings* RenderSettings::Find(const Engine& engine) {
    for (Component* settings : engine.EnabledOf<RenderSettings>())
        if (settings->IsActiveAndEnabled()) return static_cast<RenderSettings*>(settings);
    return nullptr;
}

void RenderSettings::SetAmbient(const glm::vec3& sky, const glm::vec3& equator, const glm::vec3& ground) {
    m_AmbientSky = sky;
    m_AmbientEquator = equator;
    m_AmbientGround = ground;
}

glm::vec3 RenderSettings::AmbientFor(const glm::vec3& normal) const {
    const float length = glm::length(normal);
    const float up = length > 1e-12f ? normal.y / length : 0.0f;
    // up is the cosine to +y: 1 gives pure sky, 0 the equator, and -0.5 half equator, half ground.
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

glm::vec2 RenderSettings::FogDistances(float cameraHeight) const {
    if (m_FogUnits == FogUnits::Distance) return {m_FogStart, m_FogEnd};
    // A camera on (or under) the ground would see no fog at all; a small floor keeps it sane.
    const float height = std::isfinite(cameraHeight) ? std::max(cameraHeight, 0.5f) : 0.5f;
    // Here the range counts camera heights: 2..10 at height 3 gives 6..30.
    return glm::vec2(m_FogStart, m_FogEnd) * height;
}

float RenderSettings::FogFactor(float distance, float cameraHeight) const {
    if (!m_FogEnabled) return 0.0f;
    const glm::vec2 range = FogDistances(cameraHeight);
    // A range of zero width is a hard edge, and returning here keeps it out of the division below.
    if (range.y <= range.x) return distance >= range.x ? 1.0f : 0.0f;
    return std::clamp((distance - range.x) / (range.y - range.x), 0.0f, 1.0f);
}

} // namespace engine
