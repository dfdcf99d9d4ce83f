#include "engine/backend/sdl_gles/SdlBackend.h"

#include "engine/backend/gl/GlFrameTarget.h"
#include "engine/backend/gl/GlRenderer.h"
#include "engine/backend/sdl_gles/GlDriverWarmup.h"
#include "engine/backend/sdl_gles/audio/DesktopSound.h"
#include "engine/core/Log.h"
#include "engine/platform/ReportedInsets.h"
#include "engine/render/Camera.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>

namespace engine {

namespace {

constexpr double FrameSeconds = 1.0 / 60.0;
// A longer frame (a stall, a dragged window) is stepped as this much, so the
// game never jumps ahead by seconds at once.
constexpr double LongestStep = 0.1;

std::string SdlError(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

} // namespace

std::string SdlBackend::MissingDisplay() {
#if defined(__linux__) && !defined(__ANDROID__)
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland)) return "there is no display (DISPLAY and WAYLAND_DISPLAY are unset)";
#endif
    return {};
}

bool SdlBackend::DrawsInSoftware() {
#if defined(__linux__) && !defined(__ANDROID__)
    // GL drivers reach the graphics device through these nodes; without one,
    // what draws is the processor.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return false;
    }
    return true;
#else
    return false;
#endif
}

int SdlBackend::DefaultSamples(bool hidden) { return !hidden && DrawsInSoftware() ? SoftwareSamples : 4; }

std::unique_ptr<SdlBackend> SdlBackend::Create(const Options& options, std::string& error) {
    std::unique_ptr<SdlBackend> backend(new SdlBackend());
    if (!backend->Open(options, error)) return nullptr;
    return backend;
}

void SdlBackend::SetWindowIcon(const Icon& icon) {
    if (icon.Rgba.empty() || !m_Window) return;
    if (icon.Size <= 0 || icon.Rgba.size() != static_cast<size_t>(icon.Size) * icon.Size * 4) {
        Log::Warning("the window icon is not ", icon.Size, " x ", icon.Size, " RGBA pixels; the window has none");
        return;
    }
    // SDL only reads the pixels while it copies them into the window.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(icon.Rgba.data()), icon.Size,
                                                              icon.Size, 32, icon.Size * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Warning(SdlError("the window icon could not be made"));
        return;
    }
    SDL_SetWindowIcon(m_Window, surface);
    SDL_FreeSurface(surface);
}

bool SdlBackend::Open(const Options& options, std::string& error) {
    m_Options = options;
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");
    // ES contexts through EGL: the same path phones take.
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    // On X11 too: else SDL starts the desktop GL driver first only to ask it
    // about ES, and the driver is started twice (a third of the window's
    // opening on a software renderer).
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        error = SdlError("SDL could not start its events");
        return false;
    }
    m_SdlStarted = true;
    // The driver's libraries loaded and its first compiles made beside SDL's
    // video start, which talks to the display. Only after SDL's events: their
    // start loads libraries too, and would wait for the driver's.
    m_Warmup = std::make_unique<GlDriverWarmup>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SdlError("SDL could not start its video");
        return false;
    }
    // With no desktop to talk to, SDL falls back to drivers that show nothing;
    // a window there would run unseen and could never be closed.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!options.Hidden && (driver == "offscreen" || driver == "dummy")) {
        error = "SDL found no display, only its '" + driver + "' video driver";
        return false;
    }

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    m_Samples = options.Samples >= 0 ? options.Samples : DefaultSamples(options.Hidden);
    const bool multisample = !options.Hidden && m_Samples > 0;
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisample ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisample ? m_Samples : 0);

    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI |
                         (options.Hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    const glm::ivec2 size = glm::max(options.WindowSize, glm::ivec2(1));
    m_Window = SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                flags);
    if (!m_Window && multisample) {
        // Some desktops offer no multisampled windows; edges get rougher, nothing else changes.
        m_Samples = 0;
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        m_Window = SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                                    size.y, flags);
    }
    if (!m_Window) {
        error = SdlError("SDL could not open a window");
        return false;
    }
    if (!options.Hidden) SDL_SetWindowMinimumSize(m_Window, MinimumWindowSize.x, MinimumWindowSize.y);
    m_Context = SDL_GL_CreateContext(m_Window);
    if (!m_Context) {
        error = SdlError("no OpenGL ES 3.0 context");
        return false;
    }
    SDL_GL_MakeCurrent(m_Window, m_Context);
    if (!options.Hidden && SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &m_Samples) != 0) m_Samples = 0;
    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    if (major < 3) {
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        error = std::string("the GL context is not OpenGL ES 3.0 (it reports '") + (version ? version : "nothing") + "')";
        return false;
    }
    if (!options.Hidden && SDL_GL_SetSwapInterval(1) != 0)
        Log::Info("no vsync here (", SDL_GetError(), "); frames are paced by the clock");

    Platform::Config config;
    config.DataFolder = options.DataFolder;
    config.Version = options.Version;
    config.ScreenSize = size;
    m_Platform = std::make_unique<SdlPlatform>(std::move(config));
    m_Platform->SetSafeAreaInsets(options.SafeArea);
    // A hidden run (a screenshot) stays silent.
    if (!options.Hidden) m_Sound = std::make_unique<DesktopSound>(*m_Platform);
    m_Engine = std::make_unique<Engine>(options.Seed);
    m_Engine->SetPlatform(m_Platform.get());
    m_Lifecycle = std::make_unique<AppLifecycle>(*m_Engine);
    SDL_AddEventWatch(&SdlBackend::WatchAppEvents, this);
    m_Watching = true;

    GlRenderer::Options drawing;
    drawing.PaintAtlasesAside = true;
    m_Renderer = std::make_unique<GlRenderer>(drawing);
    if (!m_Renderer->Initialize(error)) return false;
    m_Warmup->Release(); // the window's context holds the driver now
    if (options.Hidden) {
        m_Offscreen = std::make_unique<GlFrameTarget>();
        if (!m_Offscreen->Create(size, m_Samples, error)) return false;
        m_Samples = m_Offscreen->Samples();
    }
    UpdateSizes();
    return true;
}

SdlBackend::~SdlBackend() {
    m_Warmup.reset(); // its thread is long done, unless the window never opened
    if (m_Watching) SDL_DelEventWatch(&SdlBackend::WatchAppEvents, this);
    // Objects may touch the platform while they are destroyed; GL objects
    // need their context.
    m_Lifecycle.reset();
    m_Engine.reset();
    m_Platform.reset();
    m_Sound.reset(); // after the platform, which holds its device
    m_DrawList.Clear();
    m_Offscreen.reset();
    m_Renderer.reset();
    if (m_Context) SDL_GL_DeleteContext(m_Context);
    if (m_Window) SDL_DestroyWindow(m_Window);
    if (m_SdlStarted) SDL_Quit();
}

glm::ivec2 SdlBackend::DrawSize() const { return m_DrawSize; }

void SdlBackend::UpdateSizes() {
    glm::ivec2 points = m_Options.WindowSize;
    glm::ivec2 pixels = m_Options.WindowSize;
    if (!m_Offscreen) {
        SDL_GetWindowSize(m_Window, &points.x, &points.y);
        SDL_GL_GetDrawableSize(m_Window, &pixels.x, &pixels.y);
    }
    // The phone's insets, as its activity last told them (never on a desktop,
    // where the command line's stay).
    if (const std::optional<Platform::Insets> insets = ReportedInsets::Device().TakeNew())
        m_Platform->SetSafeAreaInsets(*insets);
    // A minimised window has no size; the game keeps the last real one.
    if (pixels.x < 1 || pixels.y < 1 || points.x < 1 || points.y < 1) return;
    m_Events.SetWindowSize(points, pixels);
    m_DrawSize = pixels;
    const glm::vec2 size(pixels);
    if (m_Platform->ScreenSize() != pixels) {
        // A new size reaches every camera, switched off or not (a rare search)...
        m_Platform->SetScreenSize(pixels);
        for (Camera* camera : m_Engine->FindObjectsOfType<Camera>(true))
            if (camera->ScreenSize() != size) camera->SetScreenSize(size);
        return;
    }
    // ...and every frame, the cameras switched on since then.
    for (Component* listed : m_Engine->EnabledOf<Camera>())
        if (auto* camera = static_cast<Camera*>(listed); camera->ScreenSize() != size) camera->SetScreenSize(size);
}

int SdlBackend::WatchAppEvents(void* backend, SDL_Event* event) {
    AppLifecycle& lifecycle = *static_cast<SdlBackend*>(backend)->m_Lifecycle;
    switch (event->type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND: lifecycle.EnterBackground(); break;
    case SDL_APP_TERMINATING: lifecycle.Quit(); break;
    default: break;
    }
    return 1; // a watch's answer is not read; the event stays queued
}

bool SdlBackend::PumpEvents() {
    SDL_Event event;
    bool open = true;
    // Already pumped (Frame): reading the queue alone never waits on the device.
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        switch (m_Events.Translate(event, m_Engine->GetInput())) {
        // The background's copy finds the game paused already, by the watch.
        case SdlEventTranslator::Action::Pause: m_Lifecycle->SetPaused(true); break;
        case SdlEventTranslator::Action::Resume: m_Lifecycle->SetPaused(false); break;
        case SdlEventTranslator::Action::Quit: open = false; break;
        case SdlEventTranslator::Action::Resized: UpdateSizes(); break;
        case SdlEventTranslator::Action::ContextReset: {
            // SDL made the new context current already; ours is gone.
            m_Context = SDL_GL_GetCurrentContext();
            std::string error;
            if (!m_Context || !RebuildOnCurrentContext(error))
                Log::Error("the GL context was lost and nothing can be drawn again: ",
                           m_Context ? error : std::string("no new context"));
            break;
        }
        case SdlEventTranslator::Action::None: break;
        }
    }
    return open;
}

void SdlBackend::Quit() { m_Lifecycle->Quit(); }

bool SdlBackend::Frame(double seconds, bool draw) {
    if (m_Lifecycle->QuitSent()) return false;
    // Pumping and showing the picture stay outside the frame's hold: on a
    // phone both wait for a lock SDL keeps on the device's thread while it
    // raises the background, and so while the watch waits for this frame.
    SDL_PumpEvents();
    {
        const auto frame = m_Lifecycle->HoldFrame();
        if (m_Lifecycle->QuitSent()) return false; // the device ended the app while SDL pumped
        if (!PumpEvents()) {
            Quit();
            return false;
        }
        UpdateSizes();
        m_Engine->Step(seconds);
        if (m_Platform->QuitRequested()) {
            Quit();
            return false;
        }
        UpdateSizes(); // cameras the frame created see the right screen
        if (draw) Draw();
    }
    if (draw && !m_Offscreen) SDL_GL_SwapWindow(m_Window);
    return true;
}

void SdlBackend::Draw() {
    m_Builder.Build(*m_Engine, glm::vec2(m_DrawSize), m_DrawList);
    if (m_Offscreen)
        m_Renderer->Render(m_DrawList, m_Offscreen->Framebuffer(), m_Offscreen->Size());
    else
        m_Renderer->Render(m_DrawList, 0, m_DrawSize);
    ++m_FramesDrawn;
}

bool SdlBackend::RebuildOnCurrentContext(std::string& error) {
    m_Renderer->ContextLost();
    if (m_Offscreen) m_Offscreen->Abandon();
    if (!m_Renderer->ContextRestored(error)) return false;
    if (m_Offscreen && !m_Offscreen->Create(m_Offscreen->Size(), m_Samples, error)) return false;
    Log::Info("the GL context was made anew; everything on the GPU is built again");
    return true;
}

bool SdlBackend::RenewContext(std::string& error) {
    m_Renderer->ContextLost();
    if (m_Offscreen) m_Offscreen->Abandon();
    SDL_GL_DeleteContext(m_Context);
    m_Context = SDL_GL_CreateContext(m_Window);
    if (!m_Context) {
        error = SdlError("no new OpenGL ES 3.0 context");
        return false;
    }
    SDL_GL_MakeCurrent(m_Window, m_Context);
    if (!m_Offscreen && SDL_GL_SetSwapInterval(1) != 0) Log::Info("no vsync in the new context (", SDL_GetError(), ")");
    return RebuildOnCurrentContext(error);
}

void SdlBackend::ShowError(const std::string& title, const std::string& message) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) != 0)
        Log::Warning("no message box: ", SDL_GetError());
}

int SdlBackend::LastDrawCalls() const { return m_Renderer ? m_Renderer->LastFrame().DrawCalls : 0; }

std::vector<uint8_t> SdlBackend::ReadPixels() {
    if (!m_Offscreen) return {};
    return m_Offscreen->ReadPixels();
}

void SdlBackend::Run(const std::function<void()>& afterFrame) {
    using Clock = std::chrono::steady_clock;
    const auto frame = std::chrono::duration<double>(FrameSeconds);
    auto last = Clock::now() - std::chrono::duration_cast<Clock::duration>(frame);
    for (;;) {
        const auto start = Clock::now();
        const double seconds = std::clamp(std::chrono::duration<double>(start - last).count(), 0.0, LongestStep);
        last = start;
        if (!Frame(seconds)) break;
        m_LastFrameSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (afterFrame) {
            const auto held = m_Lifecycle->HoldFrame();
            afterFrame();
        }
        // Vsync already waited where the desktop has it; elsewhere the clock does.
        const auto spent = Clock::now() - start;
        if (spent < frame) std::this_thread::sleep_for(frame - spent);
    }
}

} // namespace engine
