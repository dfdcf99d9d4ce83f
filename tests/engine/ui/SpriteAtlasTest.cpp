/*
 * Checks the pixels and placement of the built-in sprite atlas, then the builder that packs
 * sprites into a bitmap. The fixture's tests read one default atlas, held for the whole suite, and
 * look sprites up by name before sampling them with PixelAt. They cover the rules that drawing
 * depends on: separate rectangles, premultiplied colour, clear corners and borders that can be
 * stretched. The last test paints two tiny sprites itself, so that padding, refusal of duplicates
 * and texture coordinates can be checked against known numbers.
 */
#include "engine/core/Log.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/SpriteAtlasBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

// What the game's screens ask for by name.
const std::vector<std::string> Names = {
    "white", "button", "panel", "pill", "circle_button", "circle", "disc", "ring", "bar", "bar_fill", "glow",
    "coin", "hand", "plus", "check", "cross", "lock", "star", "arrow_left", "arrow_right", "arrow_up",
    "arrow_down", "gear", "speaker_on", "speaker_off", "vibration", "map_pin", "play", "ad", "worker", "bolt",
    "dumbbell", "stopwatch"};

// Icons drawn over a transparent ground, as opposed to the solid helpers.
const std::vector<std::string> Icons = {"coin", "hand", "plus", "check", "cross", "lock", "star", "arrow_left",
                                        "arrow_right", "arrow_up", "arrow_down", "gear", "speaker_on", "speaker_off",
                                        "vibration", "map_pin", "play", "ad", "worker", "bolt", "dumbbell", "stopwatch"};

// The atlas is static and const, so the tests share it without changing it. Atlas() dereferences
// the pointer and may be called only between suite set-up and tear-down.
class SpriteAtlasTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_Atlas = SpriteAtlas::Default(); }
    static void TearDownTestSuite() { s_Atlas.reset(); }
    static const SpriteAtlas& Atlas() { return *s_Atlas; }

    static std::shared_ptr<const SpriteAtlas> s_Atlas;
};
std::shared_ptr<const SpriteAtlas> SpriteAtlasTest::s_Atlas;

TEST_F(SpriteAtlasTest, EveryNamedSpriteExistsInsideTheBitmapWithoutOverlapping) {
    const AtlasBitmap& bitmap = Atlas().Bitmap();
    EXPECT_EQ(bitmap.Channels(), 4);
    std::vector<const Sprite*> found;
    for (const std::string& name : Names) {
        SCOPED_TRACE(name);
        const Sprite* s = Atlas().Find(name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Name, name);
        // The address is compared, not the pixels: a sprite must point at the very bitmap its
        // atlas holds.
        EXPECT_EQ(s->Texture, &bitmap);
        EXPECT_GE(s->Position.x, 0);
        EXPECT_GE(s->Position.y, 0);
        EXPECT_LE(s->Position.x + s->Size.x, bitmap.Width());
        EXPECT_LE(s->Position.y + s->Size.y, bitmap.Height());
        for (const Sprite* other : found) {
            // Right and top ends are exclusive, so sprites that touch count as apart: one at x 0
            // with width 10 and one at x 10 pass. One gap on either axis is enough.
            const bool apart = s->Position.x >= other->Position.x + other->Size.x || other->Position.x >= s->Position.x + s->Size.x ||
                               s->Position.y >= other->Position.y + other->Size.y || other->Position.y >= s->Position.y + s->Size.y;
            EXPECT_TRUE(apart) << "overlaps " << other->Name;
        }
        found.push_back(s);
    }
    EXPECT_EQ(Atlas().Find("no such sprite"), nullptr);
}

TEST_F(SpriteAtlasTest, IconsHaveAShapeOnAClearGroundAndPremultipliedPixels) {
    for (const std::string& name : Icons) {
        SCOPED_TRACE(name);
        const Sprite& s = *Atlas().Find(name);
        int opaque = 0;
        for (int y = 0; y < s.Size.y; ++y) {
            for (int x = 0; x < s.Size.x; ++x) {
                const glm::u8vec4 p = Atlas().PixelAt(s, x, y);
                // Premultiplied colour can't exceed its alpha: white at half alpha is stored as
                // 128 in all four channels. The assertion ends the test at the first bad pixel,
                // which avoids thousands of failures.
                ASSERT_LE(std::max({p.r, p.g, p.b}), p.a) << "at " << x << "," << y;
                if (p.a == 255) ++opaque;
            }
        }
        // A real shape, not a blank and not a filled square.
        EXPECT_GT(opaque, s.Size.x * s.Size.y / 12);
        // For a 128 x 128 icon the two limits allow from 1366 to 12287 fully opaque pixels out of
        // 16384.
        EXPECT_LT(opaque, s.Size.x * s.Size.y * 3 / 4);
        for (glm::ivec2 corner : {glm::ivec2(0, 0), glm::ivec2(s.Size.x - 1, 0), glm::ivec2(0, s.Size.y - 1), s.Size - 1})
            EXPECT_EQ(Atlas().PixelAt(s, corner.x, corner.y).a, 0);
    }
}

TEST_F(SpriteAtlasTest, TheCoinIsAGoldDiscWithALighterRimAndADarkerInnerRing) {
    const Sprite& coin = *Atlas().Find("coin");
    ASSERT_EQ(coin.Size, glm::ivec2(128, 128));
    struct Ring {
        const char* Name;
        float Radius;
        glm::vec3 Color;
    };
    // Each radius is chosen inside a band of one flat colour, with some room on both sides,
    // because rounding to a pixel can shift the sample by a fraction of a pixel.
    const std::vector<Ring> rings = {
        {"face", 20.0f, {1.0f, 0.76f, 0.16f}},
        {"inner ring", 37.0f, {0.85f, 0.55f, 0.05f}},
        {"face outside the ring", 44.0f, {1.0f, 0.76f, 0.16f}},
        {"rim", 52.0f, {1.0f, 0.89f, 0.48f}},
        {"edge", 58.3f, {0.64f, 0.42f, 0.05f}},
    };
    for (const Ring& ring : rings) {
        // One angle lies on an axis and the others fall in the four quadrants, so a band that is
        // off centre or not round shows up.
        for (float degrees : {0.0f, 60.0f, 135.0f, 200.0f, 290.0f}) {
            SCOPED_TRACE(testing::Message() << ring.Name << " at " << degrees);
            const float a = glm::radians(degrees);
            // Pixel centres are at +0.5; the centre of the sprite is at 64.
            const int x = static_cast<int>(std::floor(64.0f + ring.Radius * std::cos(a)));
            // At 60 degrees the edge radius 58.3 gives 64 + 29.15 and 64 + 50.49, so pixel (93,
            // 114) is read; its centre lies about 58.5 from the middle.
            const int y = static_cast<int>(std::floor(64.0f + ring.Radius * std::sin(a)));
            const glm::u8vec4 p = Atlas().PixelAt(coin, x, y);
            EXPECT_EQ(p.a, 255);
            // With alpha at 255 premultiplying changes nothing, so the stored channels compare
            // directly with the colour; 2 steps of 255 allow for rounding.
            EXPECT_NEAR(p.r, ring.Color.r * 255, 2);
            EXPECT_NEAR(p.g, ring.Color.g * 255, 2);
            EXPECT_NEAR(p.b, ring.Color.b * 255, 2);
        }
    }
    EXPECT_EQ(Atlas().PixelAt(coin, 64 + 62, 64).a, 0); // outside the coin
    // 45 along one axis would still be inside the coin, but 45 along both is about 64 from the
    // centre, so this tells a disc from a square.
    EXPECT_EQ(Atlas().PixelAt(coin, 64 + 45, 64 + 45).a, 0);
}

TEST_F(SpriteAtlasTest, PanelsSliceCleanly) {
    for (const char* name : {"button", "panel", "pill", "bar", "bar_fill"}) {
        SCOPED_TRACE(name);
        const Sprite& s = *Atlas().Find(name);
        // Border holds left, bottom, right and top in x, y, z and w. Opposite borders together
        // must not exceed the sprite, or no middle would be left to stretch.
        ASSERT_TRUE(s.HasBorder());
        EXPECT_LE(s.Border.x + s.Border.z, s.Size.x);
        EXPECT_LE(s.Border.y + s.Border.w, s.Size.y);
        // The middle columns repeat when stretched: every row must be the same across them.
        const int left = static_cast<int>(s.Border.x);
        const int right = s.Size.x - static_cast<int>(s.Border.z);
        // Column left is the first one past the left border and serves as the reference. If the
        // middle is a single column, the inner loop has nothing to compare.
        for (int y = 0; y < s.Size.y; ++y)
            for (int x = left + 1; x < right; ++x) ASSERT_EQ(Atlas().PixelAt(s, x, y), Atlas().PixelAt(s, left, y)) << x << "," << y;
        // And the middle rows, across each column.
        const int bottom = static_cast<int>(s.Border.y);
        const int top = s.Size.y - static_cast<int>(s.Border.w);
        for (int x = 0; x < s.Size.x; ++x)
            for (int y = bottom + 1; y < top; ++y) ASSERT_EQ(Atlas().PixelAt(s, x, y), Atlas().PixelAt(s, x, bottom)) << x << "," << y;
        // Rounded: the corner pixel is clear, the middle solid.
        EXPECT_EQ(Atlas().PixelAt(s, 0, s.Size.y - 1).a, 0);
        EXPECT_EQ(Atlas().PixelAt(s, s.Size.x / 2, s.Size.y / 2).a, 255);
    }
}

TEST_F(SpriteAtlasTest, IconsAreWhiteSoATintColoursThemAndHaveADarkRim) {
    const Sprite& plus = *Atlas().Find("plus");
    // A multiplying tint turns white into the tint itself, while the dark rim stays dark under it.
    EXPECT_EQ(Atlas().PixelAt(plus, 64, 64), glm::u8vec4(255, 255, 255, 255));
    // Just outside the bar's drawn edge (46 from the centre) lies the rim.
    const glm::u8vec4 rim = Atlas().PixelAt(plus, 64 + 48, 64);
    EXPECT_EQ(rim.a, 255);
    EXPECT_LT(rim.r, 80);
}

TEST(SpriteAtlasBuilderTest, PacksPadsWithEdgePixelsAndRefusesDuplicates) {
    SpriteAtlasBuilder builder;
    // The shape function returns -1 at every point, which fills the whole sprite. The colour is
    // captured by value because the returned painter outlives this call.
    const auto solid = [](glm::vec4 color) {
        return [color](SpritePainter& p) { p.Fill([](glm::vec2) { return -1.0f; }, color); };
    };
    EXPECT_TRUE(builder.Add("red", {10, 6}, solid({1, 0, 0, 1}), {2, 2, 2, 2}, {0.5f, 0}));
    EXPECT_TRUE(builder.Add("blue", {4, 20}, solid({0, 0, 1, 0.5f})));
    {
        LogCapture log;
        // The name alone makes it a duplicate, though size and colour differ. The first red must
        // survive, as the later checks on count, size and pixels show.
        EXPECT_FALSE(builder.Add("red", {3, 3}, solid({0, 1, 0, 1})));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "red"));
    }
    const std::unique_ptr<SpriteAtlas> atlas = builder.Build(2);
    ASSERT_EQ(atlas->Sprites().size(), 2u);
    const Sprite& red = *atlas->Find("red");
    const Sprite& blue = *atlas->Find("blue");
    EXPECT_EQ(red.Size, glm::ivec2(10, 6));
    EXPECT_EQ(red.Border, glm::vec4(2, 2, 2, 2));
    EXPECT_EQ(red.Pivot, glm::vec2(0.5f, 0));
    const AtlasBitmap& b = atlas->Bitmap();
    EXPECT_EQ(b.Width(), 64);
    // Premultiplied: half-transparent blue is stored as (0, 0, 128, 128).
    EXPECT_EQ(atlas->PixelAt(blue, 1, 1), glm::u8vec4(0, 0, 128, 128));
    EXPECT_EQ(atlas->PixelAt(red, 3, 3), glm::u8vec4(255, 0, 0, 255));
    // The two pixels of padding round a sprite repeat its edge.
    for (int d : {1, 2}) {
        // Two opposite corners are sampled, one to the left and one to the right, at one and two
        // pixels out. Channel 3 is alpha.
        EXPECT_EQ(b.At(red.Position.x - d, red.Position.y), 255);
        EXPECT_EQ(b.At(red.Position.x + red.Size.x - 1 + d, red.Position.y + red.Size.y - 1, 3), 255);
    }
    EXPECT_EQ(b.At(red.Position.x - 3, red.Position.y, 0), 0); // past the padding: not red
    // Texture coordinates: (0, 0) is the sprite's bottom-left, and rows go down the atlas.
    const glm::vec2 uv = red.UvAt({0, 0});
    // The sprite's bottom row is its last row in the atlas, so v comes from Position.y + Size.y.
    // Dividing by 64 here rests on the bitmap being 64 high as well as wide.
    EXPECT_FLOAT_EQ(uv.x, red.Position.x / 64.0f);
    EXPECT_FLOAT_EQ(uv.y, (red.Position.y + red.Size.y) / 64.0f);
}

} // namespace
