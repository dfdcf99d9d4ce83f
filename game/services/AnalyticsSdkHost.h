#pragma once

#include "game/services/SdkHost.h"
#include "sdk/analytics/AnalyticsSdk.h"

namespace game {

// Where AnalyticSystem finds the analytics SDK and its ready notification.
using AnalyticsSdkHost = SdkHost<sdk::AnalyticsSdk, &sdk::AnalyticsSdk::Activate>;

} // namespace game
