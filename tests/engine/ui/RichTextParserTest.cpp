/*
 * Checks how marked-up text is split into runs that share one size and colour. Small helpers build
 * the expected runs, and ExpectRuns compares them field by field with what RichTextParser::Parse
 * returns for a base size of 40 and opaque white. The tests go from tags that apply, through
 * nesting and tags shown as written, to very long input and multi-byte characters. They share
 * nothing but constants, so they can run in any order.
 */
#include "engine/ui/RichTextParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

using Kind = RichTextRun::Kind;

const glm::vec4 Base{1, 1, 1, 1};
const glm::vec4 Red{1, 0, 0, 1};
const glm::vec4 Blue{0, 0, 1, 1};

// Text runs keep the default Sprite of -1, so a text run that reports a sprite index fails the
// comparison.
struct Expected {
    Kind Type;
    std::string Text;
    float Size;
    glm::vec4 Color;
    int Sprite = -1;
};

Expected T(std::string text, float size = 40, glm::vec4 color = Base) { return {Kind::Text, std::move(text), size, color}; }
// A sprite run is expected to keep its tag as written in Text, which is why the source is passed
// beside the index.
Expected S(int index, std::string source, float size = 40, glm::vec4 color = Base) {
    return {Kind::Sprite, std::move(source), size, color, index};
}

struct Case {
    std::string Name;
    std::string Input;
    std::vector<Expected> Runs;
};

void ExpectRuns(const std::vector<RichTextRun>& got, const std::vector<Expected>& want) {
    // A count mismatch leaves this helper before the indexing below could run past the shorter
    // list. It does not end the calling test, so later cases still run.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].Type, want[i].Type);
        EXPECT_EQ(got[i].Text, want[i].Text);
        EXPECT_FLOAT_EQ(got[i].Size, want[i].Size);
        EXPECT_EQ(got[i].Color, want[i].Color);
        EXPECT_EQ(got[i].SpriteIndex, want[i].Sprite);
    }
}

TEST(RichTextParserTest, EachTag) {
    // Percentages are taken of the base 40: 50% gives 20 and 150% gives 60. A tag left open holds
    // to the end of the text, and the alpha 80 is hex for 128, hence 128 / 255.
    const std::vector<Case> cases = {
        {"plain", "Upgrade", {T("Upgrade")}},
        {"empty", "", {}},
        {"size in pixels", "<size=20>a</size>b", {T("a", 20), T("b")}},
        {"size with px", "<size=30px>a", {T("a", 30)}},
        {"size in percent of the base", "<size=50%>half</size><size=150%>more", {T("half", 20), T("more", 60)}},
        {"fractional size", "<size=12.5>a", {T("a", 12.5f)}},
        {"a price with the coin", "12.3k <sprite=0>", {T("12.3k "), S(0, "<sprite=0>")}},
        {"sprite index", "<sprite=12>x", {S(12, "<sprite=12>"), T("x")}},
        {"colour", "<color=#FF0000>red</color> white", {T("red", 40, Red), T(" white")}},
        {"colour with alpha", "<color=#0000FF80>x", {T("x", 40, {0, 0, 1, 128.0f / 255})}},
        {"hex is any case", "<color=#ff0000>x", {T("x", 40, Red)}},
        {"tag names are any case", "<SIZE=20>a</Size><Color=#0000FF>b", {T("a", 20), T("b", 40, Blue)}},
        {"a sprite takes the size it is in", "<size=80><sprite=0></size>", {S(0, "<sprite=0>", 80)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectRuns(RichTextParser::Parse(c.Input, 40, Base), c.Runs);
    }
}

TEST(RichTextParserTest, NestedTagsCloseTheirOwnKind) {
    // Closing a size goes back to the size around it, not to the base: c returns from 10 to 20,
    // and d gets 40 once the outer size closes. Blue holds until its own closing tag.
    ExpectRuns(RichTextParser::Parse("<size=20><color=#0000FF>a<size=10>b</size>c</size>d</color>e", 40, Base),
               {T("a", 20, Blue), T("b", 10, Blue), T("c", 20, Blue), T("d", 40, Blue), T("e")});
    // Closing out of order closes the innermost of that kind.
    ExpectRuns(RichTextParser::Parse("<color=#FF0000><size=20>a</color>b</size>c", 40, Base),
               {T("a", 20, Red), T("b", 20), T("c")});
    // Same formatting on either side of a tag pair becomes one run.
    ExpectRuns(RichTextParser::Parse("a<size=40>b</size>c", 40, Base), {T("abc")});
}

TEST(RichTextParserTest, MalformedAndUnknownTagsShowAsWritten) {
    // A refused tag joins the text around it, so the bold example stays one run. In the stray
    // bracket case the first bracket is text and the tag starts at the second.
    const std::vector<Case> cases = {
        {"unterminated size", "<size=", {T("<size=")}},
        {"unterminated with text", "cost <size=20 more", {T("cost <size=20 more")}},
        {"sprite index not a number", "<sprite=x>", {T("<sprite=x>")}},
        {"negative sprite", "<sprite=-1>", {T("<sprite=-1>")}},
        {"closing with nothing open", "</size>", {T("</size>")}},
        {"closing colour with nothing open", "a</color>b", {T("a</color>b")}},
        {"size not a number", "<size=big>a", {T("<size=big>a")}},
        {"size zero", "<size=0>a", {T("<size=0>a")}},
        {"size negative", "<size=-5>a", {T("<size=-5>a")}},
        {"size too big", "<size=5000>a", {T("<size=5000>a")}},
        {"size in exponent form", "<size=1e2>a", {T("<size=1e2>a")}},
        {"colour by name", "<color=red>a", {T("<color=red>a")}},
        {"colour too short", "<color=#12345>a", {T("<color=#12345>a")}},
        {"colour not hex", "<color=#GG0000>a", {T("<color=#GG0000>a")}},
        {"unknown tag", "<b>bold</b>", {T("<b>bold</b>")}},
        {"comparisons", "a < b > c", {T("a < b > c")}},
        {"a stray bracket before a tag", "<<size=20>x", {T("<"), T("x", 20)}},
        {"empty tag", "<>", {T("<>")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectRuns(RichTextParser::Parse(c.Input, 40, Base), c.Runs);
    }
}

TEST(RichTextParserTest, LongTextStaysWhole) {
    // Thousands of brackets that never close: all of it is text, in one run.
    std::string brackets;
    // That makes 120,000 characters without a closing bracket; searching to the end of the string
    // from each opening one would take quadratic time.
    for (int i = 0; i < 20000; ++i) brackets += "<size=";
    ExpectRuns(RichTextParser::Parse(brackets, 40, Base), {T(brackets)});

    // Thousands of tags that do apply; the sizes alternate, so runs do too.
    std::string tagged;
    // Each repeat gives a run at 20 and one at the base 40, so 5,000 repeats make 10,000 runs,
    // with the last a at index 9998.
    for (int i = 0; i < 5000; ++i) tagged += "<size=20>a</size>b";
    const std::vector<RichTextRun> runs = RichTextParser::Parse(tagged, 40, Base);
    ASSERT_EQ(runs.size(), 10000u);
    EXPECT_EQ(runs[9998].Text, "a");
    EXPECT_FLOAT_EQ(runs[9998].Size, 20);
    EXPECT_EQ(runs[9999].Text, "b");

    // A tag longer than any real one is text.
    const std::string longTag = "<color=#" + std::string(40, 'F') + ">";
    ExpectRuns(RichTextParser::Parse(longTag, 40, Base), {T(longTag)});
}

TEST(RichTextParserTest, TextBetweenTagsKeepsItsBytes) {
    // Cyrillic letters take two bytes in UTF-8 and the euro sign three, so a run cut in the middle
    // of a character would not compare equal.
    ExpectRuns(RichTextParser::Parse("<color=#FF0000>Привет</color> €", 40, Base), {T("Привет", 40, Red), T(" €")});
    // Stripping removes the tags that Parse would apply, the sprite included, and leaves the
    // unknown b tag in place.
    EXPECT_EQ(RichTextParser::StripTags("<size=20>12.3k</size> <sprite=0><b>"), "12.3k <b>");
}

} // namespace
