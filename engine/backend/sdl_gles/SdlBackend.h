#pragma once

#include "engine/backend/sdl_gles/SdlEventTranslator.h"
#include "engine/backend/sdl_gles/SdlPlatform.h"
#include "engine/core/Engine.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/render/gl/DrawList.h"
#include "engine/render/gl/DrawListBuilder.h"

#include <SDL.h>
#include <glm/glm.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class DesktopSound;
class GlDriverWarmup;
class GlFrameTarget;
class GlRenderer;

// Runs the engine in a desktop window with an OpenGL ES 3.0 context: each
// frame pumps the desktop's events into the game, steps the engine by the
// real time that passed, draws the scene and shows it, at most 60 times a
// second (vsync where the desktop has it). Hidden, it draws into an
// offscreen picture of the window's size instead, for screenshots.
//
// Going to the background and being ended by the device reach the game
// from an event watch, as SDL raises them (on a phone, on the device's own
// thread), not when the queue is next read: the save is on disk before the
// device is told the app may go.
class SdlBackend {
public:
    // A square picture for the window's title bar and task switcher: RGBA,
    // rows from the top; none when empty.
    struct Icon {
        int Size = 0;
        std::vector<uint8_t> Rgba;
    };

    struct Options {
        std::string Title = "Piecework";
        glm::ivec2 WindowSize{540, 960}; // points; hidden: the picture's pixels
        bool Hidden = false;
        // Multisampling, for smooth edges; 0 for none, below 0 for DefaultSamples().
        int Samples = -1;
        std::filesystem::path DataFolder; // empty: the desktop's
        std::string Version = "0.0.0";
        uint64_t Seed = 0x5eedu;
        // Pixels of the screen kept out of the interface at its edges (a
        // desktop has none; this stands in for a phone's notch or gesture bar).
        Platform::Insets SafeArea{};
    };
    // The smallest window, in points: the interface stays readable and the
    // stage keeps a play area between its bars.
    static constexpr glm::ivec2 MinimumWindowSize{360, 560};

    // Why no window can be had here, or empty when a display looks available.
    static std::string MissingDisplay();

    // Samples where nobody chose. 4 where a graphics device draws: cheap
    // there, and low-poly edges need them to look clean. A window on a
    // desktop with no graphics device gets SoftwareSamples: GL draws on the
    // processor there, and the samples cost it 16 MiB (colour and depth at
    // 540x960; such drivers give 4 for any count asked) and time every
    // frame. A hidden picture (a screenshot) always shows the game as it
    // should look.
    static constexpr int SoftwareSamples = 0;
    static int DefaultSamples(bool hidden);
    // True when this desktop shows no graphics device for GL to draw with.
    static bool DrawsInSoftware();

    // Null, with the reason, when SDL has no video, or the context is not
    // OpenGL ES 3.0 capable.
    static std::unique_ptr<SdlBackend> Create(const Options& options, std::string& error);
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    Engine& GetEngine() { return *m_Engine; }
    SdlPlatform& GetPlatform() { return *m_Platform; }
    AppLifecycle& Lifecycle() { return *m_Lifecycle; }

    // Frames until the window closes or the game quits (quit is sent to the
    // game first, so it saves). `afterFrame` runs after each drawn frame.
    void Run(const std::function<void()>& afterFrame = {});
    // How long Run's last frame took (events, step, draw and the swap), in
    // seconds: the wait for the next frame is not in it.
    double LastFrameSeconds() const { return m_LastFrameSeconds; }

    // One frame of `seconds` of real time: events, step, draw (unless told
    // not to: the picture then stays as it was). False once the window was
    // closed or the game asked to quit (quit already sent).
    bool Frame(double seconds, bool draw = true);

    // Drops the GL context and makes a new one, as a phone may after a long
    // absence: everything on the GPU is built again from its source, and
    // the next frame looks as the last. False, with the reason, when no new
    // context can be had (the game then draws nothing).
    bool RenewContext(std::string& error);

    // The window's picture in title bars and task switchers (none until
    // given; a hidden window shows nothing). A picture that is not Size x
    // Size RGBA pixels is refused with a warning.
    void SetWindowIcon(const Icon& icon);

    // The picture last drawn while hidden: RGBA, rows from the top.
    std::vector<uint8_t> ReadPixels();
    // Pixels the game draws into.
    glm::ivec2 DrawSize() const;
    uint64_t FramesDrawn() const { return m_FramesDrawn; }
    // The samples a pixel the picture was asked for.
    int Samples() const { return m_Samples; }
    const DrawList& LastDrawList() const { return m_DrawList; }
    int LastDrawCalls() const;

    // A message box of its own, for what the player must know when the game
    // closes before its window opens (the terminal may be nowhere in sight).
    // Needs no backend; where no display answers, the text is only logged.
    static void ShowError(const std::string& title, const std::string& message);

private:
    SdlBackend() = default;
    bool Open(const Options& options, std::string& error);
    void UpdateSizes();
    bool PumpEvents();
    void Draw();
    void Quit();
    // SDL's event watch: runs as each event is raised, on the raising thread.
    static int WatchAppEvents(void* backend, SDL_Event* event);
    // The old context's names forgotten; everything built again in the one now current.
    bool RebuildOnCurrentContext(std::string& error);

    Options m_Options;
    std::unique_ptr<GlDriverWarmup> m_Warmup; // until the renderer is ready
    SDL_Window* m_Window = nullptr;
    SDL_GLContext m_Context = nullptr;
    bool m_SdlStarted = false;
    std::unique_ptr<DesktopSound> m_Sound;
    std::unique_ptr<SdlPlatform> m_Platform;
    std::unique_ptr<Engine> m_Engine;
    std::unique_ptr<AppLifecycle> m_Lifecycle;
    bool m_Watching = false;
    std::unique_ptr<GlRenderer> m_Renderer;
    std::unique_ptr<GlFrameTarget> m_Offscreen;
    SdlEventTranslator m_Events;
    DrawListBuilder m_Builder;
    DrawList m_DrawList;
    glm::ivec2 m_DrawSize{1};
    uint64_t m_FramesDrawn = 0;
    double m_LastFrameSeconds = 0;
    int m_Samples = 0;
};

} // namespace engine
