#pragma once

#include "engine/core/Component.h"

namespace game {

// Turns the sky slowly, 3 degrees a second of game time, wrapping from
// just above 0 back to 360 so the angle never stays below 0.1.
class SkyboxRotator final : public engine::Component {
public:
    static constexpr float DegreesPerSecond = 3.0f;
    static constexpr float WrapBelow = 0.1f;

    float Value() const { return m_Value; }
    void SetValue(float degrees) { m_Value = degrees; }

protected:
    void Update() override;

private:
    float m_Value = 0.0f;
};

} // namespace game
