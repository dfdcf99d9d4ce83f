/*
 * Adds one frame to both clocks, scaling only game time: 0.02 s at scale 0.5 adds 0.01 s. Negative
 * steps count as zero.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace engine {

Time& Time::Current() { return Engine::Get().GetTime(); }

void Time::Advance(double realSeconds) {
    if (realSeconds < 0) realSeconds = 0;
    double gameSeconds = realSeconds * static_cast<double>(m_TimeScale);
    m_RealTime += realSeconds;
    m_GameTime += gameSeconds;
    m_UnscaledDeltaTime = static_cast<float>(realSeconds);
    m_DeltaTime = static_cast<float>(gameSeconds);
    ++m_FrameCount;
}

} // namespace engine
