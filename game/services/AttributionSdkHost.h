#pragma once

#include "game/services/SdkHost.h"
#include "sdk/attribution/AttributionSdk.h"

namespace game {

// The attribution SDK only tracks installs: the game reports nothing to it.
using AttributionSdkHost = SdkHost<sdk::AttributionSdk, &sdk::AttributionSdk::StartTracking>;

} // namespace game
