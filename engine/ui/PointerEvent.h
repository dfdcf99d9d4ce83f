#pragma once

#include <glm/glm.hpp>

namespace engine {

// One step of the pointer (the first touch), as the event system hands it on.
struct PointerEvent {
    glm::vec2 Position{0.0f};      // screen pixels, bottom-left origin
    glm::vec2 PressPosition{0.0f}; // where the press began
    glm::vec2 Delta{0.0f};         // since the last event of this press
    bool Inside = false;           // whether the pointer is over this target now
};

} // namespace engine
