#pragma once

#include "engine/ui/TextStyle.h"

#include <glm/glm.hpp>

#include <memory>

namespace engine {
class Font;
class GameObject;
class Image;
class Text;
class Transform;
} // namespace engine

namespace game {

class ScalableButton;

// The colours and the few building steps the settings panel and the exit
// screen share, so both look like one game.
class ShellLook {
public:
    static constexpr glm::vec4 Ink{0.23f, 0.20f, 0.31f, 1.0f};
    static constexpr glm::vec4 Paper{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr glm::vec4 RowTint{0.93f, 0.95f, 0.98f, 1.0f};
    static constexpr glm::vec4 Sky{0.31f, 0.64f, 0.88f, 1.0f};
    static constexpr glm::vec4 Leaf{0.36f, 0.77f, 0.37f, 1.0f};
    static constexpr glm::vec4 Coral{0.91f, 0.38f, 0.30f, 1.0f};
    static constexpr glm::vec4 Shade{0.0f, 0.0f, 0.0f, 0.6f};

    // An object under `parent` placed by one anchor point (its pivot there too).
    static engine::GameObject& Place(engine::Transform& parent, const char* name, glm::vec2 anchor, glm::vec2 position,
                                     glm::vec2 size);
    // An image of the interface atlas: sliced when the sprite has borders.
    static engine::Image& Sprite(engine::GameObject& object, const char* sprite, glm::vec4 color = Paper);
    // A label that takes no touches.
    static engine::Text& Label(engine::GameObject& object, std::shared_ptr<const engine::Font> font, const char* text,
                               float size, glm::vec4 color, engine::HorizontalAlignment align);
    // White lettering with a dark outline, for coloured buttons.
    static engine::Text& ButtonLabel(engine::GameObject& object, std::shared_ptr<const engine::Font> font,
                                     const char* text, float size);
    // A round close button with a white cross, in the top-right corner of
    // `parent`, `inset` in from it.
    static ScalableButton& CloseButton(engine::Transform& parent, glm::vec2 inset, glm::vec4 color);
};

} // namespace game
