#pragma once

#include "engine/core/Component.h"
#include "engine/render/Aabb.h"

#include <glm/glm.hpp>

namespace engine {

// The sun: a directional light shining along the object's +z, with one
// shadow map. Only the main light casts shadows.
class Light final : public Component {
public:
    static constexpr bool TracksEnabled = true; // Engine::EnabledOf, for the frame's lookups
    // The first active, enabled light; null when there is none (or no engine).
    static Light* Main();

    const glm::vec3& Color() const { return m_Color; }
    void SetColor(const glm::vec3& color) { m_Color = color; }
    float Intensity() const { return m_Intensity; }
    void SetIntensity(float intensity);

    bool Shadows() const { return m_Shadows; }
    void SetShadows(bool on) { m_Shadows = on; }
    // 0 = no darkening in shadow, 1 = only ambient light there.
    float ShadowStrength() const { return m_ShadowStrength; }
    void SetShadowStrength(float strength);
    // Depth offset against shadow acne, in shadow-map depth units (0..1).
    float ShadowBias() const { return m_ShadowBias; }
    void SetShadowBias(float bias);

    // The way the light travels (world space, unit length).
    glm::vec3 Direction() const;

    // Light-space view-projection (GL clip conventions) whose box just holds
    // `bounds`, for rendering and sampling the shadow map of that region.
    glm::mat4 ShadowViewProjection(const Aabb& bounds) const;

private:
    glm::vec3 m_Color{1.0f, 0.95f, 0.85f}; // warm sun
    float m_Intensity = 1.0f;
    float m_ShadowStrength = 0.6f; // soft: shadows stay readable, never black
    float m_ShadowBias = 0.002f;
    bool m_Shadows = true;
};

} // namespace engine
