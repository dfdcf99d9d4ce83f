#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/InlineSpriteSet.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/TextStyle.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {

// A label with our rich-text tags (see RichTextParser): glyph quads from the
// font's atlas, inline sprite quads from the sprite set's atlas, and, when
// the style asks for one, an outline drawn as offset copies of the glyphs
// beneath them. Colours: the style's (or a colour tag's) times the Graphic
// colour and tint. No auto-sizing: the size is the style's.
class Text final : public Graphic {
public:
    const std::string& GetText() const { return m_Text; }
    void SetText(std::string text);

    const TextStyle& Style() const { return m_Style; }
    void SetStyle(const TextStyle& style);
    void SetFont(std::shared_ptr<const Font> font);
    void SetFontSize(float size);
    void SetTextColor(const glm::vec4& color);
    void SetOutline(const glm::vec4& color, float width);
    void SetAlignment(HorizontalAlignment horizontal, VerticalAlignment vertical);
    void SetOverflow(TextOverflow overflow);

    // The sprites <sprite=K> refers to; InlineSpriteSet::Default() unless set.
    const InlineSpriteSet& SpriteSet() const;
    void SetSpriteSet(InlineSpriteSet sprites);

    // The layout in the current rect, and in any rect (both cached).
    const TextLayout::Result& Layout() const;
    const TextLayout::Result& LayoutIn(const UiRect& rect) const;
    // The size the text takes on one line per paragraph (no wrapping).
    glm::vec2 PreferredSize() const;

    void PopulateMesh(const UiRect& rect, UiMesh& mesh) const override;

private:
    void Invalidate() { m_Cache.reset(); }

    std::string m_Text;
    TextStyle m_Style;
    std::optional<InlineSpriteSet> m_Sprites;
    struct Cache {
        UiRect Rect;
        bool Wrap;
        TextLayout::Result Result;
    };
    mutable std::optional<Cache> m_Cache;
    mutable bool m_WarnedNoFont = false;
};

} // namespace engine
