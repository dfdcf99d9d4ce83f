#pragma once

#include "sdk/attribution/AttributionSdk.h"

namespace sdk {

// Attribution on desktop: there is no install to attribute, so it starts,
// says so once in the log, and does nothing else.
class LocalAttribution final : public AttributionSdk {
public:
    void StartTracking() override;
    bool Started() const { return m_Started; }

private:
    bool m_Started = false;
};

} // namespace sdk
