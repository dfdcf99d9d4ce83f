#pragma once

#include <stdexcept>

namespace engine {

enum class HapticImpact { Light, Medium, Heavy };

// The device's haptic motor, as phones offer it: whether there is one, an
// on/off switch the player controls, and short impacts. While switched off
// impacts are ignored. A failing request throws HapticsError; callers that
// only want a nudge catch it. The platform holds one (Platform::Haptic).
class Haptics {
public:
    virtual ~Haptics() = default;

    virtual bool IsSupported() = 0;
    virtual void SetActive(bool active) = 0;
    virtual bool IsActive() const = 0;
    virtual void Impact(HapticImpact impact) = 0;
};

class HapticsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace engine
