// The upgrade tables set every price the player pays. The loader must turn
// anything broken into error messages (never a crash, never half the
// tables), and what it accepts must hold what the upgrade service assumes.
#include "engine/core/Log.h"
#include "game/economy/UpgradeDataLoader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Tracks that do not speed up are only warned about; that is not news here.
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto tables = game::UpgradeDataLoader::LoadText(text, "upgrades.json");
    if (!tables) {
        for (const std::string& error : tables.Errors())
            if (error.rfind("upgrades.json", 0) != 0) std::abort(); // every message names the file
        return 0;
    }
    if (tables->WorldUpgrades().empty()) std::abort();
    for (const game::WorldUpgradeData& world : tables->WorldUpgrades()) {
        if (world.WorldName.empty() || tables->Find(world.WorldName) != &world) std::abort();
        if (world.SpeedLevels.empty() || world.WorkersLevels.empty() || world.StrengthLevels.empty()) std::abort();
        for (const game::UpgradeSpeedStep& step : world.SpeedLevels)
            if (!(step.Speed > 0.0f)) std::abort();
    }
    return 0;
}
