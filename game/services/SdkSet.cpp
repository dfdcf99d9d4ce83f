#include "game/services/SdkSet.h"

#include "sdk/ads/HouseAdCard.h"
#include "sdk/ads/HouseAdNetwork.h"
#include "sdk/ads/HouseAdSettings.h"
#include "sdk/analytics/JsonLinesAnalytics.h"
#include "sdk/attribution/LocalAttribution.h"
#include "sdk/social/LocalSocialSdk.h"

#include <random>

namespace game {

std::vector<sdk::HouseAdCard> SdkSet::CardsFor(const std::vector<WorldInfo>& worlds) {
    std::vector<sdk::HouseAdCard> cards;
    // The first world is where every player already is; the others are the
    // ones to look forward to. Each card's picture is its world's scene.
    for (size_t i = 0; i < worlds.size(); ++i) {
        const WorldInfo& world = worlds[i];
        const std::string builds = std::to_string(world.LevelsCount);
        const std::string headline =
            i == 0 ? world.Name + ": " + builds + " builds, one crew" : world.Name + ": " + builds + " new builds to take on";
        cards.push_back(sdk::HouseAdCard{world.Name, world.Icon, headline, world.Colors.Sky, world.Name});
    }
    return cards;
}

SdkSet SdkSet::Desktop(const std::filesystem::path& dataFolder, const std::vector<WorldInfo>& worlds) {
    SdkSet set;
    // Fills differ from run to run, as a real network's do; the game's own
    // random numbers stay untouched.
    std::random_device device;
    const uint64_t seed = (static_cast<uint64_t>(device()) << 32) | device();
    set.HouseAds = std::make_shared<sdk::HouseAdNetwork>(sdk::HouseAdSettings::Load(dataFolder), CardsFor(worlds), seed);
    set.Ads = set.HouseAds;
    set.Analytics = std::make_shared<sdk::JsonLinesAnalytics>(dataFolder);
    set.Social = std::make_shared<sdk::LocalSocialSdk>();
    set.Attribution = std::make_shared<sdk::LocalAttribution>();
    return set;
}

} // namespace game
