#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

// Brings the GL driver up once on a thread of its own while the window is
// being opened, in a context of its own that draws into one pixel nobody
// sees: loading the driver's libraries, its shader compiler's and code
// generator's first use and its shader cache are paid for beside SDL's
// start instead of in the window's path. The window's own context is made
// as before and draws every frame itself; what the warm-up leaves behind is
// only what the driver keeps for the whole process.
//
// Where EGL offers no display apart from a window system's (no
// EGL_MESA_platform_surfaceless), or anything on the way fails, the thread
// just ends: the window then starts as it would without it.
class GlDriverWarmup {
public:
    GlDriverWarmup();
    // Waits for the thread (it is let go first, if Release was not called).
    ~GlDriverWarmup();
    GlDriverWarmup(const GlDriverWarmup&) = delete;
    GlDriverWarmup& operator=(const GlDriverWarmup&) = delete;

    // The window's context exists: the warm-up's context and display may go.
    // Until then they are held, so the driver is not unloaded between the
    // two (a display's end lets go of its driver). Returns at once.
    void Release();

    // What the thread got to: "drawn" once its pixel was drawn, else where
    // it stopped (for logs and tests). Waits for the thread to get there.
    std::string Outcome();

private:
    void Run();

    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Released = false;
    bool m_Done = false; // the outcome is known (the thread may still be letting go)
    std::string m_Outcome;
    std::thread m_Thread; // last: started once the rest exists
};

} // namespace engine
