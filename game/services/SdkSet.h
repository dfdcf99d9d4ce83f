#pragma once

#include "game/base/WorldInfo.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace sdk {
class AdNetwork;
class AnalyticsSdk;
class AttributionSdk;
class HouseAdNetwork;
class SocialSdk;
struct HouseAdCard;
} // namespace sdk

namespace game {

// The SDK implementations one run of the game talks to. The game's services
// see only the interfaces; which implementations stand behind them is
// chosen here, once, when the first scene is built.
struct SdkSet {
    std::shared_ptr<sdk::AdNetwork> Ads;
    // The same network as Ads when it is the desktop house-ad network (the
    // overlay draws it); null otherwise.
    std::shared_ptr<sdk::HouseAdNetwork> HouseAds;
    std::shared_ptr<sdk::AnalyticsSdk> Analytics;
    std::shared_ptr<sdk::SocialSdk> Social;
    std::shared_ptr<sdk::AttributionSdk> Attribution;

    // The desktop set: house ads promoting `worlds` (settings from the data
    // folder's house_ads.json), analytics as JSON lines in the data folder,
    // the local social and attribution SDKs.
    static SdkSet Desktop(const std::filesystem::path& dataFolder, const std::vector<WorldInfo>& worlds);
    // One promotional card per world.
    static std::vector<sdk::HouseAdCard> CardsFor(const std::vector<WorldInfo>& worlds);
};

} // namespace game
