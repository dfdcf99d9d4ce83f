/*
 * Records haptic requests, support queries and switches, and stamps a pulse with the clock's time
 * when a request gets past both the planned failures and the active and supported flags.
 */
#include "engine/audio/HeadlessHaptics.h"

#include "engine/core/Engine.h"

namespace engine {

HeadlessHaptics::HeadlessHaptics()
    : HeadlessHaptics([] { return Engine::HasCurrent() ? Engine::Get().GetTime().Now() : 0.0; }) {}

HeadlessHaptics::HeadlessHaptics(Clock clock) : m_Clock(std::move(clock)) {}

bool HeadlessHaptics::IsSupported() {
    ++m_SupportQueries;
    return m_Supported;
}

void HeadlessHaptics::SetActive(bool active) {
    m_Active = active;
    m_Switches.push_back(active);
}

void HeadlessHaptics::Impact(HapticImpact impact) {
    ++m_Requests;
    // A planned failure is used up and thrown even while switched off or unsupported.
    if (m_FailuresLeft > 0) {
        --m_FailuresLeft;
        throw HapticsError("the haptic motor refused the request");
    }
    if (!m_Active || !m_Supported) return;
    m_Pulses.push_back(Pulse{impact, m_Clock()});
}

} // namespace engine
