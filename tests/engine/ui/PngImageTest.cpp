/*
 * Tests reading PNG files from disk and decoding them to RGBA, mostly through the ways this can
 * fail. Reading and decoding are separate steps that both return an empty result and fill an error
 * string starting with the caller's display name, so the tests compare that text too.
 */
#include "engine/ui/PngImage.h"

#include "support/PlantedPipe.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using engine::PngImage;

const std::filesystem::path Pictures = std::filesystem::path(__FILE__).parent_path() / "../../../content/ads";

// A failed read is recorded but does not stop the test; the result is then empty, so callers must
// check it before indexing.
std::vector<uint8_t> Shipped() {
    std::string error;
    auto bytes = PngImage::ReadBytes(Pictures / "Meadow.png", "Meadow.png", error);
    EXPECT_TRUE(bytes) << error;
    return bytes ? *bytes : std::vector<uint8_t>{};
}

TEST(PngImageTest, AShippedPictureDecodesToOpaqueRgbaOfItsSize) {
    std::string error;
    auto image = PngImage::Decode(Shipped(), "Meadow.png", error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->Width, 480);
    EXPECT_EQ(image->Height, 360);
    ASSERT_EQ(image->Rgba.size(), 480u * 360u * 4u);
    // Index 3 is the alpha byte of the first pixel.
    EXPECT_EQ(image->Rgba[3], 255) << "a drawn scene has no holes";
}

TEST(PngImageTest, BrokenCutOrOversizedPicturesAreRefusedByName) {
    const std::vector<uint8_t> good = Shipped();
    ASSERT_GT(good.size(), 100u);
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 3));
    std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
    // The header's width (bytes 16 to 19, big-endian) says 65536 pixels.
    std::vector<uint8_t> huge = good;
    // The bytes 0, 1, 0, 0 read as 1 * 65536. The height is left alone, so the message still says
    // 360.
    huge[16] = 0;
    huge[17] = 1;
    huge[18] = 0;
    huge[19] = 0;
    struct Case {
        const char* Name;
        std::vector<uint8_t> Bytes;
        const char* Says;
    };
    for (const Case& c : {Case{"cut", cut, "bad.png: not a PNG picture"}, Case{"text", text, "bad.png: not a PNG picture"},
                          Case{"empty", {}, "bad.png: not a PNG picture"},
                          Case{"huge", huge, "bad.png: 65536 x 360 pixels; at most 4096 a side"}}) {
        std::string error;
        EXPECT_FALSE(PngImage::Decode(c.Bytes, "bad.png", error)) << c.Name;
        // rfind with position 0 tests for a prefix, so more detail may follow the expected text.
        EXPECT_EQ(error.rfind(c.Says, 0), 0u) << c.Name << ": " << error;
    }
}

TEST(PngImageTest, ReadingAMissingOrOversizedFileNamesIt) {
    testing_support::TempFolder folder;
    std::string error;
    EXPECT_FALSE(PngImage::ReadBytes(folder.Path() / "absent.png", "ads/absent.png", error));
    EXPECT_EQ(error, "ads/absent.png: cannot be opened");
    const auto big = folder.Path() / "big.png";
    {
        std::ofstream out(big, std::ios::binary);
        // Seeking to the limit and writing one byte makes the file one byte too long without
        // writing 16 MiB. The enclosing block closes the stream, so the byte is on file before the
        // read.
        out.seekp(static_cast<std::streamoff>(PngImage::MaxFileBytes));
        out.put('x');
    }
    EXPECT_FALSE(PngImage::ReadBytes(big, "ads/big.png", error));
    EXPECT_EQ(error, "ads/big.png: larger than 16 MiB");
}

TEST(PngImageTest, APipeInPlaceOfAPictureIsRefusedWithoutWaiting) {
    testing_support::TempFolder folder;
    testing_support::PlantedPipe pipe(folder.Path() / "Meadow.png");
    ASSERT_TRUE(pipe.Made());
    std::string error;
    EXPECT_FALSE(PngImage::ReadBytes(folder.Path() / "Meadow.png", "ads/Meadow.png", error));
    // Opening a named pipe for reading normally waits until a writer turns up, which would hang
    // the caller.
    EXPECT_FALSE(pipe.ReaderWasBlocked()) << "the read waited on the pipe";
    EXPECT_EQ(error.rfind("ads/Meadow.png: cannot be read (it ", 0), 0u) << error;
}

} // namespace
