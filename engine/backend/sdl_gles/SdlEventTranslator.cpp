/*
 * Turns one SDL event at a time into a pointer or back call on Input, or into an Action left to
 * the caller to carry out. Mouse and touch share one pointer, so m_Finger and m_MouseDown are
 * never both set: a press from one is dropped while the other is held. Positions scale by the
 * sizes last given to SetWindowSize, so those must follow each resize.
 */
#include "engine/backend/sdl_gles/SdlEventTranslator.h"

#include "engine/platform/Input.h"

namespace engine {

void SdlEventTranslator::SetWindowSize(glm::ivec2 points, glm::ivec2 pixels) {
    // Sizes stay at least 1, since FromWindow divides by the points and a 0 there would give
    // infinity or NaN.
    m_Points = glm::max(points, glm::ivec2(1));
    m_Pixels = glm::max(pixels, glm::ivec2(1));
}

glm::vec2 SdlEventTranslator::FromWindow(float x, float y) const {
    // With 540x960 points on 1080x1920 pixels the scale is 2, so a click at (100, 200) becomes
    // (200, 1920 - 400), that is (200, 1520).
    const glm::vec2 scale = glm::vec2(m_Pixels) / glm::vec2(m_Points);
    return {x * scale.x, static_cast<float>(m_Pixels.y) - y * scale.y};
}

glm::vec2 SdlEventTranslator::FromFinger(float x, float y) const {
    // Fingers come as fractions of the window, y down.
    return {x * static_cast<float>(m_Pixels.x), (1.0f - y) * static_cast<float>(m_Pixels.y)};
}

SdlEventTranslator::Action SdlEventTranslator::Translate(const SDL_Event& event, Input& input) {
    switch (event.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING: return Action::Quit;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND: return Action::Pause;
    case SDL_APP_DIDENTERFOREGROUND: return Action::Resume;
    // On a phone SDL raises it when the context it kept through the
    // background could not be had back, and it has made a new one current.
    case SDL_RENDER_DEVICE_RESET: return Action::ContextReset;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: return Action::Pause;
        case SDL_WINDOWEVENT_FOCUS_GAINED: return Action::Resume;
        // SDL can send both for one resize, so the caller may get Resized twice.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: return Action::Resized;
        case SDL_WINDOWEVENT_CLOSE: return Action::Quit;
        default: return Action::None;
        }
    case SDL_KEYDOWN:
        // Repeats of a held key are skipped, so one press goes back once.
        if (event.key.repeat == 0 && (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK))
            input.PressBack();
        return Action::None;
    case SDL_MOUSEBUTTONDOWN:
        // Touches also arrive as synthetic mouse events; the finger events handle them.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || m_Finger)
            return Action::None;
        // Mouse moves and releases count only after a press taken here, so none reaches Input
        // without its down.
        m_MouseDown = true;
        input.PointerDown(FromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
        return Action::None;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID || !m_MouseDown) return Action::None;
        input.PointerMove(FromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
        return Action::None;
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || !m_MouseDown)
            return Action::None;
        m_MouseDown = false;
        input.PointerUp(FromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
        return Action::None;
    case SDL_FINGERDOWN:
        // The game follows one finger, the first one down.
        if (m_Finger || m_MouseDown) return Action::None;
        m_Finger = event.tfinger.fingerId;
        input.PointerDown(FromFinger(event.tfinger.x, event.tfinger.y));
        return Action::None;
    case SDL_FINGERMOTION:
        if (!m_Finger || *m_Finger != event.tfinger.fingerId) return Action::None;
        input.PointerMove(FromFinger(event.tfinger.x, event.tfinger.y));
        return Action::None;
    case SDL_FINGERUP:
        // Another finger's lift changes nothing. Once the followed one lifts, a finger still
        // resting does not take over: its motion is dropped until it comes down anew.
        if (!m_Finger || *m_Finger != event.tfinger.fingerId) return Action::None;
        m_Finger.reset();
        input.PointerUp(FromFinger(event.tfinger.x, event.tfinger.y));
        return Action::None;
    default: return Action::None;
    }
}

} // namespace engine
