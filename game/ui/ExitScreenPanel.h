#pragma once

#include <memory>

namespace engine {
class Font;
class Transform;
} // namespace engine

namespace game {

class ExitScreen;

// Builds the exit confirmation under an interface canvas: a shade over the
// whole screen that takes every touch, and a rounded card in the middle
// asking "Leave the game?" with "Stay" and "Leave" buttons (340 x 150). The
// clear-progress button is built but stays hidden: it resets nothing.
// Starts hidden.
class ExitScreenPanel {
public:
    static constexpr float CardWidth = 860.0f;
    static constexpr float CardHeight = 560.0f;
    static constexpr float ButtonWidth = 340.0f;
    static constexpr float ButtonHeight = 150.0f;

    static ExitScreen& Build(engine::Transform& canvas, std::shared_ptr<const engine::Font> font);
};

} // namespace game
