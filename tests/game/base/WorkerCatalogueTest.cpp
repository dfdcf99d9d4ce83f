/*
 * Checks that bad worker content is refused with a message naming the file, the path of the field
 * and the reason. Most cases load the real content file, change one thing in the JSON and pass it
 * to FromJson. The last test writes its own files to a temporary folder and goes through Load, so
 * it covers a missing file and a syntax error too.
 */
#include "game/base/ContentReader.h"
#include "game/base/WorkerCatalogue.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

using game::WorkerCatalogue;

namespace {

// Climbs three folders from this source file to reach the content folder. If the compiler was
// given a relative path, the result depends on the working directory.
const std::filesystem::path ContentFolder = std::filesystem::path(__FILE__).parent_path() / "../../../content";

// Reads the file anew on each call, so a case can change its copy without affecting the next.
WorkerCatalogue::Json Shipped() {
    return game::ContentReader::ParseFile(ContentFolder / "workers.json", "content/workers.json").ToJson();
}

TEST(WorkerCatalogueTest, BrokenContentNamesTheFileAndTheField) {
    using Json = WorkerCatalogue::Json;
    struct Case {
        const char* Name;
        // Edits the JSON in place and should break one thing only, since a single message is
        // compared.
        std::function<void(Json&)> Break;
        const char* Message;
    };
    // The cases lean on the shipped content: it needs at least three types, the first named "Sky",
    // and a Spawn effect with a burst and a child. Changing the content can therefore mean
    // changing this table. A duplicate name is blamed on the later entry, Types[1], and list
    // positions count from 0.
    const Case cases[] = {
        {"no types", [](Json& j) { j["Types"] = Json::array(); },
         "content/workers.json: Types: expected 1 to 32 elements, found 0"},
        {"speed modifier zero", [](Json& j) { j["Types"][1]["speedModifier"] = 0; },
         "content/workers.json: Types[1].speedModifier: expected a number above 0"},
        {"a type without looks", [](Json& j) { j["Types"][0]["strengthColors"] = Json::array(); },
         "content/workers.json: Types[0].strengthColors: expected 1 to 64 elements, found 0"},
        {"bad colour", [](Json& j) { j["Types"][2]["hat"] = "yellow"; },
         "content/workers.json: Types[2].hat: expected a colour \"#RRGGBB\", found \"yellow\""},
        {"a name twice", [](Json& j) { j["Types"][1]["name"] = j["Types"][0]["name"]; },
         "content/workers.json: Types[1].name: the name \"Sky\" is used twice"},
        {"misspelt field", [](Json& j) { j["Character"]["head"]["colour"] = "#FFFFFF"; },
         "content/workers.json: Character.head.colour: unknown field"},
        {"missing limb", [](Json& j) { j["Character"].erase("arms"); },
         "content/workers.json: Character.arms: missing"},
        {"negative size", [](Json& j) { j["Character"]["body"]["radius"] = -0.1; },
         "content/workers.json: Character.body.radius: expected a number above 0"},
        {"range upside down", [](Json& j) { j["Effects"]["SpeedUp"]["lifetime"] = Json::array({0.9, 0.2}); },
         "content/workers.json: Effects.SpeedUp.lifetime: expected [min, max] with min no larger than max"},
        {"unknown shape", [](Json& j) { j["Effects"]["StrengthUp"]["shape"] = "cube"; },
         "content/workers.json: Effects.StrengthUp.shape: expected \"point\", \"sphere\" or \"cone\", found \"cube\""},
        {"burst after the end", [](Json& j) { j["Effects"]["Spawn"]["bursts"][0]["time"] = 5; },
         "content/workers.json: Effects.Spawn.bursts[0].time: must lie within the effect's duration"},
        {"broken child effect", [](Json& j) { j["Effects"]["Spawn"]["children"][0]["duration"] = 0; },
         "content/workers.json: Effects.Spawn.children[0].duration: expected a number above 0"},
        {"alpha above one", [](Json& j) { j["Trail"]["alpha"] = Json::array({1.5, 0}); },
         "content/workers.json: Trail.alpha[0]: expected a number from 0 to 1"},
        {"no animation lengths", [](Json& j) { j["Animation"]["walkSeconds"] = "fast"; },
         "content/workers.json: Animation.walkSeconds: expected a number, found a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Starts from content that is expected to load, so the refusal comes from the change made
        // by Break.
        Json json = Shipped();
        c.Break(json);
        // The second argument is the name used in messages; the JSON is already in memory and no
        // file is opened here.
        auto loaded = WorkerCatalogue::FromJson(json, "content/workers.json");
        // Stops the whole test at the first case that loads, because there would be no message to
        // compare.
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.Message(), c.Message);
    }
}

TEST(WorkerCatalogueTest, AMissingOrMalformedFileIsReportedNotThrown) {
    testing_support::TempFolder folder;
    const std::filesystem::path content = folder.Path() / "content";
    std::filesystem::create_directories(content);
    auto missing = WorkerCatalogue::Load(content);
    ASSERT_FALSE(missing);
    // The message gives the short content path and leaves out the temporary folder.
    EXPECT_EQ(missing.Message(), "content/workers.json: file not found");

    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // Load reads it. In the second line two spaces, "Types" in quotes, a colon, a space and the
    // bracket fill columns 1 to 12, which puts the stray comma at column 13.
    std::ofstream(content / "workers.json") << "{\n  \"Types\": [,]\n}\n";
    auto malformed = WorkerCatalogue::Load(content);
    ASSERT_FALSE(malformed);
    EXPECT_EQ(malformed.Message(), "content/workers.json: not valid JSON (line 2, column 13)");
}

} // namespace
