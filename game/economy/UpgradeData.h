#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

// One step of an upgrade track. Price is what climbing from this step to the
// next one costs; the last step is the top, and its Price is never charged.
struct UpgradeStep {
    uint64_t Price = 0;
};

struct UpgradeSpeedStep : UpgradeStep {
    float Speed = 0; // worker speed at this step, world units per second
};

// A world's three upgrade tracks. Step i is level i + 1, so a track of n
// steps has n levels and n - 1 purchases.
struct WorldUpgradeData {
    std::string WorldName;
    std::vector<UpgradeSpeedStep> SpeedLevels;
    std::vector<UpgradeStep> WorkersLevels;
    std::vector<UpgradeStep> StrengthLevels;
};

// The authored upgrade tables of every world (content/upgrades.json, read by
// UpgradeDataLoader, which refuses empty tracks).
class UpgradeData {
public:
    UpgradeData() = default;
    explicit UpgradeData(std::vector<WorldUpgradeData> worldUpgrades);

    const std::vector<WorldUpgradeData>& WorldUpgrades() const { return m_WorldUpgrades; }
    const WorldUpgradeData* Find(const std::string& worldName) const;

    // The tables of the world being played. A world without tables is an
    // authoring error: it is logged and asserted, never papered over with
    // some other world's prices.
    const WorldUpgradeData& Current() const;

    // The names among `worldNames` that have no tables, in their order; what
    // scene assembly checks so Current() never meets one.
    std::vector<std::string> MissingWorlds(const std::vector<std::string>& worldNames) const;

private:
    struct Cache {
        uint64_t WorldsVersion = 0; // WorldsController::CurrentVersion it was found under
        size_t Index = 0;
    };

    std::vector<WorldUpgradeData> m_WorldUpgrades;
    // Current() is asked by every walking worker every frame; the version
    // check keeps it right across world changes without anyone having to
    // drop it, and without comparing names.
    mutable std::optional<Cache> m_CurrentCache;
};

} // namespace game
