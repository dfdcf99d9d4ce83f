#pragma once

#include <glm/glm.hpp>

#include <memory>

namespace engine {

class Font;

enum class HorizontalAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Middle, Bottom };
// Wrap breaks lines at the rect's width (between words, inside a word only
// when it alone is too wide); Overflow keeps each line whole.
enum class TextOverflow { Wrap, Overflow };

// How a text looks, swappable as a whole: a price label switches between an
// "affordable" and a "too expensive" style.
struct TextStyle {
    std::shared_ptr<const engine::Font> Font;
    float Size = 48.0f; // pixels to the em
    glm::vec4 Color{1.0f};
    glm::vec4 OutlineColor{0.12f, 0.10f, 0.16f, 1.0f};
    float OutlineWidth = 0.0f; // canvas units; 0 for none
    HorizontalAlignment Horizontal = HorizontalAlignment::Center;
    VerticalAlignment Vertical = VerticalAlignment::Middle;
    TextOverflow Overflow = TextOverflow::Wrap;
    float LineSpacing = 1.0f; // times the font's line height
};

} // namespace engine
