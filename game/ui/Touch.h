#pragma once

#include <glm/glm.hpp>

namespace game {

// Phases of the first touch, with the value for "no touch": a finger the
// system took away reads as cancelled.
enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

// The first finger on the screen, as the game's screens ask about it.
class Touch {
public:
    Touch() = delete;

    // At least one finger touches the screen.
    static bool HasInput();
    // Screen pixels of the first touch, z = 0; the zero vector with no touch.
    static glm::vec3 Position();
    // The first touch's phase; Canceled with no touch.
    static TouchPhase Phase();
};

} // namespace game
