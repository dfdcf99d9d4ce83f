#pragma once

#include "engine/audio/Haptics.h"

namespace engine {

// Haptic impacts as the browser's vibrate call, where it has one (phones'
// browsers; desktop ones mostly do not). Browsers ignore it until the player
// has touched the page.
class WebHaptics final : public Haptics {
public:
    bool IsSupported() override;
    void SetActive(bool active) override { m_Active = active; }
    bool IsActive() const override { return m_Active; }
    void Impact(HapticImpact impact) override;

private:
    bool m_Active = true;
};

} // namespace engine
