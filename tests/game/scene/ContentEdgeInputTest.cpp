// Content files that the fuzzers found to break the readers or writers.
#include "game/economy/UpgradeDataLoader.h"
#include "game/base/ContentError.h"
#include "game/base/ContentReader.h"
#include "game/scene/ContentWriter.h"

#include "support/PlantedPipe.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

using game::ContentError;
using game::ContentReader;
using game::ContentWriter;

namespace {

struct TooLarge {
    const char* Text;
    const char* Message;
};

class NumberBeyondADoubleTest : public ::testing::TestWithParam<TooLarge> {};

// The JSON library throws its own out-of-range error for these, not a parse
// error: the reader must still turn it into a message naming the place.
TEST_P(NumberBeyondADoubleTest, IsABrokenFileNamingWhereTheNumberStands) {
    try {
        ContentReader::ParseText(GetParam().Text, "content/x.json");
        FAIL() << "accepted a number no double holds";
    } catch (const ContentError& e) {
        EXPECT_STREQ(e.what(), GetParam().Message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, NumberBeyondADoubleTest,
    ::testing::Values(TooLarge{"{\n  \"size\": 1e400\n}", "content/x.json: not valid JSON (line 2, column 11: number out of range)"},
                      TooLarge{"[0.5E388]", "content/x.json: not valid JSON (line 1, column 2: number out of range)"},
                      TooLarge{"[1, -2e999999]", "content/x.json: not valid JSON (line 1, column 5: number out of range)"}));

TEST(ContentEdgeInputTest, LoadersReportANumberBeyondADoubleAsAnError) {
    const auto tables = game::UpgradeDataLoader::LoadText(
        R"({"WorldUpgrades": [{"WorldName": "Meadow", "SpeedLevels": [{"Price": 1, "Speed": 1e400}]}]})");
    ASSERT_FALSE(tables);
    EXPECT_EQ(tables.Message(), "content/upgrades.json: not valid JSON (line 1, column 82: number out of range)");
}

// Floats beyond what a 64-bit integer holds are whole numbers too; writing
// them must not go through an integer (undefined, and wrong).
TEST(ContentEdgeInputTest, HugeWholeFloatsAreWrittenAsTheyAre) {
    for (const float value : {2.18447e20f, -9.3e18f, 3.4e38f, 1e15f}) {
        const ContentWriter::Json written = ContentWriter::Number(value);
        EXPECT_TRUE(written.is_number_float()) << value;
        EXPECT_EQ(static_cast<float>(ContentReader::ParseText(written.dump(), "t").ToJson().get<double>()), value);
    }
    EXPECT_TRUE(ContentWriter::Number(123456789.0f).is_number_integer()) << "smaller whole numbers stay integers";
}

} // namespace

namespace {

std::string Message(const std::function<void()>& read) {
    try {
        read();
    } catch (const ContentError& e) {
        return e.what();
    }
    return "accepted";
}

// A content folder is outside input too: what is not a content file is
// refused with its reason, before it is read whole or waited on.
TEST(ContentEdgeInputTest, FilesThatCannotBeContentAreRefusedUnread) {
    const testing_support::TempFolder folder;
    const auto at = folder.Path() / "big.json";
    std::ofstream(at) << "[" << std::string(ContentReader::MaxFileBytes, ' ') << "]";
    EXPECT_EQ(Message([&] { ContentReader::ParseFile(at, "content/big.json"); }),
              "content/big.json: cannot be read (it is 16777218 bytes, over its limit of 16777216)");

    const testing_support::PlantedPipe pipe(folder.Path() / "pipe.json");
    ASSERT_TRUE(pipe.Made());
    EXPECT_EQ(Message([&] { ContentReader::ParseFile(folder.Path() / "pipe.json", "content/pipe.json"); }),
              "content/pipe.json: file not found (it is a named pipe, not a regular file)");
    EXPECT_FALSE(pipe.ReaderWasBlocked());
}

// An object far wider than anything authored would cost the insertion-ordered
// document the square of its keys; it is refused first.
TEST(ContentEdgeInputTest, AnObjectOfFarMoreKeysThanContentIsRefused) {
    std::string text = "{";
    for (int i = 0; i < 100'000; ++i) text += std::string(i ? "," : "") + "\"k" + std::to_string(i) + "\":0";
    EXPECT_EQ(Message([&] { ContentReader::ParseText(text + "}", "content/wide.json"); }),
              "content/wide.json: not content of ours: it has an object of more than 4096 keys");
}

} // namespace

namespace {

// The baking tools write into content folders that may be shared: a link
// planted at the old fixed temporary name must not redirect the write.
TEST(ContentWriterFileTest, ALinkAtTheTemporaryNameIsNeverWrittenThrough) {
    const testing_support::TempFolder folder;
    const testing_support::TempFolder outside;
    const std::filesystem::path victim = outside.Path() / "victim";
    std::ofstream(victim) << "precious";
    const std::filesystem::path target = folder.Path() / "level.json";
    std::filesystem::create_symlink(victim, folder.Path() / "level.json.tmp");

    std::string error;
    ASSERT_TRUE(ContentWriter::WriteFile(target, "{}\n", error)) << error;

    std::ifstream kept(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "precious");
    EXPECT_EQ(std::filesystem::symlink_status(target).type(), std::filesystem::file_type::regular);
    std::ifstream written(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "{}\n");
}

} // namespace
