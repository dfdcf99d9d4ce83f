#pragma once

#include <mutex>

namespace engine {

class Engine;

// How the device's comings and goings reach the game, the same for every
// backend: losing and regaining focus pauses and resumes (each once), going
// to the background pauses at once and quitting quits (once).
//
// Going to the background is the moment a phone or a browser may end the
// process without another word, so EnterBackground returns only after every
// component has had its pause, and so after the game's save is written. It
// pauses even when focus was lost earlier: the game may have played on
// since. A device may call it from its own thread; it then waits for the
// frame in progress, which the loop holds through HoldFrame.
class AppLifecycle {
public:
    explicit AppLifecycle(Engine& engine) : m_Engine(engine) {}
    AppLifecycle(const AppLifecycle&) = delete;
    AppLifecycle& operator=(const AppLifecycle&) = delete;

    // Focus lost (true) or back (false); nothing when already so.
    void SetPaused(bool paused);
    // Paused now, saved when this returns. Any thread.
    void EnterBackground();
    // The game quits (and saves) the first time; any thread.
    void Quit();

    bool Paused() const;
    bool QuitSent() const;

    // Held by the loop across a frame's step and drawing, so a call from
    // another thread lands between frames; never while the loop waits on
    // the device (reading its events, showing the picture), which may be
    // waiting here. The same thread may enter again.
    std::unique_lock<std::recursive_mutex> HoldFrame() { return std::unique_lock(m_Mutex); }

private:
    Engine& m_Engine;
    mutable std::recursive_mutex m_Mutex;
    bool m_Paused = false;
    bool m_QuitSent = false;
};

} // namespace engine
