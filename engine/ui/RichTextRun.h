#pragma once

#include <glm/glm.hpp>

#include <string>

namespace engine {

// A stretch of text with one size and colour, or one inline sprite.
struct RichTextRun {
    enum class Kind { Text, Sprite };
    Kind Type = Kind::Text;
    std::string Text;     // UTF-8; for a sprite, the tag as written (shown if the sprite is missing)
    int SpriteIndex = -1;
    float Size = 0.0f;    // pixels to the em
    glm::vec4 Color{1.0f};
};

} // namespace engine
