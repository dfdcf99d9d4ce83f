#pragma once

#include <SDL.h>
#include <glm/glm.hpp>

#include <optional>

namespace engine {

class Input;

// What the desktop's events mean to the game: mouse and first finger become
// the one pointer (pixels from the bottom left), Escape and the phone's back
// key press back, losing focus or going to the background pauses, coming
// back resumes, closing quits, a reset graphics device means the GL
// context was made anew. Whether the game is paused already is
// AppLifecycle's to know (the background also reaches it straight from the
// event watch, before the queue is read). Knows no window, so tests feed it
// events directly.
class SdlEventTranslator {
public:
    enum class Action { None, Pause, Resume, Quit, Resized, ContextReset };

    // Mouse positions arrive in window points, the picture is in pixels.
    void SetWindowSize(glm::ivec2 points, glm::ivec2 pixels);
    glm::ivec2 Pixels() const { return m_Pixels; }

    Action Translate(const SDL_Event& event, Input& input);

private:
    glm::vec2 FromWindow(float x, float y) const;
    glm::vec2 FromFinger(float x, float y) const;

    glm::ivec2 m_Points{1};
    glm::ivec2 m_Pixels{1};
    std::optional<SDL_FingerID> m_Finger;
    bool m_MouseDown = false;
};

} // namespace engine
