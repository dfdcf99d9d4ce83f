// The interface's atlases on the GPU: once uploaded, main memory keeps no
// copy of their pixels; a new GL context (as after a lost one) gets them
// painted again from their recipes and draws the same picture.
#include "engine/backend/sdl_gles/SdlBackend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"

#include "ScreenshotHarness.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#ifndef PIECEWORK_CONTENT_DIR
#error "the test needs the content folder (PIECEWORK_CONTENT_DIR)"
#endif

namespace {

constexpr glm::ivec2 Size{160, 160};

// A hidden window showing the coin sprite and a number in the game's font,
// drawn once; the picture read back.
std::vector<uint8_t> DrawCoinAndNumber(const std::filesystem::path& data, const std::shared_ptr<const engine::Font>& font) {
    engine::SdlBackend::Options options;
    options.WindowSize = Size;
    options.Hidden = true;
    options.Samples = 0;
    options.DataFolder = data;
    std::string error;
    auto backend = engine::SdlBackend::Create(options, error);
    EXPECT_TRUE(backend) << error;
    if (!backend) return {};
    engine::Engine& engine = backend->GetEngine();
    engine::GameObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>().SetReferenceResolution(glm::vec2(Size));
    engine::GameObject& coin = engine.CreateObject("Coin", &canvas.GetTransform());
    engine::RectTransform::Of(coin).Place({0.5f, 0.5f}, {0, 20}, {90, 90});
    EXPECT_TRUE(coin.AddComponent<engine::Image>().SetSprite("coin"));
    engine::GameObject& number = engine.CreateObject("Number", &canvas.GetTransform());
    engine::RectTransform::Of(number).Place({0.5f, 0.5f}, {0, -55}, {150, 40});
    auto& text = number.AddComponent<engine::Text>();
    text.SetFont(font);
    text.SetFontSize(36);
    text.SetText("1234");
    EXPECT_TRUE(backend->Frame(1.0 / 60.0));
    return backend->ReadPixels();
}

TEST(AtlasUploadTest, UploadedAtlasesLeaveNoPixelsBehindAndANewContextDrawsThemAlike) {
    testing_support::TempFolder folder;
    const screenshot_harness::Display display = screenshot_harness::DrawHereOrInChild(folder.Path());
    if (display.Where == screenshot_harness::Display::Kind::Missing) GTEST_SKIP() << display.Why;
    if (display.Where == screenshot_harness::Display::Kind::RanInChild) return;

    const std::shared_ptr<const engine::Font> font =
        engine::Font::Load(std::filesystem::path(PIECEWORK_CONTENT_DIR) / "fonts" / "Comfortaa-Bold.ttf");
    ASSERT_TRUE(font);
    const engine::AtlasBitmap& sprites = engine::SpriteAtlas::Default()->Bitmap();
    const engine::AtlasBitmap& glyphs = font->Atlas();
    ASSERT_TRUE(sprites.CanRepaint() && glyphs.CanRepaint());
    const std::vector<uint8_t> spritePixels = sprites.Pixels();
    const std::vector<uint8_t> glyphPixels = glyphs.Pixels();
    const uint64_t spriteRevision = sprites.Revision();

    const std::vector<uint8_t> first = DrawCoinAndNumber(folder.Path(), font);
    ASSERT_EQ(first.size(), static_cast<size_t>(Size.x) * Size.y * 4);
    EXPECT_FALSE(sprites.HoldsPixels()) << "the sprite atlas is on the GPU; main memory keeps no copy";
    EXPECT_FALSE(glyphs.HoldsPixels()) << "the glyph atlas is on the GPU; main memory keeps no copy";

    // The first context is gone; the second must paint the atlases again to upload them.
    const std::vector<uint8_t> second = DrawCoinAndNumber(folder.Path(), font);
    EXPECT_FALSE(sprites.HoldsPixels()) << "let go of again after the second upload";
    EXPECT_TRUE(first == second) << "the repainted atlases draw a different picture";
    EXPECT_EQ(sprites.Revision(), spriteRevision) << "a repaint is not a change";

    // Both show the coin: its gold middle, not the cleared background.
    const screenshot_harness::Picture picture{Size.x, Size.y, second};
    const glm::vec3 middle = picture.At({Size.x / 2.0f, Size.y / 2.0f + 20.0f});
    EXPECT_GT(middle.r, 0.6f);
    EXPECT_GT(middle.r, middle.b + 0.3f) << "gold, not the background";
    const glm::vec3 background = picture.At({4.0f, Size.y - 4.0f});
    int inked = 0;
    for (float y = 10; y < 40; y += 2)
        for (float x = 30; x < 130; x += 2) inked += glm::length(picture.At({x, y}, 0) - background) > 0.3f;
    EXPECT_GT(inked, 40) << "the number's glyphs are drawn";

    EXPECT_TRUE(sprites.Pixels() == spritePixels) << "read again, the sprites are painted as they were";
    EXPECT_TRUE(sprites.HoldsPixels());
    EXPECT_TRUE(glyphs.Pixels() == glyphPixels) << "read again, the glyphs are packed as they were";
}

} // namespace
