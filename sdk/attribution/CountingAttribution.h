#pragma once

#include "sdk/attribution/AttributionSdk.h"

namespace sdk {

// Attribution in tests: counts how often it was started.
class CountingAttribution final : public AttributionSdk {
public:
    void StartTracking() override { ++m_Starts; }
    int Starts() const { return m_Starts; }

private:
    int m_Starts = 0;
};

} // namespace sdk
