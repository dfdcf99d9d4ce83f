#pragma once

#include "game/economy/UpgradeData.h"
#include "game/base/ContentResult.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace game {

// Reads and checks the upgrade tables. The keys are the fields they fill:
//
//   { "WorldUpgrades": [ { "WorldName": "...",
//                          "SpeedLevels":    [ { "Price": 20, "Speed": 1.5 }, ... ],
//                          "WorkersLevels":  [ { "Price": 40 }, ... ],
//                          "StrengthLevels": [ { "Price": 100 }, ... ] }, ... ] }
//
// Every track has at least one step; prices are whole coin amounts, 0 or
// more (the last step's is never charged); speeds are above 0. A world
// without a name, a repeated name, a bad price or speed, a missing or unknown
// field is an error naming the file and the field, and the tables are
// refused whole. A speed that does not rise along its track is allowed but
// logged as a warning, since buying that step would seem to do nothing.
class UpgradeDataLoader {
public:
    UpgradeDataLoader() = delete;

    static constexpr const char* DefaultLabel = "content/upgrades.json";

    // `label` is how messages name the file.
    static ContentResult<UpgradeData> LoadFile(const std::filesystem::path& path,
                                               const std::string& label = DefaultLabel);
    static ContentResult<UpgradeData> LoadText(std::string_view text, const std::string& label = DefaultLabel);
};

} // namespace game
