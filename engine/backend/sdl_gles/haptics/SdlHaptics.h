#pragma once

#include "engine/audio/Haptics.h"

#include <SDL2/SDL.h>

namespace engine {

// Haptic impacts as short rumbles of SDL's haptic device: on a phone that is
// its vibration motor. Game controllers are left alone, as a phone game does
// not shake the pad in the player's hands. Supported only where a device
// other than a controller can rumble.
class SdlHaptics final : public Haptics {
public:
    SdlHaptics();
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    bool IsSupported() override;
    void SetActive(bool active) override { m_Active = active; }
    bool IsActive() const override { return m_Active; }
    // Throws HapticsError when SDL refuses the rumble.
    void Impact(HapticImpact impact) override;

private:
    // Opens the first device that can rumble and is not a controller.
    void OpenDevice();

    bool m_SubsystemStarted = false;
    bool m_Searched = false;
    SDL_Haptic* m_Device = nullptr;
    bool m_Active = true;
};

} // namespace engine
