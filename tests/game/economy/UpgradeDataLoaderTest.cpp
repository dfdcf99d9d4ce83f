/*
 * Feeds upgrade tables as JSON text or files to the loader and checks what comes out: exact
 * values, a list of error messages, or tables plus logged warnings. The broken and the warned
 * cases start from the small document of ValidTables, change it in memory and dump it back to
 * text, so the edit passes through the real parser. A result holds either tables or errors, so Ok
 * is asserted before either is read. The shipped content files are loaded too, to check the rules
 * for prices and worlds that the loader itself does not enforce. The last two tests build
 * UpgradeData directly and ask it about worlds it has no tables for.
 */
#include "game/economy/UpgradeDataLoader.h"

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "game/core/WorldsController.h"
#include "game/base/ContentReader.h"
#include "game/base/WorldInfo.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using game::UpgradeData;
using game::UpgradeDataLoader;
using game::WorldUpgradeData;
using Json = nlohmann::ordered_json;

// Starts from this source's own folder and climbs three levels to the root that holds content, so
// with an absolute __FILE__ the working directory does not matter. Moving this file to another
// depth breaks the path.
const std::filesystem::path kContent = std::filesystem::path(__FILE__).parent_path() / "../../../content";

// Two well-formed worlds; each broken case spoils one thing in it.
Json ValidTables() {
    // A track ends in a step with price 0, its top. The large price is 2^53 + 1, which a double
    // would round to 9007199254740992, so a detour through floating point shows. The tests below
    // index into these worlds and steps by position, so new entries belong at the end.
    return Json::parse(R"({
      "WorldUpgrades": [
        { "WorldName": "Meadow",
          "SpeedLevels": [ { "Price": 20, "Speed": 1.5 }, { "Price": 9007199254740993, "Speed": 2 },
                           { "Price": 0, "Speed": 2.25 } ],
          "WorkersLevels": [ { "Price": 40 }, { "Price": 0 } ],
          "StrengthLevels": [ { "Price": 0 } ] },
        { "WorldName": "Desert",
          "SpeedLevels": [ { "Price": 200, "Speed": 1.5 }, { "Price": 0, "Speed": 3 } ],
          "WorkersLevels": [ { "Price": 400 }, { "Price": 600 }, { "Price": 0 } ],
          "StrengthLevels": [ { "Price": 800 }, { "Price": 0 } ] }
      ]
    })");
}

// Also proves that well-formed tables pass without a single log line, which is why the capture is
// opened before the load.
TEST(UpgradeDataLoaderTest, ReadsEveryValueExactly) {
    engine::LogCapture log;
    const auto result = UpgradeDataLoader::LoadText(ValidTables().dump());
    ASSERT_TRUE(result.Ok()) << result.Message();
    EXPECT_TRUE(log.Lines().empty());

    // A reference into the result, so the result has to stay alive for as long as worlds and
    // meadow are used.
    const std::vector<WorldUpgradeData>& worlds = result->WorldUpgrades();
    ASSERT_EQ(worlds.size(), 2u);
    const WorldUpgradeData& meadow = worlds[0];
    EXPECT_EQ(meadow.WorldName, "Meadow");
    ASSERT_EQ(meadow.SpeedLevels.size(), 3u);
    EXPECT_EQ(meadow.SpeedLevels[0].Price, 20u);
    EXPECT_EQ(meadow.SpeedLevels[1].Price, 9'007'199'254'740'993u); // above 2^53: read as an integer
    EXPECT_FLOAT_EQ(meadow.SpeedLevels[1].Speed, 2.0f);
    EXPECT_FLOAT_EQ(meadow.SpeedLevels[2].Speed, 2.25f);
    ASSERT_EQ(meadow.WorkersLevels.size(), 2u);
    EXPECT_EQ(meadow.WorkersLevels[0].Price, 40u);
    ASSERT_EQ(meadow.StrengthLevels.size(), 1u);

    EXPECT_EQ(worlds[1].WorldName, "Desert");
    EXPECT_EQ(worlds[1].WorkersLevels[1].Price, 600u);
    EXPECT_EQ(worlds[1].StrengthLevels[0].Price, 800u);
    // Find hands out a pointer to the stored entry, not to a copy, and null for a name without
    // tables; comparing addresses checks both the match and the identity.
    EXPECT_EQ(result->Find("Desert"), &worlds[1]);
    EXPECT_EQ(result->Find("North"), nullptr);
}

// One mistake must give exactly one message, with the path to the field and zero-based indexes. A
// check that sets off follow-up errors fails here even when its first message is right.
TEST(UpgradeDataLoaderTest, BrokenTablesAreRefusedNamingFileAndField) {
    struct Case {
        const char* What;
        std::function<void(Json&)> Spoil;
        std::string Message;
    };
    // The name that LoadText puts in front of its messages when the caller passes none.
    const std::string file = "content/upgrades.json: ";
    // The number cases turn on the JSON kind, not on the value: 12.0 is dumped as a float and
    // refused just like 12.5, although it is whole. Misspelt keys are refused as unknown fields
    // instead of being skipped, and Speed is accepted in the speed track alone, so on a workers
    // step it counts as unknown.
    const Case cases[] = {
        {"no world list", [](Json& j) { j.erase("WorldUpgrades"); }, file + "WorldUpgrades: missing"},
        {"empty world list", [](Json& j) { j["WorldUpgrades"] = Json::array(); },
         file + "WorldUpgrades: expected at least 1 elements, found 0"},
        {"unknown top field", [](Json& j) { j["Worlds"] = 1; }, file + "Worlds: unknown field"},
        {"nameless world", [](Json& j) { j["WorldUpgrades"][1].erase("WorldName"); },
         file + "WorldUpgrades[1].WorldName: missing"},
        {"empty name", [](Json& j) { j["WorldUpgrades"][0]["WorldName"] = ""; },
         file + "WorldUpgrades[0].WorldName: must not be empty"},
        {"repeated name", [](Json& j) { j["WorldUpgrades"][1]["WorldName"] = "Meadow"; },
         file + "WorldUpgrades[1].WorldName: \"Meadow\" already has tables"},
        {"negative price", [](Json& j) { j["WorldUpgrades"][0]["SpeedLevels"][1]["Price"] = -20; },
         file + "WorldUpgrades[0].SpeedLevels[1].Price: must not be negative"},
        {"fractional price", [](Json& j) { j["WorldUpgrades"][1]["WorkersLevels"][0]["Price"] = 12.5; },
         file + "WorldUpgrades[1].WorkersLevels[0].Price: expected a whole number of coins"},
        {"whole-valued float price", [](Json& j) { j["WorldUpgrades"][1]["WorkersLevels"][0]["Price"] = 12.0; },
         file + "WorldUpgrades[1].WorkersLevels[0].Price: expected a whole number of coins"},
        {"text price", [](Json& j) { j["WorldUpgrades"][1]["StrengthLevels"][0]["Price"] = "800"; },
         file + "WorldUpgrades[1].StrengthLevels[0].Price: expected a whole number of coins"},
        {"missing price", [](Json& j) { j["WorldUpgrades"][0]["WorkersLevels"][1].erase("Price"); },
         file + "WorldUpgrades[0].WorkersLevels[1].Price: missing"},
        {"zero speed", [](Json& j) { j["WorldUpgrades"][0]["SpeedLevels"][0]["Speed"] = 0; },
         file + "WorldUpgrades[0].SpeedLevels[0].Speed: expected a number above 0"},
        {"missing speed", [](Json& j) { j["WorldUpgrades"][1]["SpeedLevels"][1].erase("Speed"); },
         file + "WorldUpgrades[1].SpeedLevels[1].Speed: missing"},
        {"speed on a plain step", [](Json& j) { j["WorldUpgrades"][0]["WorkersLevels"][0]["Speed"] = 2; },
         file + "WorldUpgrades[0].WorkersLevels[0].Speed: unknown field"},
        {"empty track", [](Json& j) { j["WorldUpgrades"][0]["StrengthLevels"] = Json::array(); },
         file + "WorldUpgrades[0].StrengthLevels: expected at least 1 elements, found 0"},
        {"missing track", [](Json& j) { j["WorldUpgrades"][1].erase("WorkersLevels"); },
         file + "WorldUpgrades[1].WorkersLevels: missing"},
        {"misspelt track", [](Json& j) { j["WorldUpgrades"][0]["Speeds"] = Json::array(); },
         file + "WorldUpgrades[0].Speeds: unknown field"},
        {"track not a list", [](Json& j) { j["WorldUpgrades"][0]["SpeedLevels"] = Json::object(); },
         file + "WorldUpgrades[0].SpeedLevels: expected an array, found an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // A fresh document for each case; with a shared one the mistakes would pile up and the
        // single expected message would no longer hold.
        Json tables = ValidTables();
        c.Spoil(tables);
        const auto result = UpgradeDataLoader::LoadText(tables.dump());
        ASSERT_FALSE(result.Ok());
        // Compares the whole list, so a second error fails the case as surely as a wrong text.
        EXPECT_EQ(result.Errors(), std::vector<std::string>{c.Message});
    }
}

// Loading does not stop at the first bad world: errors are gathered and come out in document
// order, so an author sees both in one run.
TEST(UpgradeDataLoaderTest, EveryBrokenWorldIsReported) {
    Json tables = ValidTables();
    tables["WorldUpgrades"][0]["SpeedLevels"][0]["Price"] = -1;
    tables["WorldUpgrades"][1]["StrengthLevels"][1]["Price"] = 0.5;
    // The second argument replaces the default file name at the front of the messages.
    const auto result = UpgradeDataLoader::LoadText(tables.dump(), "upgrades-test.json");
    ASSERT_FALSE(result.Ok());
    ASSERT_EQ(result.Errors().size(), 2u);
    // rfind with start position 0 can match only at the very beginning, so this is a starts-with
    // test that yields 0 on success. The reason after the path is left open, since -1 and 0.5
    // break different rules.
    EXPECT_EQ(result.Errors()[0].rfind("upgrades-test.json: WorldUpgrades[0].SpeedLevels[0].Price: ", 0), 0u)
        << result.Message();
    EXPECT_EQ(result.Errors()[1].rfind("upgrades-test.json: WorldUpgrades[1].StrengthLevels[1].Price: ", 0), 0u)
        << result.Message();
}

TEST(UpgradeDataLoaderTest, UnreadableFilesAreRefused) {
    // The path is what gets opened and the second argument is what gets printed, so the message
    // reads the same wherever the source tree lies.
    const auto missing =
        UpgradeDataLoader::LoadFile(kContent / "no-such-upgrades.json", "content/no-such-upgrades.json");
    ASSERT_FALSE(missing.Ok());
    EXPECT_EQ(missing.Message(), "content/no-such-upgrades.json: file not found");

    // The comma after "Meadow" has no member behind it, which JSON forbids. The fault sits on the
    // second line of the text; the column is left out of the check because it depends on how the
    // parser counts.
    const auto malformed = UpgradeDataLoader::LoadText("{\n  \"WorldUpgrades\": [ { \"WorldName\": \"Meadow\", }\n]}");
    ASSERT_FALSE(malformed.Ok());
    EXPECT_EQ(malformed.Message().rfind("content/upgrades.json: not valid JSON (line 2, column", 0), 0u)
        << malformed.Message();
}

// A tie counts as not rising: 2 after 2 is warned about just as 1.25 after 1.5 is. The tables
// still load, because odd balancing is no reason to refuse them.
TEST(UpgradeDataLoaderTest, SpeedThatDoesNotRiseIsAWarningOnly) {
    Json tables = ValidTables();
    tables["WorldUpgrades"][0]["SpeedLevels"][2]["Speed"] = 2;    // same as the step before
    tables["WorldUpgrades"][1]["SpeedLevels"][1]["Speed"] = 1.25; // slower
    engine::LogCapture log;
    const auto result = UpgradeDataLoader::LoadText(tables.dump());
    ASSERT_TRUE(result.Ok()) << result.Message();
    // Asserted before the lines are indexed, and it also shows that the steps which do rise stay
    // silent.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].Level, engine::LogLevel::Warning);
    EXPECT_EQ(log.Lines()[0].Text,
              "content/upgrades.json: WorldUpgrades[0].SpeedLevels[2].Speed: 2 is not faster than the step before (2)");
    EXPECT_EQ(
        log.Lines()[1].Text,
        "content/upgrades.json: WorldUpgrades[1].SpeedLevels[1].Speed: 1.25 is not faster than the step before (1.5)");
}

// The shipped tables: they load cleanly, and every track climbs in price
// and every world costs more than the one before it.
TEST(UpgradeDataLoaderTest, ShippedTablesLoadAndClimb) {
    engine::LogCapture log;
    const auto result = UpgradeDataLoader::LoadFile(kContent / "upgrades.json");
    ASSERT_TRUE(result.Ok()) << result.Message();
    EXPECT_TRUE(log.Lines().empty());

    const std::vector<WorldUpgradeData>& worlds = result->WorldUpgrades();
    ASSERT_GE(worlds.size(), 3u);
    // Gives the buyable prices in the fixed order speed, workers, strength, which the index t
    // below relies on. The pop_back needs a step to remove; the loader guarantees one by refusing
    // empty tracks.
    auto prices = [](const WorldUpgradeData& world) {
        std::vector<std::vector<uint64_t>> tracks(3);
        for (const auto& step : world.SpeedLevels) tracks[0].push_back(step.Price);
        for (const auto& step : world.WorkersLevels) tracks[1].push_back(step.Price);
        for (const auto& step : world.StrengthLevels) tracks[2].push_back(step.Price);
        for (auto& track : tracks) track.pop_back(); // the top step is never bought
        return tracks;
    };
    for (size_t w = 0; w < worlds.size(); ++w) {
        SCOPED_TRACE(worlds[w].WorldName);
        const auto tracks = prices(worlds[w]);
        for (const auto& track : tracks) {
            // Checked after the top step was dropped, so a shipped track needs at least two
            // authored steps: one to buy from and one to arrive at.
            ASSERT_GE(track.size(), 1u);
            EXPECT_GT(track.front(), 0u);
            for (size_t i = 1; i < track.size(); ++i) EXPECT_GT(track[i], track[i - 1]) << "step " << i;
        }
        // The first world has none before it to compare with, and w - 1 would wrap around.
        if (w == 0) continue;
        // A later world has more levels to climb through: its tracks are at
        // least as long, and each step it shares with the world before costs more.
        const auto before = prices(worlds[w - 1]);
        for (size_t t = 0; t < tracks.size(); ++t) {
            // Has to come before the inner loop, which indexes this world's track by the length of
            // the earlier one.
            ASSERT_GE(tracks[t].size(), before[t].size());
            for (size_t i = 0; i < before[t].size(); ++i) EXPECT_GT(tracks[t][i], before[t][i]) << "track " << t;
        }
    }
}

// A world the game can travel to without tables would have no prices at all.
TEST(UpgradeDataLoaderTest, EveryCatalogueWorldHasTables) {
    const auto tables = UpgradeDataLoader::LoadFile(kContent / "upgrades.json");
    ASSERT_TRUE(tables.Ok()) << tables.Message();

    // Read by the catalogue's own loader, so this follows its format.
    const std::vector<game::WorldInfo> catalogue = game::WorldInfo::ListFromJson(
        game::ContentReader::ParseFile(kContent / "worlds.json", "content/worlds.json"), "content/worlds.json");
    std::vector<std::string> names;
    for (const game::WorldInfo& world : catalogue) names.push_back(world.Name);
    // Without names the next check would pass having compared nothing.
    ASSERT_FALSE(names.empty());
    // Comparing against an empty list, not just testing for emptiness, makes a failure print the
    // worlds that lack tables.
    EXPECT_EQ(tables->MissingWorlds(names), std::vector<std::string>{});
}

// The answer keeps the order of the question, not of the tables: North, Meadow, Desert with Meadow
// covered leaves North, Desert. Only the name is set, as coverage does not depend on the steps.
TEST(UpgradeDataTest, MissingWorldsListsTheUncovered) {
    WorldUpgradeData meadow;
    meadow.WorldName = "Meadow";
    const UpgradeData data({meadow});
    EXPECT_EQ(data.MissingWorlds({"North", "Meadow", "Desert"}), (std::vector<std::string>{"North", "Desert"}));
}

// Scene assembly checks MissingWorlds; reaching Current() without tables
// anyway is a fault in the game, so it stops loudly.
TEST(UpgradeDataTest, CurrentWorldWithoutTablesIsAnAuthoringError) {
    // In this style the death test child runs the test binary anew instead of carrying on from a
    // bare fork, which matters once threads may exist. It must be set before EXPECT_DEATH runs.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    engine::HeadlessBackend backend;
    game::WorldsController::WorldData north;
    north.Name = "North";
    // With North as the only catalogue entry it is the current world, while the tables below know
    // just Meadow.
    backend.GetEngine().CreateObject("Services").AddComponent<game::WorldsController>().SetWorlds({north});
    WorldUpgradeData meadow;
    meadow.WorldName = "Meadow";
    meadow.SpeedLevels.resize(1);
    meadow.WorkersLevels.resize(1);
    meadow.StrengthLevels.resize(1);
    const UpgradeData data({meadow});
#ifdef NDEBUG
    // With NDEBUG the fault is logged and thrown, so both are checked in this process. Without it
    // the process ends, and EXPECT_DEATH looks for the text in the child's error output.
    engine::LogCapture log;
    EXPECT_THROW(data.Current(), std::logic_error);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "world \"North\" has no entry"));
#else
    EXPECT_DEATH(data.Current(), "world \"North\" has no entry");
#endif
}

} // namespace
