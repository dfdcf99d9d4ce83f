#include "game/ui/SkyboxRotator.h"

#include "engine/core/Time.h"

namespace game {

void SkyboxRotator::Update() {
    m_Value -= DegreesPerSecond * engine::Time::Current().DeltaTime();
    if (m_Value < WrapBelow) m_Value = 360.0f;
}

} // namespace game
