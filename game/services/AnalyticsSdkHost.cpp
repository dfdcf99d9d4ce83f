/*
 * Activates the analytics SDK when its component wakes, or logs an error if none was set.
 */
#include "game/services/AnalyticsSdkHost.h"

#include "engine/core/Log.h"
#include "sdk/analytics/AnalyticsSdk.h"

namespace game {

void AnalyticsSdkHost::Awake() {
    if (!m_Sdk) {
        engine::Log::Error("the analytics SDK component has no SDK; events stay queued");
        return;
    }
    m_Sdk->Activate();
}

} // namespace game
