// The phone build's content unpacking, run on the desktop: SDL reads assets
// through the same SDL_RWFromFile there, from the current folder instead of
// the package.
#include "src/ContentUnpacker.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using phone::ContentUnpacker;

// Bytes a text copy would spoil: a NUL, a control byte, a byte above 127.
std::string Binary() { return std::string("\0\1bin\377", 6); }

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A package's assets in a scratch folder, which is the current folder for the test.
class ContentUnpackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Before = fs::current_path();
        fs::current_path(m_Folder.Path());
        fs::create_directories("content/structures");
        Write("content/worlds.json", "{\"worlds\": []}");
        Write("content/structures/well.json", Binary());
        Write("content.list", "worlds.json\nstructures/well.json\n");
    }
    void TearDown() override { fs::current_path(m_Before); }
    static void Write(const fs::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
    fs::path Storage() const { return m_Folder.Path() / "storage"; }

    testing_support::TempFolder m_Folder;
    fs::path m_Before;
};

TEST_F(ContentUnpackerTest, CopiesEveryListedAssetOncePerVersion) {
    std::string error;
    const fs::path unpacked = ContentUnpacker::Unpack(Storage(), "1.2.3", error);
    ASSERT_EQ(unpacked, Storage() / "content" / "1.2.3") << error;
    EXPECT_EQ(ReadAll(unpacked / "worlds.json"), "{\"worlds\": []}");
    EXPECT_EQ(ReadAll(unpacked / "structures" / "well.json"), Binary());

    // The same version again is not copied again, even if the assets changed.
    Write("content/worlds.json", "changed");
    EXPECT_EQ(ContentUnpacker::Unpack(Storage(), "1.2.3", error), unpacked);
    EXPECT_EQ(ReadAll(unpacked / "worlds.json"), "{\"worlds\": []}");

    // A new version gets its own copy, and the old one goes.
    const fs::path next = ContentUnpacker::Unpack(Storage(), "1.2.4", error);
    ASSERT_EQ(next, Storage() / "content" / "1.2.4") << error;
    EXPECT_EQ(ReadAll(next / "worlds.json"), "changed");
    EXPECT_FALSE(fs::exists(unpacked));
}

TEST_F(ContentUnpackerTest, AMissingAssetLeavesNoContentBehind) {
    Write("content.list", "worlds.json\nsounds/missing.wav\n");
    std::string error;
    EXPECT_TRUE(ContentUnpacker::Unpack(Storage(), "1.0.0", error).empty());
    EXPECT_NE(error.find("the package has no asset content/sounds/missing.wav"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(Storage() / "content" / "1.0.0")) << "a half copy must never pass for content";

    // Repaired, the next start copies it whole.
    fs::create_directories("content/sounds");
    Write("content/sounds/missing.wav", "RIFF");
    error.clear();
    const fs::path unpacked = ContentUnpacker::Unpack(Storage(), "1.0.0", error);
    ASSERT_FALSE(unpacked.empty()) << error;
    EXPECT_EQ(ReadAll(unpacked / "sounds" / "missing.wav"), "RIFF");
    EXPECT_FALSE(fs::exists(Storage() / "content" / "1.0.0.partial"));
}

TEST_F(ContentUnpackerTest, NoListOrAnEmptyListIsRefused) {
    std::string error;
    Write("content.list", "\n");
    EXPECT_TRUE(ContentUnpacker::Unpack(Storage(), "1.0.0", error).empty());
    EXPECT_NE(error.find("content.list in the package names no files"), std::string::npos) << error;
    fs::remove("content.list");
    EXPECT_TRUE(ContentUnpacker::Unpack(Storage(), "1.0.0", error).empty());
    EXPECT_NE(error.find("the package has no asset content.list"), std::string::npos) << error;
}

} // namespace
