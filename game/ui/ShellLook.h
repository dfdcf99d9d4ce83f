#pragma once

#include "engine/ui/Image.h"
#include "engine/ui/TextStyle.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>

namespace engine {
class Font;
class GameObject;
class Text;
class Transform;
} // namespace engine

namespace game {

class ScalableButton;

// The game's one interface kit: its colours and the few building steps
// every screen is made of (the play screen, the bonuses, the VIP, the
// settings panel and the exit screen), so they all look like one game.
class ShellLook {
public:
    // Lettering on paper, and the edge of white lettering on a coloured button.
    static constexpr glm::vec4 Ink{0.23f, 0.20f, 0.31f, 1.0f};
    // The darkest tone: the edge of lettering over the scene, and (see
    // through) the pills, tracks and discs that sit on the scene.
    static constexpr glm::vec4 Night{0.12f, 0.10f, 0.16f, 1.0f};
    static constexpr glm::vec4 Paper{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr glm::vec4 RowTint{0.93f, 0.95f, 0.98f, 1.0f};
    static constexpr glm::vec4 Sky{0.31f, 0.64f, 0.88f, 1.0f};
    static constexpr glm::vec4 Leaf{0.36f, 0.77f, 0.37f, 1.0f};
    static constexpr glm::vec4 Coral{0.91f, 0.38f, 0.30f, 1.0f};
    static constexpr glm::vec4 Sun{0.98f, 0.76f, 0.22f, 1.0f};
    static constexpr glm::vec4 Gold{0.96f, 0.62f, 0.12f, 1.0f};
    static constexpr glm::vec4 Violet{0.55f, 0.42f, 0.86f, 1.0f};
    // What cannot be had yet: a price out of reach, an ad not loaded.
    static constexpr glm::vec4 Stone{0.62f, 0.62f, 0.66f, 1.0f};
    static constexpr glm::vec4 Ash{0.84f, 0.85f, 0.88f, 1.0f}; // lettering on a grey (disabled) card
    static constexpr glm::vec4 Shade{0.0f, 0.0f, 0.0f, 0.6f};

    // Points of a parent's rectangle to place by.
    static constexpr glm::vec2 Middle{0.5f, 0.5f};
    static constexpr glm::vec2 Top{0.5f, 1.0f};
    static constexpr glm::vec2 Bottom{0.5f, 0.0f};
    static constexpr glm::vec2 Left{0.0f, 0.5f};
    static constexpr glm::vec2 Right{1.0f, 0.5f};
    static constexpr glm::vec2 TopRight{1.0f, 1.0f};

    // `color` at another opacity.
    static constexpr glm::vec4 SeeThrough(glm::vec4 color, float alpha) { return {color.x, color.y, color.z, alpha}; }

    // An object under `parent` placed by one anchor point (its pivot there too).
    static engine::GameObject& Place(engine::Transform& parent, const char* name, glm::vec2 anchor, glm::vec2 position,
                                     glm::vec2 size);
    static engine::GameObject& Place(engine::GameObject& parent, const char* name, glm::vec2 anchor, glm::vec2 position,
                                     glm::vec2 size);
    // An object under `parent` covering all of it.
    static engine::GameObject& Fill(engine::GameObject& parent, const char* name);
    // A plain `color` over everything behind `parent`, as its first child:
    // it reaches far past `parent`'s edges, so on a wide window it covers
    // the world beside the interface's column too, and under a notch.
    static engine::Image& Backdrop(engine::GameObject& parent, glm::vec4 color);
    // An image of the interface atlas: sliced when the sprite has borders.
    static engine::Image& Sprite(engine::GameObject& object, const char* sprite, glm::vec4 color = Paper);
    // A full image (a bar, a ring) that takes no touches and empties by
    // `method` towards `origin` as its fill amount falls.
    static engine::Image& Filled(engine::GameObject& object, const char* sprite, glm::vec4 color,
                                 engine::Image::FillMethod method, engine::Image::Origin origin);

    // White (or `color`) lettering with a dark edge, centred, each line kept
    // whole: readable over the scene and on coloured buttons.
    static engine::TextStyle Lettering(std::shared_ptr<const engine::Font> font, float size, glm::vec4 color = Paper,
                                       glm::vec4 edge = Night);
    // A label of `style` that takes no touches.
    static engine::Text& Label(engine::GameObject& object, const engine::TextStyle& style, const std::string& text);
    // A plain label (no edge) that takes no touches.
    static engine::Text& Label(engine::GameObject& object, std::shared_ptr<const engine::Font> font, const char* text,
                               float size, glm::vec4 color, engine::HorizontalAlignment align);
    // White lettering with an ink edge, for coloured buttons.
    static engine::Text& ButtonLabel(engine::GameObject& object, std::shared_ptr<const engine::Font> font,
                                     const char* text, float size);
    // A round close button with a white cross, in the top-right corner of
    // `parent`, `inset` in from it.
    static ScalableButton& CloseButton(engine::Transform& parent, glm::vec2 inset, glm::vec4 color);
};

} // namespace game
