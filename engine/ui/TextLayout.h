#pragma once

#include "engine/ui/RichTextParser.h"
#include "engine/ui/TextStyle.h"
#include "engine/ui/UiRect.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {

class Font;
class InlineSpriteSet;
struct Sprite;

// Places rich-text runs in a rect: lines broken at the rect's width when
// wrapping, each line aligned, the block aligned vertically. Inline sprites
// are one em tall, as wide as their aspect makes them, and sit 0.15 em
// below the baseline (about where the letters' bottoms are).
class TextLayout {
public:
    static constexpr float SpriteHeight = 1.0f;  // em
    static constexpr float SpriteDrop = 0.15f;   // em below the baseline

    struct Settings {
        const engine::Font* Font = nullptr;
        const InlineSpriteSet* Sprites = nullptr; // for <sprite=K>; none: sprite tags show as written
        UiRect Rect;
        HorizontalAlignment Horizontal = HorizontalAlignment::Center;
        VerticalAlignment Vertical = VerticalAlignment::Middle;
        bool Wrap = true;
        float LineSpacing = 1.0f;
    };

    struct GlyphQuad {
        glm::vec2 Min{0.0f}; // bottom-left, in the rect's space
        glm::vec2 Max{0.0f};
        glm::vec2 UvMin{0.0f}; // at Min
        glm::vec2 UvMax{0.0f}; // at Max
        glm::vec4 Color{1.0f};
        char32_t Codepoint = 0;
        int Line = 0;
    };

    struct SpriteQuad {
        glm::vec2 Min{0.0f};
        glm::vec2 Max{0.0f};
        const engine::Sprite* Sprite = nullptr;
        float Alpha = 1.0f; // inline sprites keep their own colours; only the alpha of the text applies
        int Line = 0;
    };

    struct Line {
        float Left = 0.0f;     // where the line starts
        float Width = 0.0f;    // without trailing spaces
        float Baseline = 0.0f;
        float Ascent = 0.0f;
        float Descent = 0.0f;
    };

    struct Result {
        std::vector<GlyphQuad> Glyphs;
        std::vector<SpriteQuad> Sprites;
        std::vector<Line> Lines;
        glm::vec2 Size{0.0f}; // the widest line, and from the first line's top to the last one's bottom
    };

    static Result Build(const std::vector<RichTextRun>& runs, const Settings& settings);
};

} // namespace engine
