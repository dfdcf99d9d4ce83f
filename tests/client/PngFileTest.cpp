#include "engine/backend/sdl_gles/PngFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Screenshots and the gallery write into folders the player names: a link
// planted at the old fixed temporary name must not redirect the picture.
TEST(PngFileTest, APictureIsWrittenWholeAndNeverThroughALinkAtTheTemporaryName) {
    const testing_support::TempFolder folder;
    const testing_support::TempFolder outside;
    const std::filesystem::path victim = outside.Path() / "victim";
    std::ofstream(victim) << "precious";
    const std::filesystem::path target = folder.Path() / "shot.png";
    std::filesystem::create_symlink(victim, folder.Path() / "shot.png.tmp");

    const std::vector<uint8_t> rgba(4 * 3 * 2, 200);
    std::string error;
    ASSERT_TRUE(engine::PngFile::Write(target, {3, 2}, rgba, error)) << error;

    EXPECT_EQ(ReadAll(victim), "precious");
    EXPECT_EQ(std::filesystem::symlink_status(target).type(), std::filesystem::file_type::regular);
    EXPECT_EQ(ReadAll(target).substr(1, 3), "PNG");
}

TEST(PngFileTest, PixelsThatDoNotMatchTheSizeAreRefusedAndNothingIsWritten) {
    const testing_support::TempFolder folder;
    std::string error;
    EXPECT_FALSE(engine::PngFile::Write(folder.Path() / "shot.png", {3, 2}, std::vector<uint8_t>(5), error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

} // namespace
