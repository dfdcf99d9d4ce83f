#include "game/services/Vibrator.h"

#include "engine/audio/Haptics.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"

#include <exception>

namespace game {

void Vibrator::OnAwake() {
    // A fresh engine is a fresh run of the app: what an earlier run learnt
    // about its device, or when it last pulsed, does not apply.
    m_LastVibrateTime = 0.0;
    m_IsSupported = -1;
    m_VibratorActive = engine::Platform::Current().Prefs().GetInt(VibratorActiveID, 1) != 0;
    engine::Platform::Current().GetHaptics().SetActive(m_VibratorActive);
}

bool Vibrator::IsSupported() {
    if (m_IsSupported < 0) m_IsSupported = engine::Platform::Current().GetHaptics().IsSupported() ? 1 : 0;
    return m_IsSupported == 1;
}

void Vibrator::SetVibratorActive(bool active) {
    if (active == m_VibratorActive) return;
    m_VibratorActive = active;
    engine::Preferences& prefs = engine::Platform::Current().Prefs();
    prefs.SetInt(VibratorActiveID, active ? 1 : 0);
    prefs.Save();
    engine::Platform::Current().GetHaptics().SetActive(active);
    if (active) Vibrate();
}

void Vibrator::Vibrate() {
    if (!IsSupported()) return;
    const double now = engine::Time::Current().Now();
    if (now + engine::Time::Tolerance(MinInterval) < m_LastVibrateTime + MinInterval) return;
    m_LastVibrateTime = now;
    try {
        engine::Platform::Current().GetHaptics().Impact(engine::HapticImpact::Medium);
    } catch (const std::exception& error) {
        // A missed nudge is not worth more than a note.
        engine::Log::Debug("haptic impact dropped: ", error.what());
    } catch (...) {
        engine::Log::Debug("haptic impact dropped");
    }
}

} // namespace game
