/*
 * Starts the attribution SDK's tracking when the component wakes; a missing SDK is merely a
 * warning.
 */
#include "game/services/AttributionSdkHost.h"

#include "engine/core/Log.h"
#include "sdk/attribution/AttributionSdk.h"

namespace game {

void AttributionSdkHost::Awake() {
    if (!m_Sdk) {
        engine::Log::Warning("the attribution component has no SDK");
        return;
    }
    m_Sdk->StartTracking();
}

} // namespace game
