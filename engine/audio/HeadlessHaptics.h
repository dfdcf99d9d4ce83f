#pragma once

#include "engine/audio/Haptics.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Haptics with no motor: records what was asked and what a motor would have
// done, on the current engine's game clock. Support, and a failure of the
// next requests, are set by the test. Without a motor the game asks nothing.
class HeadlessHaptics final : public Haptics {
public:
    using Clock = std::function<double()>;

    struct Pulse {
        HapticImpact Impact = HapticImpact::Medium;
        double Time = 0.0;
    };

    HeadlessHaptics();
    explicit HeadlessHaptics(Clock clock);

    bool IsSupported() override;
    void SetActive(bool active) override;
    bool IsActive() const override { return m_Active; }
    void Impact(HapticImpact impact) override;

    void SetSupported(bool supported) { m_Supported = supported; }
    // The next `count` requests throw HapticsError instead of pulsing.
    void FailNext(int count) { m_FailuresLeft = count; }

    // Every request, and the pulses the motor gave (not while switched off).
    int Requests() const { return m_Requests; }
    const std::vector<Pulse>& Pulses() const { return m_Pulses; }
    int SupportQueries() const { return m_SupportQueries; }
    // Each SetActive, in order.
    const std::vector<bool>& Switches() const { return m_Switches; }

private:
    Clock m_Clock;
    bool m_Supported = true;
    bool m_Active = true;
    int m_FailuresLeft = 0;
    int m_Requests = 0;
    int m_SupportQueries = 0;
    std::vector<Pulse> m_Pulses;
    std::vector<bool> m_Switches;
};

} // namespace engine
