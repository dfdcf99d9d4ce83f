#pragma once

#include <glm/glm.hpp>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    glm::vec2 Position{0.0f}; // screen pixels, origin at the bottom left
    TouchPhase Phase = TouchPhase::Began;
};

// The first touch and the back key, as a phone reports them. Mouse and
// finger are the same pointer. Backends (and tests) feed it between frames;
// the engine ages the phases at the end of each frame.
class Input {
public:
    static Input& Current();

    bool HasTouch() const { return m_HasTouch; }
    const Touch& FirstTouch() const { return m_Touch; }
    bool BackPressed() const { return m_BackPressed; }

    // Feeding (backend / tests).
    void PointerDown(glm::vec2 position);
    void PointerMove(glm::vec2 position);
    void PointerUp(glm::vec2 position);
    void PressBack() { m_BackPressed = true; }

    // Began and Moved become Stationary, Ended goes away, the back key is
    // released. A press and release within one frame shows Began, then Ended.
    void EndFrame();

private:
    Touch m_Touch;
    bool m_HasTouch = false;
    bool m_ReleasePending = false;
    bool m_BackPressed = false;
};

} // namespace engine
