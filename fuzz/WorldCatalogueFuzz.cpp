// The world catalogue decides scene names, level lists and unlock order.
// The reader must refuse a broken catalogue with a ContentError, never
// crash, and what it accepts must hold what the rest of the game assumes.
#include "game/base/ContentError.h"
#include "game/base/ContentReader.h"
#include "game/base/WorldInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using game::WorldInfo;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<WorldInfo> worlds;
    try {
        worlds = WorldInfo::ListFromJson(game::ContentReader::ParseText(text, "worlds.json"), "worlds.json");
    } catch (const game::ContentError&) {
        return 0;
    }
    if (worlds.empty()) std::abort();
    std::set<std::string> names;
    for (const WorldInfo& world : worlds) {
        if (world.Name.empty() || !names.insert(world.Name).second) std::abort();
        if (world.Icon.empty() || world.LevelsCount < 1 || world.Levels.empty()) std::abort();
        for (const std::string& id : world.Levels)
            if (!WorldInfo::IsValidId(id)) std::abort();
    }
    return 0;
}
