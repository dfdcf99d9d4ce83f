#pragma once

#include "engine/core/Component.h"
#include "engine/render/Material.h"

#include <glm/glm.hpp>

#include <memory>

namespace engine {

class Engine;

// The scene's ambient light, fog and sky. Lives on a scene object, so each
// scene brings its own sky and nothing global needs resetting between scenes.
class RenderSettings final : public Component {
public:
    static constexpr bool TracksEnabled = true; // Engine::EnabledOf, for the frame's lookups
    // Properties of a procedural sky material (see ProceduralSky).
    static constexpr std::string_view SkyRotation = "_Rotation"; // degrees about the vertical, float
    static constexpr std::string_view SkyHorizon = "_Horizon";   // colour at the horizon; unset: the fog colour
    static constexpr std::string_view SkyZenith = "_Zenith";     // colour overhead; unset: a deeper horizon
    static constexpr std::string_view SkyClouds = "_Clouds";     // 0 clear .. 1 cloudy, float
    static constexpr std::string_view SkyCloudColor = "_CloudColor";

    enum class FogUnits {
        Distance,     // start and end are distances from the camera
        CameraHeights // multiples of the camera's height above the ground
    };

    RenderSettings();

    // The first active one in the engine's scenes, or null.
    static RenderSettings* Find(const Engine& engine);

    // A sky dome in the world's colours with a few soft low-poly clouds,
    // turned about the vertical by its "_Rotation".
    static std::shared_ptr<Material> ProceduralSky(float clouds = 0.6f);

    // The sky drawn behind the scene: a procedural sky made with the
    // settings; null draws a flat fog-coloured background.
    const std::shared_ptr<Material>& Skybox() const { return m_Skybox; }
    void SetSkybox(std::shared_ptr<Material> skybox) { m_Skybox = std::move(skybox); }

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
    // Linear fog between start and end (in FogUnits). An end before the
    // start is logged and treated as a hard edge at the start.
    void SetFogRange(float start, float end);
    FogUnits FogRangeUnits() const { return m_FogUnits; }
    // In camera heights the fog keeps the same share of the ground clear
    // however high the camera goes, and the sky starts where the ground
    // has faded out, so a raised camera still sees a band of sky.
    void SetFogUnits(FogUnits units) { m_FogUnits = units; }
    // The fog range in distances for a camera `cameraHeight` above the ground.
    glm::vec2 FogDistances(float cameraHeight) const;
    // How much of the fog colour covers a point at `distance`: 0..1.
    float FogFactor(float distance, float cameraHeight = 1.0f) const;

private:
    glm::vec3 m_AmbientSky{0.62f, 0.78f, 0.95f}; // cool sky
    glm::vec3 m_AmbientEquator{0.55f, 0.60f, 0.66f};
    glm::vec3 m_AmbientGround{0.42f, 0.40f, 0.36f};
    glm::vec3 m_FogColor{0.62f, 0.85f, 0.96f}; // the meadow sky
    float m_FogStart = 30.0f;
    float m_FogEnd = 80.0f;
    bool m_FogEnabled = true;
    FogUnits m_FogUnits = FogUnits::Distance;
    std::shared_ptr<Material> m_Skybox;
};

} // namespace engine
