/*
 * Writes small pictures with PngFile into throwaway folders and judges the result from the files
 * themselves. The tests cover the write's effect on the folder, its refusal of pixels that do not
 * fit the size, and the row filters it chooses. For the last, the PNG's chunks are walked by hand
 * and inflated with stb_image, since a decoded picture no longer shows how its rows were filtered.
 */
#include "engine/backend/sdl_gles/PngFile.h"
#include "engine/ui/PngImage.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cstdlib>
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
    // The link stands where a fixed temporary name would be opened; a write following it would
    // replace "precious" in the other folder.
    std::filesystem::create_symlink(victim, folder.Path() / "shot.png.tmp");

    const std::vector<uint8_t> rgba(4 * 3 * 2, 200);
    std::string error;
    ASSERT_TRUE(engine::PngFile::Write(target, {3, 2}, rgba, error)) << error;

    EXPECT_EQ(ReadAll(victim), "precious");
    // symlink_status does not follow links, so a link left at the target would show as one, not as
    // the file behind it.
    EXPECT_EQ(std::filesystem::symlink_status(target).type(), std::filesystem::file_type::regular);
    EXPECT_EQ(ReadAll(target).substr(1, 3), "PNG");
}

TEST(PngFileTest, PixelsThatDoNotMatchTheSizeAreRefusedAndNothingIsWritten) {
    const testing_support::TempFolder folder;
    std::string error;
    // A 3 by 2 picture needs 3 * 2 * 4 = 24 bytes; five are given.
    EXPECT_FALSE(engine::PngFile::Write(folder.Path() / "shot.png", {3, 2}, std::vector<uint8_t>(5), error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

// The filter byte that starts each row of a PNG's pixel data, inflated.
std::vector<int> RowFilters(const std::string& png, int rowBytes) {
    std::string data;
    // Chunks start after the 8-byte signature. Each is a 4-byte length, a 4-byte type, the data
    // and a 4-byte checksum, hence the step of 12 + length.
    for (size_t at = 8; at + 12 <= png.size();) {
        const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(png[at + i])); };
        const uint32_t length = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
        // One compressed stream may be split over several IDAT chunks, so they are joined before
        // inflating.
        if (png.compare(at + 4, 4, "IDAT") == 0) data += png.substr(at + 8, length);
        at += 12 + length;
    }
    int inflated = 0;
    char* raw = stbi_zlib_decode_malloc(data.data(), static_cast<int>(data.size()), &inflated);
    std::vector<int> filters;
    // Each row is its filter byte and then rowBytes of pixels. With 16 * 4 = 64 bytes a row, the
    // filters sit at 0, 65, 130 and so on; eight rows inflate to 520 bytes, which ends the loop at
    // row 8. If inflating fails, raw is null and the list stays empty.
    for (int row = 0; raw && row * (rowBytes + 1) < inflated; ++row) filters.push_back(raw[row * (rowBytes + 1)]);
    std::free(raw);
    return filters;
}

// The house ads' cards are decoded at every start: unfiltered rows make
// that a copy. Both ways hold the same pixels.
TEST(PngFileTest, RowsAreWrittenUnfilteredWhenAskedWithTheSamePixels) {
    const testing_support::TempFolder folder;
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            rgba.insert(rgba.end(), {static_cast<uint8_t>(x * 16), static_cast<uint8_t>(y * 32), 90, 255});
    std::string error;
    const auto filtered = folder.Path() / "filtered.png";
    const auto unfiltered = folder.Path() / "unfiltered.png";
    ASSERT_TRUE(engine::PngFile::Write(filtered, {16, 8}, rgba, error)) << error;
    ASSERT_TRUE(engine::PngFile::Write(unfiltered, {16, 8}, rgba, error, engine::PngFile::Rows::Unfiltered)) << error;

    // Filter type 0 means the row is stored as it is.
    EXPECT_EQ(RowFilters(ReadAll(unfiltered), 16 * 4), std::vector<int>(8, 0));
    const std::vector<int> predicted = RowFilters(ReadAll(filtered), 16 * 4);
    ASSERT_EQ(predicted.size(), 8u);
    EXPECT_NE(predicted, std::vector<int>(8, 0)) << "a gradient is written with rows predicted";
    for (const auto& file : {filtered, unfiltered}) {
        const std::string bytes = ReadAll(file);
        const auto picture = engine::PngImage::Decode(
            {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, file.string(), error);
        ASSERT_TRUE(picture) << error;
        EXPECT_EQ(picture->Rgba, rgba) << file;
    }
}

} // namespace
