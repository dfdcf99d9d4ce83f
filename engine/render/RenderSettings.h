#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace engine {

class Engine;

// The scene's ambient light and fog. Lives on a scene object, so each scene
// brings its own sky and nothing global needs resetting between scenes.
class RenderSettings final : public Component {
public:
    // The first active one in the engine's scenes, or null.
    static RenderSettings* Find(const Engine& engine);

    // A hemisphere: sky from above, equator from the side, ground from below.
    const glm::vec3& AmbientSky() const { return m_AmbientSky; }
    const glm::vec3& AmbientEquator() const { return m_AmbientEquator; }
    const glm::vec3& AmbientGround() const { return m_AmbientGround; }
    void SetAmbient(const glm::vec3& sky, const glm::vec3& equator, const glm::vec3& ground);
    // Ambient light reaching a surface facing `normal` (world space).
    glm::vec3 AmbientFor(const glm::vec3& normal) const;

    bool FogEnabled() const { return m_FogEnabled; }
    void SetFogEnabled(bool on) { m_FogEnabled = on; }
    const glm::vec3& FogColor() const { return m_FogColor; }
    void SetFogColor(const glm::vec3& color) { m_FogColor = color; }
    float FogStart() const { return m_FogStart; }
    float FogEnd() const { return m_FogEnd; }
    // Linear fog between start and end (distances from the camera). An end
    // before the start is logged and treated as a hard edge at the start.
    void SetFogRange(float start, float end);
    // How much of the fog colour covers a point at `distance`: 0..1.
    float FogFactor(float distance) const;

private:
    glm::vec3 m_AmbientSky{0.62f, 0.78f, 0.95f}; // cool sky
    glm::vec3 m_AmbientEquator{0.55f, 0.60f, 0.66f};
    glm::vec3 m_AmbientGround{0.42f, 0.40f, 0.36f};
    glm::vec3 m_FogColor{0.62f, 0.85f, 0.96f}; // the meadow sky
    float m_FogStart = 30.0f;
    float m_FogEnd = 80.0f;
    bool m_FogEnabled = true;
};

} // namespace engine
