/*
 * Tests Font against shipped TrueType files, with stb_truetype as the reference for glyph
 * placement and pixels. The FontTest cases share one font that is loaded once for the suite and
 * only read. The FontLoadTest cases load their own, since one of them must see an atlas that
 * nothing has read yet and the other feeds in damaged bytes. Metrics are asked for at a size of
 * 40, while glyph records hold values at the bake size of 64.
 */
#include "engine/core/Log.h"
#include "engine/ui/Font.h"

#include <gtest/gtest.h>
#include <stb/stb_truetype.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace engine;

namespace {

// Built from this source file's own path, so the fonts are found from a different working
// directory as long as the compiler records an absolute path.
const std::filesystem::path Fonts = std::filesystem::path(__FILE__).parent_path() / "../../../content/fonts";

// A file that cannot be opened gives an empty vector rather than an error, so check the size
// before slicing the result.
std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FontTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_Font = Font::Load(Fonts / "Comfortaa-Bold.ttf"); }
    static void TearDownTestSuite() { s_Font.reset(); }
    static std::shared_ptr<Font> s_Font;
};
std::shared_ptr<Font> FontTest::s_Font;

TEST_F(FontTest, LoadsTheGamesFontWithItsGlyphsBaked) {
    ASSERT_NE(s_Font, nullptr);
    const Font& font = *s_Font;
    EXPECT_EQ(font.BakeSize(), 64.0f);
    EXPECT_EQ(font.Atlas().Channels(), 1);
    EXPECT_GT(font.Ascent(40), 20.0f);
    // Descent is a positive distance below the baseline, which is why the line height adds it
    // instead of subtracting it.
    EXPECT_GT(font.Descent(40), 2.0f);
    EXPECT_NEAR(font.LineHeight(40), font.Ascent(40) + font.Descent(40) + font.LineGap(40), 1e-4f);
    for (char32_t c = U' '; c <= U'~'; ++c) EXPECT_TRUE(font.HasGlyph(c)) << static_cast<int>(c);
    for (char32_t c : {U'Ж', U'я', U'é', U'€', U'…'}) EXPECT_TRUE(font.HasGlyph(c)) << static_cast<int>(c);
    EXPECT_FALSE(font.GlyphFor(U' ').Visible);
    EXPECT_GT(font.GlyphFor(U' ').Advance, 0.0f);

    // The H's quad holds the H: solid coverage inside its texture rectangle.
    const Font::Glyph& h = font.GlyphFor(U'H');
    ASSERT_TRUE(h.Visible);
    EXPECT_LT(h.UvMin.x, h.UvMax.x);
    EXPECT_GT(h.UvMin.y, h.UvMax.y); // bottom of the quad is further down the bitmap
    EXPECT_GE(h.UvMax.y, 0.0f);
    EXPECT_LE(h.UvMin.y, 1.0f);
    // The V axis is flipped: UvMax.y belongs to the quad's top and is the smaller value, so it
    // gives the first bitmap row, y0.
    const int x0 = static_cast<int>(h.UvMin.x * font.Atlas().Width());
    const int x1 = static_cast<int>(h.UvMax.x * font.Atlas().Width());
    const int y0 = static_cast<int>(h.UvMax.y * font.Atlas().Height());
    const int y1 = static_cast<int>(h.UvMin.y * font.Atlas().Height());
    int solid = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) solid += font.Atlas().At(x, y) == 255;
    // Only fully covered pixels count, and they must fill over a quarter of the rectangle. A
    // rectangle pointing at the wrong part of the atlas would most likely miss that.
    EXPECT_GT(solid, (x1 - x0) * (y1 - y0) / 4);
    // Its quad stands on the baseline and is about a cap height tall.
    EXPECT_NEAR(h.Min.y, 0.0f, 1.5f);
    EXPECT_GT(h.Max.y, 0.6f * 64);
}

// The glyphs are placed at load without being drawn, and drawn when the
// atlas is first read: what is drawn, and where, must be exactly what the
// packer gives when it places and draws them in one go.
TEST(FontLoadTest, GlyphsArePlacedAsDrawingThemPlacesThem) {
    const std::shared_ptr<Font> loaded = Font::Load(Fonts / "Comfortaa-Bold.ttf");
    ASSERT_NE(loaded, nullptr);
    const Font& font = *loaded;
    const std::vector<uint8_t> bytes = ReadAll(Fonts / "Comfortaa-Bold.ttf");
    std::vector<int> codepoints;
    // The order matters: packed[i] below describes codepoints[i]. Characters the font lacks are
    // left out of the reference packing.
    for (char32_t c : Font::Repertoire())
        if (font.HasGlyph(c)) codepoints.push_back(static_cast<int>(c));
    ASSERT_GT(codepoints.size(), 200u);
    const int width = font.Atlas().Width(), height = font.Atlas().Height();
    // Must run before the Pixels() comparison at the end, which reads the atlas. Asking for its
    // width and height does not draw it.
    EXPECT_FALSE(font.Atlas().HoldsPixels()) << "drawn before anything read it";

    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
    std::vector<stbtt_packedchar> packed(codepoints.size());
    stbtt_pack_range range{};
    // STBTT_POINT_SIZE makes stb scale by the em square instead of by ascent minus descent. A
    // plain 64 would give glyphs of another size.
    range.font_size = STBTT_POINT_SIZE(font.BakeSize());
    range.array_of_unicode_codepoints = codepoints.data();
    range.num_chars = static_cast<int>(codepoints.size());
    range.chardata_for_range = packed.data();
    stbtt_pack_context context;
    // A stride of 0 means tightly packed rows. The padding is the default one because Load was
    // given no options; another value would shift the glyphs.
    ASSERT_TRUE(stbtt_PackBegin(&context, pixels.data(), width, height, 0, Font::Options{}.Padding, nullptr));
    ASSERT_TRUE(stbtt_PackFontRanges(&context, bytes.data(), 0, &range, 1));
    stbtt_PackEnd(&context);

    for (size_t i = 0; i < codepoints.size(); ++i) {
        const stbtt_packedchar& p = packed[i];
        const Font::Glyph& g = font.GlyphFor(static_cast<char32_t>(codepoints[i]));
        SCOPED_TRACE(codepoints[i]);
        // stb measures y downwards from the baseline, so the signs flip and the two ends swap. A
        // glyph with yoff -45 and yoff2 0 gets Min.y 0 and Max.y 45.
        EXPECT_EQ(g.Min, glm::vec2(p.xoff, -p.yoff2));
        EXPECT_EQ(g.Max, glm::vec2(p.xoff2, -p.yoff));
        EXPECT_EQ(g.UvMin, glm::vec2(static_cast<float>(p.x0) / width, static_cast<float>(p.y1) / height));
        EXPECT_EQ(g.UvMax, glm::vec2(static_cast<float>(p.x1) / width, static_cast<float>(p.y0) / height));
        EXPECT_EQ(g.Advance, p.xadvance);
        EXPECT_EQ(g.Visible, p.x1 > p.x0 && p.y1 > p.y0);
    }
    EXPECT_TRUE(font.Atlas().Pixels() == pixels);
}

TEST_F(FontTest, MeasuresWithKerningAndStandsInForMissingCharacters) {
    const Font& font = *s_Font;
    // Advances are stored at the bake size, so 40 / 64 brings them to the measured size.
    const float a = font.GlyphFor(U'A').Advance * 40 / 64;
    const float v = font.GlyphFor(U'V').Advance * 40 / 64;
    EXPECT_LT(font.Kerning(U'A', U'V', 40), 0.0f);
    EXPECT_FLOAT_EQ(font.Measure("AV", 40), a + v + font.Kerning(U'A', U'V', 40));
    EXPECT_FLOAT_EQ(font.Measure("", 40), 0.0f);
    // A character the font lacks is drawn as '?'.
    EXPECT_FALSE(font.HasGlyph(U'中'));
    EXPECT_EQ(font.GlyphFor(U'中').Advance, font.GlyphFor(U'?').Advance);
    EXPECT_FLOAT_EQ(font.Measure("中", 40), font.Measure("?", 40));
    // Broken UTF-8 lays out too.
    EXPECT_GT(font.Measure("a\xff\xc3", 40), font.Measure("a", 40));
}

TEST(FontLoadTest, BadFilesAreRefusedWithAClearMessage) {
    struct Case {
        const char* Name;
        std::vector<uint8_t> Bytes;
        const char* Says;
    };
    std::vector<uint8_t> real = ReadAll(Fonts / "Comfortaa-Regular.ttf");
    ASSERT_GT(real.size(), 10000u);
    // Long enough to keep the header, but the tables it lists reach beyond byte 3000.
    std::vector<uint8_t> truncated(real.begin(), real.begin() + 3000);
    // Twelve bytes are just the fixed header of a TrueType file, with none of the table records
    // that should follow.
    std::vector<uint8_t> noTables(real.begin(), real.begin() + 12);
    std::vector<uint8_t> garbage(5000);
    // A repeatable pattern that starts 0, 138, 25, 163, where a TrueType file starts 0, 1, 0, 0.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 7919 % 251);
    const std::vector<Case> cases = {
        {"empty", {}, "too short"},
        {"garbage", garbage, "not a TrueType font"},
        {"cut short", truncated, "past the end"},
        {"only a header", noTables, "cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh capture for each case, so a message from an earlier case cannot satisfy this
        // one.
        LogCapture log;
        EXPECT_EQ(Font::FromMemory(c.Bytes, "broken.ttf", {}), nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "broken.ttf"));
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.Says));
    }
    LogCapture log;
    EXPECT_EQ(Font::Load(Fonts / "NoSuchFont.ttf"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "NoSuchFont.ttf"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no such file"));
    // The real bytes load.
    EXPECT_NE(Font::FromMemory(real, "Comfortaa-Regular.ttf", {}), nullptr);
}

} // namespace
