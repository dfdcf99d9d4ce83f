/*
 * Checks that world pictures are loaded into one atlas and found there by world name. The shipped
 * pictures must fit, while missing, unreadable or wrongly sized ones must be logged and left out
 * without spoiling the rest.
 */
#include "engine/core/Log.h"
#include "engine/ui/SpriteAtlas.h"
#include "game/services/HouseAdPictures.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;
using game::HouseAdPictures;

const fs::path Content = fs::path(__FILE__).parent_path() / "../../../content";

TEST(HouseAdPicturesTest, EveryShippedWorldHasAPictureWithRoundedCorners) {
    const auto atlas = HouseAdPictures::Load(Content, {"Meadow", "Desert", "North"});
    ASSERT_NE(atlas, nullptr);
    for (const char* world : {"Meadow", "Desert", "North"}) {
        const engine::Sprite* sprite = atlas->Find(world);
        ASSERT_NE(sprite, nullptr) << world;
        EXPECT_EQ(sprite->Size, HouseAdPictures::Size) << world;
        // Alpha 0 in the corner and 255 in the middle tell a rounded picture from a plain
        // rectangle or an empty one.
        EXPECT_EQ(atlas->PixelAt(*sprite, 0, 0).a, 0) << world << ": a rounded corner is cut away";
        EXPECT_EQ(atlas->PixelAt(*sprite, sprite->Size.x / 2, sprite->Size.y / 2).a, 255) << world;
    }
}

TEST(HouseAdPicturesTest, AMissingBrokenOrMisfitPictureIsLoggedAndLeftOut) {
    testing_support::TempFolder folder;
    fs::create_directories(folder.Path() / "ads");
    fs::copy(Content / "ads" / "Meadow.png", folder.Path() / "ads" / "Meadow.png");
    // The temporary stream closes at the end of this statement, so the text is on disk before Load
    // reads it.
    std::ofstream(folder.Path() / "ads" / "Desert.png") << "not a picture";
    // 8 x 8 pixels of four bytes: a valid PNG that fails on its size alone, unlike Desert, which
    // is no PNG.
    const std::vector<uint8_t> small(8 * 8 * 4, 200);
    ASSERT_TRUE(stbi_write_png((folder.Path() / "ads" / "North.png").c_str(), 8, 8, 4, small.data(), 8 * 4));
    engine::LogCapture log;
    const auto atlas = HouseAdPictures::Load(folder.Path(), {"Meadow", "Desert", "North", "Isles"});
    ASSERT_NE(atlas, nullptr);
    EXPECT_NE(atlas->Find("Meadow"), nullptr);
    EXPECT_EQ(atlas->Find("Desert"), nullptr);
    EXPECT_EQ(atlas->Find("North"), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "ads/Desert.png: not a PNG picture"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "ads/North.png: 8 x 8 pixels, not 480 x 360"));
    EXPECT_EQ(atlas->Find("Isles"), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "ads/Isles.png: cannot be opened"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "the ads for Isles go without a picture"));

    // One loaded picture is enough for an atlas, as Meadow showed above.
    EXPECT_EQ(HouseAdPictures::Load(folder.Path(), {"Isles"}), nullptr) << "no picture at all: no atlas";
}

} // namespace
