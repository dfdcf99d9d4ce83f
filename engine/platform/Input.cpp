/*
 * Keeps a single touch as a small state machine: pointer calls update it, and EndFrame, due once
 * the frame has read it, ages its phase.
 */
#include "engine/platform/Input.h"

#include "engine/core/Engine.h"

namespace engine {

Input& Input::Current() { return Engine::Get().GetInput(); }

void Input::PointerDown(glm::vec2 position) {
    m_Touch.Position = position;
    m_Touch.Phase = TouchPhase::Began;
    m_HasTouch = true;
    m_ReleasePending = false;
}

void Input::PointerMove(glm::vec2 position) {
    if (!m_HasTouch || m_Touch.Phase == TouchPhase::Ended) return;
    if (position == m_Touch.Position) return;
    m_Touch.Position = position;
    // Began outlasts a move in the same frame, so the press is still seen.
    if (m_Touch.Phase != TouchPhase::Began) m_Touch.Phase = TouchPhase::Moved;
}

void Input::PointerUp(glm::vec2 position) {
    if (!m_HasTouch) return;
    m_Touch.Position = position;
    if (m_Touch.Phase == TouchPhase::Began) m_ReleasePending = true; // let this frame see the press
    else m_Touch.Phase = TouchPhase::Ended;
}

void Input::EndFrame() {
    m_BackPressed = false;
    if (!m_HasTouch) return;
    switch (m_Touch.Phase) {
    case TouchPhase::Ended: m_HasTouch = false; break;
    case TouchPhase::Began:
    // A tap within one frame stays Began with its release pending; this EndFrame makes it Ended,
    // and the next clears it.
    case TouchPhase::Moved: m_Touch.Phase = m_ReleasePending ? TouchPhase::Ended : TouchPhase::Stationary; break;
    case TouchPhase::Stationary: break;
    }
    m_ReleasePending = false;
}

} // namespace engine
