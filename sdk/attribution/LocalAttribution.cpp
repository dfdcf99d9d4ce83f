/*
 * Guards the start with a flag, so repeated calls return before the log line.
 */
#include "sdk/attribution/LocalAttribution.h"

#include "engine/core/Log.h"

namespace sdk {

void LocalAttribution::StartTracking() {
    if (m_Started) return;
    m_Started = true;
    engine::Log::Info("attribution started (desktop: nothing is tracked)");
}

} // namespace sdk
