/*
 * Holds a string and its style, lays it out on demand and turns the result into textured quads.
 * Setters store a value and call Invalidate; the work waits until LayoutIn parses the rich text
 * into runs and passes them to TextLayout. PopulateMesh and Layout both go through LayoutIn and so
 * share m_Cache, while PreferredSize builds a separate unwrapped layout each time.
 */
#include "engine/ui/Text.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

#include <cmath>

namespace engine {

void Text::SetText(std::string text) {
    // Setting the same text again costs only the comparison, so callers may do it each frame
    // without forcing a new layout.
    if (text == m_Text) return;
    m_Text = std::move(text);
    Invalidate();
}

void Text::SetStyle(const TextStyle& style) {
    m_Style = style;
    // Written as a negated comparison so that NaN fails it too; infinity needs the second test.
    if (!(m_Style.Size > 0.0f) || !std::isfinite(m_Style.Size)) {
        Log::Warning("Text on '", GetGameObject().Name(), "': size ", style.Size, " is not a size; using 48");
        m_Style.Size = 48.0f;
    }
    // A bad outline width turns the outline off, and bad spacing below becomes 1, both without a
    // warning.
    if (!(m_Style.OutlineWidth >= 0.0f) || !std::isfinite(m_Style.OutlineWidth)) m_Style.OutlineWidth = 0.0f;
    if (!(m_Style.LineSpacing > 0.0f) || !std::isfinite(m_Style.LineSpacing)) m_Style.LineSpacing = 1.0f;
    Invalidate();
}

void Text::SetFont(std::shared_ptr<const Font> font) {
    // Changes a copy and passes it through SetStyle, so the size, outline and spacing checks stay
    // in one place.
    TextStyle style = m_Style;
    style.Font = std::move(font);
    SetStyle(style);
}

void Text::SetFontSize(float size) {
    TextStyle style = m_Style;
    style.Size = size;
    SetStyle(style);
}

void Text::SetTextColor(const glm::vec4& color) {
    m_Style.Color = color;
    // The colour is handed to the parser and ends up in the laid-out glyphs, so a new colour needs
    // a new layout although no glyph moves.
    Invalidate();
}

void Text::SetOutline(const glm::vec4& color, float width) {
    TextStyle style = m_Style;
    style.OutlineColor = color;
    style.OutlineWidth = width;
    SetStyle(style);
}

void Text::SetAlignment(HorizontalAlignment horizontal, VerticalAlignment vertical) {
    m_Style.Horizontal = horizontal;
    m_Style.Vertical = vertical;
    Invalidate();
}

void Text::SetOverflow(TextOverflow overflow) {
    m_Style.Overflow = overflow;
    Invalidate();
}

const InlineSpriteSet& Text::SpriteSet() const { return m_Sprites ? *m_Sprites : InlineSpriteSet::Default(); }

void Text::SetSpriteSet(InlineSpriteSet sprites) {
    m_Sprites = std::move(sprites);
    Invalidate();
}

const TextLayout::Result& Text::LayoutIn(const UiRect& rect) const {
    const bool wrap = m_Style.Overflow == TextOverflow::Wrap;
    // Only the rectangle and wrap mode are compared; text, font and the rest of the style are not,
    // which is why their setters call Invalidate. The returned reference points into m_Cache and
    // does not outlast a layout for another rectangle.
    if (m_Cache && m_Cache->Rect == rect && m_Cache->Wrap == wrap) return m_Cache->Result;
    Cache cache{rect, wrap, {}};
    if (!m_Style.Font) {
        // Warns once per component, and not for empty text, as this can be reached every frame.
        if (!m_WarnedNoFont && !m_Text.empty()) {
            Log::Warning("Text on '", GetGameObject().Name(), "' has no font; it draws nothing");
            m_WarnedNoFont = true;
        }
    } else {
        const std::vector<RichTextRun> runs = RichTextParser::Parse(m_Text, m_Style.Size, m_Style.Color);
        bool wantsSprites = false;
        for (const RichTextRun& run : runs) wantsSprites = wantsSprites || run.Type == RichTextRun::Kind::Sprite;
        TextLayout::Settings settings;
        settings.Font = m_Style.Font.get();
        settings.Sprites = wantsSprites ? &SpriteSet() : nullptr; // the default set is drawn only when used
        settings.Rect = rect;
        settings.Horizontal = m_Style.Horizontal;
        settings.Vertical = m_Style.Vertical;
        settings.Wrap = wrap;
        settings.LineSpacing = m_Style.LineSpacing;
        cache.Result = TextLayout::Build(runs, settings);
    }
    // The empty result for a missing font is cached too.
    m_Cache = std::move(cache);
    return m_Cache->Result;
}

const TextLayout::Result& Text::Layout() const {
    const RectTransform* rt = GetRectTransform();
    // Without a RectTransform the text is laid out in a default rectangle.
    return LayoutIn(rt ? rt->Rect() : UiRect{});
}

glm::vec2 Text::PreferredSize() const {
    if (!m_Style.Font) return glm::vec2(0.0f);
    const std::vector<RichTextRun> runs = RichTextParser::Parse(m_Text, m_Style.Size, m_Style.Color);
    bool wantsSprites = false;
    for (const RichTextRun& run : runs) wantsSprites = wantsSprites || run.Type == RichTextRun::Kind::Sprite;
    TextLayout::Settings settings;
    settings.Font = m_Style.Font.get();
    settings.Sprites = wantsSprites ? &SpriteSet() : nullptr;
    // Wrapping is off because this asks how much room the text would like, not how it fits a given
    // width; m_Cache is left alone.
    settings.Wrap = false;
    settings.LineSpacing = m_Style.LineSpacing;
    return TextLayout::Build(runs, settings).Size;
}

void Text::PopulateMesh(const UiRect& rect, UiMesh& mesh) const {
    const TextLayout::Result& layout = LayoutIn(rect);
    const glm::vec4 multiply = DrawColor();
    // Also guards the font pointer below: without a font LayoutIn gives no glyphs.
    if (!layout.Glyphs.empty()) {
        UiMesh::Part& glyphs = mesh.PartFor(&m_Style.Font->Atlas());
        const float w = m_Style.OutlineWidth;
        if (w > 0.0f && m_Style.OutlineColor.a > 0.0f) {
            // Eight copies around each glyph make the outline; the glyphs go on top.
            const float d = w * 0.70710678f;
            // The diagonal copies move by w / sqrt(2) on each axis, so all eight lie w away: for w
            // = 4, d is about 2.83.
            const glm::vec2 offsets[8] = {{w, 0}, {-w, 0}, {0, w}, {0, -w}, {d, d}, {-d, d}, {d, -d}, {-d, -d}};
            // All outlines are added before any glyph, so one letter's outline cannot cover its
            // neighbour's face.
            for (const TextLayout::GlyphQuad& q : layout.Glyphs) {
                glm::vec4 color = m_Style.OutlineColor * multiply;
                // The outline fades with its glyph: an opaque outline round a glyph of alpha 0.5
                // is drawn at 0.5, before the component's own alpha.
                color.a *= q.Color.a;
                for (const glm::vec2& o : offsets) glyphs.AddQuad(q.Min + o, q.Max + o, q.UvMin, q.UvMax, color);
            }
        }
        for (const TextLayout::GlyphQuad& q : layout.Glyphs) glyphs.AddQuad(q.Min, q.Max, q.UvMin, q.UvMax, q.Color * multiply);
    }
    for (const TextLayout::SpriteQuad& q : layout.Sprites) {
        UiMesh::Part& part = mesh.PartFor(q.Sprite->Texture);
        // Sprites keep their own colours: they take the component's tint, but only the alpha from
        // their quad.
        const glm::vec4 color(multiply.r, multiply.g, multiply.b, multiply.a * q.Alpha);
        part.AddQuad(q.Min, q.Max, q.Sprite->UvAt({0, 0}), q.Sprite->UvAt({1, 1}), color);
    }
}

} // namespace engine
