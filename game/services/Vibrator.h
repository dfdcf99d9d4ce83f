#pragma once

#include "game/base/Singleton.h"

namespace game {

// What the player feels: the vibration switch (kept in the preferences) and
// a medium haptic impact, never more than one every 0.2 s. Impacts do not
// look at the switch: the haptics are told it, and ignore requests while off.
class Vibrator final : public Singleton<Vibrator> {
public:
    static constexpr const char* VibratorActiveID = "VibratorActive";
    static constexpr double MinInterval = 0.2; // seconds of game clock between impacts

    // Asked of the device once, then remembered.
    static bool IsSupported();

    bool VibratorActive() const { return m_VibratorActive; }
    // Switching on gives one pulse, as a confirmation.
    void SetVibratorActive(bool active);
    void Vibrate();

protected:
    void OnAwake() override;

private:
    bool m_VibratorActive = true;
    // Shared by every instance, as the device is. Doubles: the game clock
    // runs for days and a float would blur the 0.2 s gap.
    static inline double m_LastVibrateTime = 0.0;
    static inline int m_IsSupported = -1; // -1 not asked yet, 1 yes, 0 no
};

} // namespace game
