/*
 * Turns rich-text runs into positioned quads in a series of passes. Runs become items, one per
 * character or sprite, carrying size, colour, advance and vertical metrics; the items are split
 * into index spans, one per line; the spans are measured; then the lines are stacked, aligned and
 * walked with a pen that emits the quads. Items stay in one vector in text order, and spans, lines
 * and gaps share an index, so later passes can look up what earlier ones found. Advances must be
 * final, kerning included, before lines are broken, since breaking and drawing both add them up.
 */
#include "engine/ui/TextLayout.h"

#include "engine/ui/Font.h"
#include "engine/ui/InlineSpriteSet.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Utf8.h"

#include <algorithm>

namespace engine {

namespace {

// One character or inline sprite, measured at its final size. Descent counts downwards from the
// baseline as a positive distance. Picture is borrowed and passed on to the SpriteQuad, so the
// sprite must outlive the use of the Result.
struct Item {
    enum class Kind { Glyph, Space, Sprite, Newline };
    Kind Type = Kind::Glyph;
    char32_t Codepoint = 0;
    const Sprite* Picture = nullptr;
    float Size = 0.0f;
    glm::vec4 Color{1.0f};
    float Advance = 0.0f;
    float Ascent = 0.0f;
    float Descent = 0.0f;
    float Gap = 0.0f;
};

// Collects the items of all runs in one list, so kerning reaches over a run boundary: a change of
// colour alone keeps a pair kerned, while a change of size, or a space or sprite in between,
// breaks it.
class ItemBuilder {
public:
    explicit ItemBuilder(const Font& font) : m_Font(font) {}

    void AddText(std::string_view text, float size, const glm::vec4& color) {
        for (size_t at = 0; at < text.size();) {
            const char32_t c = Utf8::Next(text, at);
            // Dropped, so "\r\n" makes one line break.
            if (c == U'\r') continue;
            Item item = Metrics(size, color);
            item.Codepoint = c;
            if (c == U'\n') {
                item.Type = Item::Kind::Newline;
            } else if (c == U' ' || c == U'\t' || c == 0xA0) {
                item.Type = Item::Kind::Space;
                // A tab is four spaces wide wherever it falls; there are no tab stops.
                item.Advance = m_Font.GlyphFor(U' ').Advance * size / m_Font.BakeSize() * (c == U'\t' ? 4.0f : 1.0f);
            } else {
                // Kerning goes onto the advance of the glyph before, not this one, because the pen
                // moves by an item's advance after placing it.
                item.Advance = m_Font.GlyphFor(c).Advance * size / m_Font.BakeSize();
                // Kerning joins letters of one size that touch.
                if (!m_Items.empty() && m_Items.back().Type == Item::Kind::Glyph && m_Items.back().Size == size)
                    m_Items.back().Advance += m_Font.Kerning(m_Items.back().Codepoint, c, size);
            }
            m_Items.push_back(item);
        }
    }

    void AddSprite(const Sprite& sprite, float size, const glm::vec4& color) {
        Item item;
        item.Type = Item::Kind::Sprite;
        item.Picture = &sprite;
        item.Size = size;
        item.Color = color;
        // At size 40 the sprite is 40 tall and drops 6, so it reaches 34 above the baseline. The
        // font's own ascent and descent still apply when larger, so a sprite never makes its line
        // lower than text of that size.
        const float height = size * TextLayout::SpriteHeight;
        item.Advance = height * sprite.Aspect();
        item.Ascent = std::max(height - size * TextLayout::SpriteDrop, m_Font.Ascent(size));
        item.Descent = std::max(size * TextLayout::SpriteDrop, m_Font.Descent(size));
        item.Gap = m_Font.LineGap(size);
        m_Items.push_back(item);
    }

    Item Metrics(float size, const glm::vec4& color) const {
        Item item;
        item.Size = size;
        item.Color = color;
        item.Ascent = m_Font.Ascent(size);
        item.Descent = m_Font.Descent(size);
        item.Gap = m_Font.LineGap(size);
        return item;
    }

    std::vector<Item>& Items() { return m_Items; }

private:
    const Font& m_Font;
    std::vector<Item> m_Items;
};

// The newline or the run of spaces where a line was broken belongs to neither the span before it
// nor the one after.
struct LineSpan {
    size_t Begin = 0;
    size_t End = 0; // exclusive
};

// Greedy breaking: a word that does not fit starts a new line; a word wider
// than the line is split where it runs over.
std::vector<LineSpan> BreakLines(const std::vector<Item>& items, bool wrap, float width) {
    std::vector<LineSpan> lines;
    const float limit = width + 1e-3f; // text that fits exactly is not pushed over by rounding
    size_t begin = 0;
    float x = 0.0f;
    size_t spaceBegin = 0; // the last run of spaces on the line, if any: [spaceBegin, afterSpace)
    size_t afterSpace = 0;
    bool haveSpace = false;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (item.Type == Item::Kind::Newline) {
            lines.push_back({begin, i});
            begin = i + 1;
            x = 0.0f;
            haveSpace = false;
            continue;
        }
        if (item.Type == Item::Kind::Space) {
            // Neighbouring spaces count as one run, so a break drops them together. A space never
            // breaks the line itself: it may hang past the limit, and the next word is what wraps.
            if (!haveSpace || afterSpace != i) spaceBegin = i;
            afterSpace = i + 1;
            haveSpace = true;
            x += item.Advance;
            continue;
        }
        // The first item of a line is taken whatever its width, so a very narrow rect still gets
        // at least one item per line.
        if (wrap && x + item.Advance > limit && i > begin) {
            if (haveSpace && spaceBegin > begin) {
                lines.push_back({begin, spaceBegin});
                begin = afterSpace;
            } else if (haveSpace && spaceBegin == begin) {
                begin = afterSpace; // only spaces before this word: drop them
            } else {
                lines.push_back({begin, i});
                begin = i;
            }
            haveSpace = false;
            x = 0.0f;
            // Part of the word may already have been passed, so measure it again from the new
            // start. With advances of 3 and a width of 10, "a bbb" overruns at the second b: the
            // line ends after a, the next begins at the first b, and x restarts at 3.
            for (size_t k = begin; k < i; ++k) x += items[k].Advance;
        }
        x += item.Advance;
    }
    // Pushed even when empty: text ending in a newline gets an empty last line, and Build can
    // count on at least one span.
    lines.push_back({begin, items.size()});
    return lines;
}

} // namespace

TextLayout::Result TextLayout::Build(const std::vector<RichTextRun>& runs, const Settings& settings) {
    Result result;
    if (!settings.Font) return result;
    const Font& font = *settings.Font;

    ItemBuilder builder(font);
    float lastSize = 0.0f;
    for (const RichTextRun& run : runs) {
        lastSize = run.Size;
        if (run.Type == RichTextRun::Kind::Text) {
            builder.AddText(run.Text, run.Size, run.Color);
            continue;
        }
        const Sprite* sprite = settings.Sprites ? settings.Sprites->At(run.SpriteIndex) : nullptr;
        if (sprite) builder.AddSprite(*sprite, run.Size, run.Color);
        else builder.AddText(run.Text, run.Size, run.Color); // a missing sprite shows its tag
    }
    std::vector<Item>& items = builder.Items();
    if (items.empty()) return result;

    // A rect without width turns wrapping off instead of putting each character on its own line.
    const bool wrap = settings.Wrap && settings.Rect.Size.x > 0.0f;
    const std::vector<LineSpan> spans = BreakLines(items, wrap, settings.Rect.Size.x);

    // Line metrics: the tallest item sets a line's ascent and descent; an
    // empty line takes those of the text that ends it.
    std::vector<Line> lines(spans.size());
    std::vector<float> gaps(spans.size(), 0.0f);
    for (size_t l = 0; l < spans.size(); ++l) {
        const LineSpan& span = spans[l];
        Line& line = lines[l];
        float& gap = gaps[l];
        bool any = false;
        float width = 0.0f;
        float x = 0.0f;
        for (size_t i = span.Begin; i < span.End; ++i) {
            const Item& item = items[i];
            line.Ascent = std::max(line.Ascent, item.Ascent);
            line.Descent = std::max(line.Descent, item.Descent);
            gap = std::max(gap, item.Gap);
            any = true;
            x += item.Advance;
            // Trailing spaces stay out of the width, so they don't shift centred or right-aligned
            // text: advances of 10, 10 and a space of 5 give 20. Leading spaces do count once
            // something follows them.
            if (item.Type != Item::Kind::Space) width = x;
        }
        if (!any) {
            const Item& reference = span.End < items.size() ? items[span.End] : items.back();
            const float size = reference.Size > 0.0f ? reference.Size : lastSize;
            line.Ascent = font.Ascent(size);
            line.Descent = font.Descent(size);
            gap = font.LineGap(size);
        }
        line.Width = width;
    }

    // Stack the lines from the top; then align the block and each line.
    float baseline = -lines[0].Ascent;
    float widest = 0.0f;
    for (size_t l = 0; l < lines.size(); ++l) {
        if (l > 0) {
            const Line& above = lines[l - 1];
            // The top of the block is at 0 for now and y goes down from there. With ascent 30,
            // descent 10, gap 4 and spacing 1, two baselines fall at -30 and -74, and the height
            // is 84. LineSpacing scales the distance between baselines, so it does nothing to a
            // single line.
            baseline -= (above.Descent + gaps[l - 1] + lines[l].Ascent) * settings.LineSpacing;
        }
        lines[l].Baseline = baseline;
        widest = std::max(widest, lines[l].Width);
    }
    const float height = -(lines.back().Baseline - lines.back().Descent);
    const UiRect& rect = settings.Rect;
    float top = rect.Max().y;
    if (settings.Vertical == VerticalAlignment::Middle) top = rect.Center().y + height * 0.5f;
    else if (settings.Vertical == VerticalAlignment::Bottom) top = rect.Min.y + height;

    // Glyph boxes are in units of the baked size: baked at 64 and shown at 32, they are halved.
    // The advances were scaled by the same ratio.
    const float scale = 1.0f / font.BakeSize();
    for (size_t l = 0; l < lines.size(); ++l) {
        Line& line = lines[l];
        line.Baseline += top;
        if (settings.Horizontal == HorizontalAlignment::Left) line.Left = rect.Min.x;
        else if (settings.Horizontal == HorizontalAlignment::Center) line.Left = rect.Center().x - line.Width * 0.5f;
        else line.Left = rect.Max().x - line.Width;

        float pen = line.Left;
        for (size_t i = spans[l].Begin; i < spans[l].End; ++i) {
            const Item& item = items[i];
            if (item.Type == Item::Kind::Glyph) {
                const Font::Glyph& g = font.GlyphFor(item.Codepoint);
                // A glyph with nothing to draw gets no quad, but the pen still moves past it
                // below.
                if (g.Visible) {
                    const float k = item.Size * scale;
                    GlyphQuad q;
                    q.Min = glm::vec2(pen, line.Baseline) + g.Min * k;
                    q.Max = glm::vec2(pen, line.Baseline) + g.Max * k;
                    q.UvMin = g.UvMin;
                    q.UvMax = g.UvMax;
                    q.Color = item.Color;
                    q.Codepoint = item.Codepoint;
                    q.Line = static_cast<int>(l);
                    result.Glyphs.push_back(q);
                }
            } else if (item.Type == Item::Kind::Sprite) {
                SpriteQuad q;
                q.Min = {pen, line.Baseline - item.Size * SpriteDrop};
                q.Max = {pen + item.Advance, q.Min.y + item.Size * SpriteHeight};
                q.Sprite = item.Picture;
                q.Alpha = item.Color.a;
                q.Line = static_cast<int>(l);
                result.Sprites.push_back(q);
            }
            pen += item.Advance;
        }
    }
    result.Lines = std::move(lines);
    result.Size = {widest, height};
    return result;
}

} // namespace engine
