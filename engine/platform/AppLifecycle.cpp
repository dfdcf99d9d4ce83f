/*
 * Turns pause and quit requests into engine calls, made one at a time under a recursive mutex,
 * until a quit shuts out the rest.
 */
#include "engine/platform/AppLifecycle.h"

#include "engine/core/Engine.h"

namespace engine {

void AppLifecycle::SetPaused(bool paused) {
    const std::scoped_lock lock(m_Mutex);
    if (m_QuitSent || m_Paused == paused) return;
    m_Paused = paused;
    m_Engine.SendApplicationPause(paused);
}

void AppLifecycle::EnterBackground() {
    const std::scoped_lock lock(m_Mutex);
    if (m_QuitSent) return; // the quit saved already, and the game is closing
    m_Paused = true;
    m_Engine.SendApplicationPause(true);
}

void AppLifecycle::Quit() {
    const std::scoped_lock lock(m_Mutex);
    if (m_QuitSent) return;
    // Set before sending: the mutex lets this thread in again, so a Quit from inside the call
    // returns early instead of recursing.
    m_QuitSent = true;
    m_Engine.SendApplicationQuit();
}

bool AppLifecycle::Paused() const {
    const std::scoped_lock lock(m_Mutex);
    return m_Paused;
}

bool AppLifecycle::QuitSent() const {
    const std::scoped_lock lock(m_Mutex);
    return m_QuitSent;
}

} // namespace engine
