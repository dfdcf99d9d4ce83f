/*
 * Runs one small GL draw on a worker thread, in an EGL context that has no window or surface. The
 * worker publishes its result, then keeps its display and context until it is released, and only
 * then tears them down. Two flags under one mutex and one condition variable carry this: the
 * worker sets m_Done, which Outcome waits for, and the owner sets m_Released, which the worker
 * waits for. The destructor releases and joins, so the thread never outlives the members it uses.
 */
#include "engine/backend/sdl_gles/GlDriverWarmup.h"

#include "engine/backend/gl/GlProgram.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>
#include <system_error>

namespace engine {

namespace {

#ifndef EGL_PLATFORM_SURFACELESS_MESA
#define EGL_PLATFORM_SURFACELESS_MESA 0x31DD
#endif

// Matches whole names in a space-separated list. A plain search would find "EGL_KHR_image" inside
// "EGL_KHR_image_base"; here the character after it must be a space or the end, and the search
// then goes on one character further.
bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at; at = std::strstr(at + 1, name))
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
    return false;
}

// The smallest program that runs the whole way through the driver: a
// vertex stage, a fragment stage, a link and a draw.
constexpr const char* VertexSource = "#version 300 es\n"
                                     "void main() { gl_Position = vec4(float(gl_VertexID) - 1.0, 0.0, 0.0, 1.0); }\n";
constexpr const char* FragmentSource = "#version 300 es\n"
                                       "precision mediump float;\n"
                                       "out vec4 color;\n"
                                       "void main() { color = vec4(1.0); }\n";

// One triangle into a pixel of its own; what it says is only for the log.
std::string DrawOnePixel() {
    GlProgram program;
    std::string error;
    if (!program.Build("warm-up", VertexSource, FragmentSource, error)) return error;
    GLuint pixel = 0, target = 0, vertices = 0;
    glGenRenderbuffers(1, &pixel);
    glBindRenderbuffer(GL_RENDERBUFFER, pixel);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 1, 1);
    glGenFramebuffers(1, &target);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, pixel);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glGenVertexArrays(1, &vertices);
    glBindVertexArray(vertices);
    if (complete) {
        glViewport(0, 0, 1, 1);
        glUseProgram(program.Id());
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glFinish(); // a driver that draws later compiles later
    }
    // Reached with or without a draw, so neither return below leaves these objects behind. The
    // caller unbinds the context only after this function has returned.
    glDeleteVertexArrays(1, &vertices);
    glDeleteFramebuffers(1, &target);
    glDeleteRenderbuffers(1, &pixel);
    if (!complete) return "its pixel could not be drawn into";
    return glGetError() == GL_NO_ERROR ? "drawn" : "its draw failed";
}

} // namespace

GlDriverWarmup::GlDriverWarmup() {
    try {
        m_Thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // Run will never set this flag without a thread, and Outcome would wait forever. No lock
        // is needed, as the object is still being constructed.
        m_Done = true;
        m_Outcome = "no thread to warm the driver on";
    }
}

GlDriverWarmup::~GlDriverWarmup() {
    // Has to come before the join: the worker sleeps until m_Released is set, so joining first
    // would never return.
    Release();
    if (m_Thread.joinable()) m_Thread.join();
}

void GlDriverWarmup::Release() {
    {
        // Set under the mutex, so the change cannot slip in between the worker's test of the flag
        // and its going to sleep, which would lose the wake-up.
        const std::lock_guard<std::mutex> lock(m_Mutex);
        m_Released = true;
    }
    m_Changed.notify_all();
}

std::string GlDriverWarmup::Outcome() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Changed.wait(lock, [this] { return m_Done; });
    return m_Outcome;
}

void GlDriverWarmup::Run() {
    std::string outcome;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    // Null where the EGL has no client extensions (then it has no platforms either).
    const char* platforms = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    // Asked for by name: an EGL older than 1.5 may lack the core call.
    const auto platformDisplay = HasExtension(platforms, "EGL_EXT_platform_base")
                                     ? reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
                                           eglGetProcAddress("eglGetPlatformDisplayEXT"))
                                     : nullptr;
    // The chain stops at the first step that fails and names it; each later branch relies on the
    // earlier ones having passed.
    if (!platformDisplay || !HasExtension(platforms, "EGL_MESA_platform_surfaceless")) {
        outcome = "no display without a window system here";
    } else if (display = platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
               display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        outcome = "its display did not start";
        // The display was never initialised, so the cleanup at the end has to skip it.
        display = EGL_NO_DISPLAY;
    } else if (!HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_no_config_context") ||
               !HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context") ||
               !eglBindAPI(EGL_OPENGL_ES_API)) {
        outcome = "its display draws nowhere but on surfaces";
    } else {
        const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
        context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
        if (context == EGL_NO_CONTEXT) outcome = "no OpenGL ES 3.0 context on its display";
        else if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) outcome = "its context did not become current";
        else outcome = DrawOnePixel();
    }
    {
        // Published before the wait below, so that Outcome does not depend on Release having been
        // called. Text and flag change under one lock: whoever sees m_Done also sees the finished
        // text.
        const std::lock_guard<std::mutex> lock(m_Mutex);
        m_Outcome = outcome;
        m_Done = true;
    }
    m_Changed.notify_all();
    // Held until the window's context holds the driver too.
    {
        // The failing paths come through here too, so the thread stays until Release or the
        // destructor lets it go.
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [this] { return m_Released; });
    }
    if (display != EGL_NO_DISPLAY) {
        // A context that is still current is only marked for deletion, so it is unbound before it
        // is destroyed.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
        eglTerminate(display);
    }
    eglReleaseThread();
}

} // namespace engine
