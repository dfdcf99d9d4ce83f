/*
 * Checks text layout against the font's own metrics, then the component that turns a layout into a
 * mesh. The layout tests parse a string, lay it out in a rect 200 high and compare lines, glyphs
 * and sprites with widths measured from the same font, so expected positions follow the font file.
 * The component tests derive from the same fixture and put a Text on a canvas, where a change of
 * text, style or rect must show in the next layout or mesh. Layout y grows upwards, so the top
 * edge is at 200 and later lines have smaller baselines.
 */
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/InlineSpriteSet.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/SpriteAtlasBuilder.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Three levels up from the folder of this source is the root that holds content, so the font is
// found through the source tree.
const std::filesystem::path FontPath =
    std::filesystem::path(__FILE__).parent_path() / "../../../content/fonts/Comfortaa-Bold.ttf";
constexpr float Size = 40.0f;

class TextLayoutTest : public ::testing::Test {
protected:
    // TextTest inherits these static functions, so they run once for each of the two suites: the
    // font and atlas are released after one and loaded again for the other.
    static void SetUpTestSuite() {
        s_Font = Font::Load(FontPath);
        SpriteAtlasBuilder builder;
        // Solid white and twice as wide as it is tall; the inline sprite test depends on that
        // ratio.
        builder.Add("wide", {64, 32}, [](SpritePainter& p) { p.Fill([](glm::vec2) { return -1.0f; }, glm::vec4(1)); });
        s_Atlas = builder.Build();
    }
    static void TearDownTestSuite() {
        s_Font.reset();
        s_Atlas.reset();
    }

    // A fatal failure in SetUp skips the test body, so F() is not dereferenced there when the font
    // failed to load.
    void SetUp() override { ASSERT_NE(s_Font, nullptr) << "the font ships in content/fonts"; }

    static const Font& F() { return *s_Font; }
    static float Width(std::string_view s) { return F().Measure(s, Size); }
    // Glyph metrics are stored at the bake size and scaled to 40 here. This is the bare advance
    // without kerning, whereas Width measures a whole string with kerning included.
    static float Advance(char32_t c) { return F().GlyphFor(c).Advance * Size / F().BakeSize(); }

    // Parses at size 40 in white and lays the runs out in a rect from (0, 0) to (width, 200). The
    // settings only borrow the font and the sprite set, which the fixture keeps alive during
    // Build.
    TextLayout::Result Lay(std::string_view text, float width = 1000, HorizontalAlignment h = HorizontalAlignment::Left,
                         VerticalAlignment v = VerticalAlignment::Top, bool wrap = true, float spacing = 1) const {
        TextLayout::Settings s;
        s.Font = s_Font.get();
        s.Sprites = &sprites;
        s.Rect = UiRect{{0, 0}, {width, 200}};
        s.Horizontal = h;
        s.Vertical = v;
        s.Wrap = wrap;
        s.LineSpacing = spacing;
        return TextLayout::Build(RichTextParser::Parse(text, Size, glm::vec4(1)), s);
    }

    static std::shared_ptr<Font> s_Font;
    static std::shared_ptr<SpriteAtlas> s_Atlas;
    // Built anew for each test, after the suite set-up has filled s_Atlas. The list position is
    // the index used in tags, so sprite 0 is the wide one.
    InlineSpriteSet sprites{s_Atlas, {"wide"}};
};
std::shared_ptr<Font> TextLayoutTest::s_Font;
std::shared_ptr<SpriteAtlas> TextLayoutTest::s_Atlas;

TEST_F(TextLayoutTest, OneLineSitsOnItsBaselineWithEachGlyphAtItsPen) {
    const TextLayout::Result r = Lay("Hi!");
    ASSERT_EQ(r.Lines.size(), 1u);
    ASSERT_EQ(r.Glyphs.size(), 3u);
    EXPECT_FLOAT_EQ(r.Lines[0].Baseline, 200 - F().Ascent(Size));
    EXPECT_FLOAT_EQ(r.Lines[0].Width, Width("Hi!"));
    const float k = Size / F().BakeSize();
    // A glyph's box is its baked box scaled by k and moved to the pen, and the first pen is at x
    // 0.
    EXPECT_FLOAT_EQ(r.Glyphs[0].Min.x, F().GlyphFor(U'H').Min.x * k);
    EXPECT_FLOAT_EQ(r.Glyphs[0].Max.y, r.Lines[0].Baseline + F().GlyphFor(U'H').Max.y * k);
    // The pen for the third glyph is the width of the two before it, which holds as long as no
    // kerning applies between i and the exclamation mark.
    EXPECT_NEAR(r.Glyphs[2].Min.x, Width("Hi") + F().GlyphFor(U'!').Min.x * k, 1e-4f);
    EXPECT_EQ(r.Glyphs[1].UvMin, F().GlyphFor(U'i').UvMin);
    EXPECT_FLOAT_EQ(r.Size.y, F().Ascent(Size) + F().Descent(Size));

    // Letters that kern sit closer than their advances.
    const TextLayout::Result kerned = Lay("AV");
    EXPECT_FLOAT_EQ(kerned.Lines[0].Width, Width("AV"));
    EXPECT_LT(kerned.Lines[0].Width, Advance(U'A') + Advance(U'V'));
    // Taking the V's advance off the kerned width gives its pen position, so this checks that
    // kerning moves the glyph and not just the measured width.
    EXPECT_NEAR(kerned.Glyphs[1].Min.x, Width("AV") - Advance(U'V') + F().GlyphFor(U'V').Min.x * k, 1e-4f);
}

TEST_F(TextLayoutTest, AlignsEachLineAndTheBlock) {
    using H = HorizontalAlignment;
    using V = VerticalAlignment;
    const float w = Width("Coins");
    const float ascent = F().Ascent(Size);
    const float height = ascent + F().Descent(Size);
    struct Case {
        const char* Name;
        H Horizontal;
        V Vertical;
        float Left;
        float Baseline;
    };
    // The baseline lies one ascent below the top of the block. That top is at 200 for top
    // alignment, at 100 + height / 2 when centred in the 200-high rect, and at height when the
    // block stands on the bottom edge.
    const std::vector<Case> cases = {
        {"top left", H::Left, V::Top, 0, 200 - ascent},
        {"top right", H::Right, V::Top, 1000 - w, 200 - ascent},
        {"middle centre", H::Center, V::Middle, 500 - w / 2, 100 + height / 2 - ascent},
        {"bottom centre", H::Center, V::Bottom, 500 - w / 2, height - ascent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TextLayout::Result r = Lay("Coins", 1000, c.Horizontal, c.Vertical);
        ASSERT_EQ(r.Lines.size(), 1u);
        EXPECT_NEAR(r.Lines[0].Left, c.Left, 1e-3f);
        EXPECT_NEAR(r.Lines[0].Baseline, c.Baseline, 1e-3f);
    }
    // Spaces at the end of a line take no part in aligning it.
    const TextLayout::Result trailing = Lay("Coins   ", 1000, H::Center, V::Top);
    EXPECT_FLOAT_EQ(trailing.Lines[0].Width, w);
    EXPECT_NEAR(trailing.Lines[0].Left, 500 - w / 2, 1e-3f);
    // Each line of a centred block is centred on its own width.
    const TextLayout::Result two = Lay("Coins\nx", 1000, H::Center, V::Top);
    EXPECT_NEAR(two.Lines[1].Left, 500 - Width("x") / 2, 1e-3f);
}

TEST_F(TextLayoutTest, WrapsBetweenWordsAtTheRectsWidth) {
    // One unit more than the first two words leaves no room for the third, whatever the font's
    // actual widths are.
    const float fits = Width("aaa bbb");
    const TextLayout::Result r = Lay("aaa bbb ccc", fits + 1);
    ASSERT_EQ(r.Lines.size(), 2u);
    EXPECT_FLOAT_EQ(r.Lines[0].Width, fits);
    EXPECT_FLOAT_EQ(r.Lines[1].Width, Width("ccc"));
    EXPECT_EQ(r.Lines[1].Left, 0.0f);
    EXPECT_NEAR(r.Lines[0].Baseline - r.Lines[1].Baseline, F().LineHeight(Size), 1e-3f);
    // Spaces produce no glyphs, so eleven characters give nine, and index 6 is the first c, which
    // opens the second line.
    EXPECT_EQ(r.Glyphs.size(), 9u);
    EXPECT_EQ(r.Glyphs[6].Line, 1);
    EXPECT_NEAR(r.Glyphs[6].Min.x, F().GlyphFor(U'c').Min.x * Size / F().BakeSize(), 1e-4f);

    // Exactly as wide as the text: one line.
    EXPECT_EQ(Lay("aaa bbb", fits).Lines.size(), 1u);
    // Spaces where a line breaks are dropped, however many.
    const TextLayout::Result spaced = Lay("aaa    aaa", Width("aaa") + 1);
    ASSERT_EQ(spaced.Lines.size(), 2u);
    EXPECT_FLOAT_EQ(spaced.Lines[0].Width, Width("aaa"));
    EXPECT_FLOAT_EQ(spaced.Lines[1].Width, Width("aaa"));
    // Both lines begin with the same letter, so their left edges can be compared without allowing
    // for the glyph's own offset.
    EXPECT_FLOAT_EQ(spaced.Glyphs[3].Min.x, spaced.Glyphs[0].Min.x); // the second line starts at the left edge
    EXPECT_NEAR(spaced.Glyphs[0].Min.y - spaced.Glyphs[3].Min.y, F().LineHeight(Size), 1e-3f);
    // Without wrapping the line runs past the rect.
    const TextLayout::Result whole = Lay("aaa bbb ccc", fits + 1, HorizontalAlignment::Left, VerticalAlignment::Top, false);
    ASSERT_EQ(whole.Lines.size(), 1u);
    EXPECT_GT(whole.Lines[0].Width, fits + 1);
}

TEST_F(TextLayoutTest, AWordWiderThanTheLineIsSplitWhereItRunsOver) {
    // The half unit of slack lets four letters fit on the first line but not the fifth, which
    // makes e, at index 4, the first glyph of the next line.
    const float width = Width("abcd") + 0.5f;
    const TextLayout::Result r = Lay("abcdefghij", width);
    // How many lines follow depends on the widths of the later letters, so only a lower limit is
    // set. The ten glyphs counted below show that splitting neither drops a letter nor adds a
    // hyphen.
    ASSERT_GE(r.Lines.size(), 3u);
    EXPECT_FLOAT_EQ(r.Lines[0].Width, Width("abcd"));
    for (const TextLayout::Line& line : r.Lines) EXPECT_LE(line.Width, width);
    EXPECT_EQ(r.Glyphs.size(), 10u);
    EXPECT_EQ(r.Glyphs[4].Line, 1);
}

TEST_F(TextLayoutTest, NewlinesAndLineSpacing) {
    const TextLayout::Result r = Lay("a\n\nb");
    ASSERT_EQ(r.Lines.size(), 3u);
    // The empty line between the two newlines counts as a line of full height, so a and b are two
    // line heights apart.
    EXPECT_NEAR(r.Lines[0].Baseline - r.Lines[2].Baseline, 2 * F().LineHeight(Size), 1e-3f);
    const TextLayout::Result wide = Lay("a\nb", 1000, HorizontalAlignment::Left, VerticalAlignment::Top, true, 1.5f);
    EXPECT_NEAR(wide.Lines[0].Baseline - wide.Lines[1].Baseline, 1.5f * F().LineHeight(Size), 1e-3f);
    // Empty text gives no lines at all, so code that reads Lines[0] must check for it first.
    EXPECT_TRUE(Lay("").Lines.empty());
}

TEST_F(TextLayoutTest, InlineSpritesTakeTheirWidthOnTheLine) {
    // The 64 x 32 sprite at one em tall is 80 wide at size 40.
    const TextLayout::Result r = Lay("a<sprite=0>b");
    ASSERT_EQ(r.Sprites.size(), 1u);
    const TextLayout::SpriteQuad& q = r.Sprites[0];
    // Index 0 must resolve to the atlas's own sprite, compared by address.
    EXPECT_EQ(q.Sprite, s_Atlas->Find("wide"));
    EXPECT_FLOAT_EQ(q.Min.x, Advance(U'a'));
    EXPECT_FLOAT_EQ(q.Max.x - q.Min.x, 80);
    EXPECT_FLOAT_EQ(q.Max.y - q.Min.y, 40);
    // The sprite hangs 0.15 em below the baseline: at size 40 it reaches from 6 below to 34 above.
    EXPECT_FLOAT_EQ(q.Min.y, r.Lines[0].Baseline - 0.15f * Size);
    ASSERT_EQ(r.Glyphs.size(), 2u);
    // The sprite moves the pen by its full 80, so b starts after the advance of a plus 80. The
    // sprite is not in Glyphs, which holds just the two letters.
    EXPECT_NEAR(r.Glyphs[1].Min.x, Advance(U'a') + 80 + F().GlyphFor(U'b').Min.x * Size / F().BakeSize(), 1e-4f);
    EXPECT_FLOAT_EQ(r.Lines[0].Width, Advance(U'a') + 80 + Advance(U'b'));
    // A sprite the set lacks shows its tag instead.
    const TextLayout::Result missing = Lay("<sprite=3>");
    // The set has one sprite, so index 3 finds nothing. The run's source text is laid out in its
    // place, one glyph for each of its ten characters.
    EXPECT_TRUE(missing.Sprites.empty());
    EXPECT_EQ(missing.Glyphs.size(), std::string("<sprite=3>").size());
}

TEST_F(TextLayoutTest, SizeAndColourTagsReachTheGlyphs) {
    const TextLayout::Result r = Lay("<size=80>H</size><color=#FF0000>H</color>");
    ASSERT_EQ(r.Glyphs.size(), 2u);
    // The same letter at 80 and at 40 should differ by exactly a factor of two, so heights can be
    // compared without knowing the font's metrics.
    const float big = r.Glyphs[0].Max.y - r.Glyphs[0].Min.y;
    const float small = r.Glyphs[1].Max.y - r.Glyphs[1].Min.y;
    EXPECT_NEAR(big, 2 * small, 1e-3f);
    EXPECT_EQ(r.Glyphs[0].Color, glm::vec4(1));
    EXPECT_EQ(r.Glyphs[1].Color, glm::vec4(1, 0, 0, 1));
    // The tall letter sets its line's ascent; both share one baseline.
    EXPECT_FLOAT_EQ(r.Lines[0].Ascent, F().Ascent(80));
    // Taking off the glyph's own scaled offset gives the y of its pen, which must be the line's
    // baseline though the letter beside it is twice the size.
    EXPECT_FLOAT_EQ(r.Glyphs[1].Min.y - F().GlyphFor(U'H').Min.y * Size / F().BakeSize(), r.Lines[0].Baseline);
}

// The component: a price label on a canvas.
class TextTest : public TextLayoutTest {
protected:
    // The first style is filled in before it is copied, so the second differs only in colour. This
    // constructor runs before SetUp has checked the font; it passes the pointer on and does not
    // use the font itself.
    TextTest() {
        GameObject& canvas = engine.CreateObject("canvas");
        canvas.AddComponent<Canvas>();
        GameObject& object = engine.CreateObject("price", &canvas.GetTransform());
        RectTransform::Of(object).Place({0.5f, 0.5f}, {0, 0}, {600, 200});
        text = &object.AddComponent<Text>();
        affordable.Font = s_Font;
        affordable.Size = Size;
        affordable.OutlineWidth = 3;
        tooExpensive = affordable;
        tooExpensive.Color = {1, 0.3f, 0.3f, 1};
        text->SetStyle(affordable);
        text->SetSpriteSet(sprites);
    }
    // Declared before engine, which is a reference into it. Text belongs to its game object, so
    // the fixture keeps a plain pointer.
    HeadlessBackend backend;
    Engine& engine = backend.GetEngine();
    Text* text = nullptr;
    TextStyle affordable;
    TextStyle tooExpensive;
};

TEST_F(TextTest, OutlinesAreEightCopiesBeneathTheGlyphs) {
    text->SetText("12 <sprite=0>");
    const UiMesh mesh = text->BuildMesh();
    // Glyphs and sprites use different textures, so they come as separate parts, with the glyphs
    // first.
    ASSERT_EQ(mesh.Parts.size(), 2u);
    const UiMesh::Part& glyphs = mesh.Parts[0];
    EXPECT_EQ(glyphs.Texture, &F().Atlas());
    // Two glyphs, nine copies of each and four vertices a copy make 72. The space adds nothing,
    // and the eight outline copies of both glyphs fill the first 64 vertices, so index 16 * 4 is
    // the first corner of the 1.
    ASSERT_EQ(glyphs.Vertices.size(), 2u * 9 * 4);
    // The glyphs themselves come last, on top, in the text colour.
    const UiVertex& one = glyphs.Vertices[16 * 4];
    const UiVertex& outline = glyphs.Vertices[0];
    EXPECT_EQ(one.Color, glm::vec4(1));
    EXPECT_EQ(outline.Color, affordable.OutlineColor);
    // Both are the same corner of the same glyph, so the difference is the offset of the first
    // copy: the outline width of 3, straight to the right.
    EXPECT_FLOAT_EQ(outline.Position.x - one.Position.x, 3.0f);
    EXPECT_FLOAT_EQ(outline.Position.y, one.Position.y);
    const UiMesh::Part& coin = mesh.Parts[1];
    EXPECT_EQ(coin.Texture, &s_Atlas->Bitmap());
    EXPECT_EQ(coin.Vertices.size(), 4u);

    TextStyle plain = affordable;
    // A width of zero leaves out the copies altogether, so eight vertices remain.
    plain.OutlineWidth = 0;
    text->SetStyle(plain);
    EXPECT_EQ(text->BuildMesh().Parts[0].Vertices.size(), 2u * 4);
}

TEST_F(TextTest, SwappingStylesRecoloursAndTheGraphicColourMultiplies) {
    text->SetText("99");
    text->SetStyle(tooExpensive);
    const UiMesh red = text->BuildMesh();
    // The last vertex belongs to a glyph proper and the first to an outline copy, so back() and
    // front() tell the two colours apart.
    EXPECT_EQ(red.Parts[0].Vertices.back().Color, tooExpensive.Color);
    text->SetStyle(affordable);
    text->SetAlpha(0.5f);
    const UiMesh faded = text->BuildMesh();
    // The result is the style's colour times the graphic's colour: white at full alpha times an
    // alpha of 0.5.
    EXPECT_EQ(faded.Parts[0].Vertices.back().Color, glm::vec4(1, 1, 1, 0.5f));
    EXPECT_FLOAT_EQ(faded.Parts[0].Vertices.front().Color.a, 0.5f); // the outline fades with it
}

TEST_F(TextTest, LaysOutInItsRectAndRelaysWhenTheRectChanges) {
    text->SetText("aaa bbb ccc");
    EXPECT_EQ(text->Layout().Lines.size(), 1u);
    // No frame is stepped between the change of size and the next Layout(), so the new width must
    // take effect at once. It has room for two words, which puts the third on a second line.
    text->GetGameObject().GetComponent<RectTransform>()->SetSizeDelta({Width("aaa bbb") + 1, 200});
    EXPECT_EQ(text->Layout().Lines.size(), 2u);
    text->SetOverflow(TextOverflow::Overflow);
    EXPECT_EQ(text->Layout().Lines.size(), 1u);
    // The rect is still narrower than the text, so the preferred width with overflow on is that of
    // the whole line.
    EXPECT_NEAR(text->PreferredSize().x, Width("aaa bbb ccc"), 1e-3f);
    EXPECT_NEAR(text->PreferredSize().y, F().Ascent(Size) + F().Descent(Size), 1e-3f);
}

TEST_F(TextTest, WithoutAFontItDrawsNothingAndSaysSoOnce) {
    LogCapture log;
    TextStyle none = affordable;
    none.Font.reset();
    text->SetStyle(none);
    // The text is changed and the mesh built twice without a font, so a warning given on each
    // build would be counted twice below.
    text->SetText("lost");
    EXPECT_EQ(text->BuildMesh().TriangleCount(), 0u);
    text->SetText("still lost");
    EXPECT_EQ(text->BuildMesh().TriangleCount(), 0u);
    int warnings = 0;
    // The comparison adds 1 for each captured line that mentions the missing font and 0 for
    // others.
    for (const LogCapture::Line& line : log.Lines()) warnings += line.Text.find("no font") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST_F(TextTest, PricesUseTheCoinFromTheDefaultSpriteSet) {
    text->SetSpriteSet(InlineSpriteSet::Default());
    text->SetText("12.3k <sprite=0>");
    ASSERT_EQ(text->Layout().Sprites.size(), 1u);
    // Sprites are compared by address, so Default() has to return the same atlas here as the one
    // behind the default sprite set.
    EXPECT_EQ(text->Layout().Sprites[0].Sprite, SpriteAtlas::Default()->Find("coin"));
}

} // namespace
