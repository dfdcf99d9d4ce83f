#pragma once

#include "engine/backend/web/WebPlatform.h"
#include "engine/backend/web/WebStorage.h"
#include "engine/core/Engine.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/render/gl/DrawList.h"
#include "engine/render/gl/DrawListBuilder.h"

#include <emscripten/html5.h>
#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class GlRenderer;

// Runs the engine in a browser page: a WebGL 2 context on a canvas that
// fills the window at the device's pixel ratio and follows its resizes,
// with the page's safe area (a phone's notch, its home bar) as the
// platform's insets; the page's touches, mouse and keys (Escape is back)
// into the engine's input; frames paced by the browser's animation frames.
// The page's comings and goings reach the game through AppLifecycle, as a
// phone's do: the page going out of sight (hidden, or left) is the
// background, so the game pauses and saves inside the browser's event, and
// its files are in storage before the event returns; the window losing
// focus pauses, coming back resumes. A lost WebGL context is waited out,
// and the renderer builds every GPU resource again from its source when
// the browser gives it back.
class WebBackend {
public:
    struct Options {
        std::string Canvas = "#canvas";
        std::string Version = "0.0.0";
        uint64_t Seed = 0x5eedu;
    };

    // Null, with the reason, when the page gives no WebGL 2 context.
    static std::unique_ptr<WebBackend> Create(const Options& options, std::string& error);
    ~WebBackend();
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    Engine& GetEngine() { return *m_Engine; }
    WebPlatform& GetPlatform() { return *m_Platform; }

    // Frames from the browser's animation frames until the game quits;
    // `afterFrame` runs after each. Returns at once: the page drives it.
    void Run(std::function<void()> afterFrame = {});

    // One frame of `seconds`: sizes, step, draw (unless told not to or the
    // context is lost), and the data folder copied out when it changed.
    void Frame(double seconds, bool draw = true);

    // The page is being left or put away (its "pagehide"): the game goes to
    // the background, and its files are copied out now.
    void PageLeaving();

    // Held, the animation frames draw the same moment again without
    // stepping the game (fast-forwarding still steps it): for looking at a
    // picture, or comparing two of the same moment.
    void SetHeld(bool held) { m_Held = held; }
    bool Held() const { return m_Held; }
    // Draws the present moment now and reads it back: RGBA, DrawSize()
    // pixels, top row first. Empty while the context is lost.
    std::vector<uint8_t> DrawPicture();

    glm::ivec2 DrawSize() const { return m_DrawSize; }
    // CSS pixels of the canvas (what page coordinates are in).
    glm::vec2 CssSize() const { return m_CssSize; }
    uint64_t FramesDrawn() const { return m_FramesDrawn; }
    int LastDrawCalls() const;
    bool ContextLost() const { return m_ContextLost; }
    // Times the renderer was built on the context: once, and once more each
    // time it came back.
    int ContextsMade() const { return m_ContextsMade; }
    AppLifecycle& Lifecycle() { return *m_Lifecycle; }

private:
    WebBackend() = default;
    bool Open(const Options& options, std::string& error);
    void UpdateSizes();
    void Draw();
    void EnterBackground();
    glm::vec2 FromPage(double x, double y) const;

    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* self);
    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* self);
    static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* self);
    static EM_BOOL OnResize(int type, const EmscriptenUiEvent* event, void* self);
    static EM_BOOL OnVisibility(int type, const EmscriptenVisibilityChangeEvent* event, void* self);
    static EM_BOOL OnFocus(int type, const EmscriptenFocusEvent* event, void* self);
    static EM_BOOL OnContextLost(int type, const void* reserved, void* self);
    static EM_BOOL OnContextRestored(int type, const void* reserved, void* self);
    static EM_BOOL OnAnimationFrame(double milliseconds, void* self);

    Options m_Options;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE m_Context = 0;
    std::unique_ptr<WebPlatform> m_Platform;
    std::unique_ptr<WebStorage> m_Storage;
    std::unique_ptr<Engine> m_Engine;
    std::unique_ptr<AppLifecycle> m_Lifecycle;
    std::unique_ptr<GlRenderer> m_Renderer;
    DrawListBuilder m_Builder;
    DrawList m_DrawList;
    glm::ivec2 m_DrawSize{1};
    glm::vec2 m_CssSize{1.0f};
    uint64_t m_FramesDrawn = 0;
    bool m_ContextLost = false;
    bool m_SizeChanged = true;
    int m_ContextsMade = 0;
    bool m_Held = false;
    std::optional<int> m_Touch;      // the finger the game follows
    bool m_MouseDown = false;
    double m_LastFrameMs = -1;
    std::function<void()> m_AfterFrame;
};

} // namespace engine
