#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Material;
class RenderSettings;
} // namespace engine

namespace game {

// Turns the sky slowly, 3 degrees a second of game time, wrapping from
// just above 0 back to 360 so the angle never stays below 0.1. Each frame
// the angle goes into the "_Rotation" of the scene's sky material (the
// RenderSettings on its own object, else the first active one).
class SkyboxRotator final : public engine::Component {
public:
    static constexpr float DegreesPerSecond = 3.0f;
    static constexpr float WrapBelow = 0.1f;

    float Value() const { return m_Value; }
    void SetValue(float degrees) { m_Value = degrees; }

protected:
    void Update() override;

private:
    engine::Material* SkyMaterial();

    float m_Value = 0.0f;
    engine::Ref<engine::RenderSettings> m_Settings;
    bool m_WarnedNoSky = false;
};

} // namespace game
