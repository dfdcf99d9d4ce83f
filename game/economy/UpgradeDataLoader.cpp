/*
 * Turns upgrade JSON into checked tables, or into a list of error messages with no tables at all.
 * Both entry points parse their input and pass the document to one reader, which walks it world by
 * world and track by track. A bad value surfaces as a ContentError that is caught per world, so a
 * broken world adds one message and the worlds after it are still checked. Speeds that fail to
 * rise are only logged.
 */
#include "game/economy/UpgradeDataLoader.h"

#include "engine/core/Log.h"
#include "game/base/ContentError.h"
#include "game/base/ContentReader.h"

#include <sstream>

namespace game {

namespace {

// Accepts a non-negative whole number in either integer kind: 20 comes back as 20, while -5 and
// 12.5 fail. Nothing is returned after the last Fail, so this depends on Fail throwing.
uint64_t ReadPrice(const ContentReader& step) {
    const ContentReader price = step.Field("Price");
    const ContentReader::Document::Node& node = price.Node();
    // 12.0 or 1e3 parse as floating point; a price is a count of coins.
    if (node.Type == ContentReader::Document::Kind::Unsigned) return node.Unsigned;
    if (node.Type == ContentReader::Document::Kind::Integer) {
        const int64_t value = node.Integer;
        if (value < 0) price.Fail("must not be negative");
        return static_cast<uint64_t>(value);
    }
    price.Fail("expected a whole number of coins");
}

std::vector<UpgradeStep> ReadPlainTrack(const ContentReader& track) {
    // Asks for at least one step, because UpgradeSystem takes count - 1 as the top step.
    std::vector<UpgradeStep> steps(track.ArraySize(1));
    for (size_t i = 0; i < steps.size(); ++i) {
        const ContentReader step = track.Element(i);
        step.ExpectObject({"Price"});
        steps[i].Price = ReadPrice(step);
    }
    return steps;
}

std::vector<UpgradeSpeedStep> ReadSpeedTrack(const ContentReader& track) {
    std::vector<UpgradeSpeedStep> steps(track.ArraySize(1));
    for (size_t i = 0; i < steps.size(); ++i) {
        const ContentReader step = track.Element(i);
        step.ExpectObject({"Price", "Speed"});
        steps[i].Price = ReadPrice(step);
        steps[i].Speed = step.Field("Speed").PositiveFloat();
        // Compares with the step just before, not the fastest so far: 1.5, 2.0, 1.8, 1.9 warns
        // once, at 1.8. Equal speeds warn too.
        if (i > 0 && !(steps[i].Speed > steps[i - 1].Speed)) {
            std::ostringstream message;
            message << step.File() << ": " << step.Path() << ".Speed: " << steps[i].Speed
                    << " is not faster than the step before (" << steps[i - 1].Speed << ")";
            engine::Log::Warning(message.str());
        }
    }
    return steps;
}

WorldUpgradeData ReadWorld(const ContentReader& world) {
    world.ExpectObject({"WorldName", "SpeedLevels", "WorkersLevels", "StrengthLevels"});
    WorldUpgradeData data;
    data.WorldName = world.Field("WorldName").String();
    data.SpeedLevels = ReadSpeedTrack(world.Field("SpeedLevels"));
    data.WorkersLevels = ReadPlainTrack(world.Field("WorkersLevels"));
    data.StrengthLevels = ReadPlainTrack(world.Field("StrengthLevels"));
    return data;
}

ContentResult<UpgradeData> Read(const ContentReader::Document& json, const std::string& label) {
    std::vector<std::string> errors;
    std::vector<WorldUpgradeData> worlds;
    try {
        const ContentReader root(json, label);
        root.ExpectObject({"WorldUpgrades"});
        const ContentReader list = root.Field("WorldUpgrades");
        const size_t count = list.ArraySize(1);
        // Each world is checked on its own so one pass reports every broken
        // world, not just the first.
        for (size_t i = 0; i < count; ++i) {
            try {
                const ContentReader world = list.Element(i);
                WorldUpgradeData data = ReadWorld(world);
                bool repeated = false;
                for (const WorldUpgradeData& earlier : worlds)
                    repeated = repeated || earlier.WorldName == data.WorldName;
                // Fail has to throw here, or the repeated world would be pushed below. Only worlds
                // that read well are in the list, so a name shared with a broken world is not
                // reported as a repeat.
                if (repeated) world.Field("WorldName").Fail("\"" + data.WorldName + "\" already has tables");
                worlds.push_back(std::move(data));
            } catch (const ContentError& e) {
                errors.emplace_back(e.what());
            }
        }
    } catch (const ContentError& e) {
        errors.emplace_back(e.what());
    }
    // One error refuses everything: with three worlds and the second broken, two were read, yet
    // the result is a failure holding one message.
    if (!errors.empty()) return ContentResult<UpgradeData>::Failure(std::move(errors));
    return ContentResult<UpgradeData>::Success(UpgradeData(std::move(worlds)));
}

} // namespace

// The catch covers errors from parsing; Read already collects those found in the document's
// content.
ContentResult<UpgradeData> UpgradeDataLoader::LoadFile(const std::filesystem::path& path, const std::string& label) {
    try {
        return Read(ContentReader::ParseFile(path, label), label);
    } catch (const ContentError& e) {
        return ContentResult<UpgradeData>::Failure(e.what());
    }
}

ContentResult<UpgradeData> UpgradeDataLoader::LoadText(std::string_view text, const std::string& label) {
    try {
        return Read(ContentReader::ParseText(text, label), label);
    } catch (const ContentError& e) {
        return ContentResult<UpgradeData>::Failure(e.what());
    }
}

} // namespace game
