#include "engine/backend/web/WebBackend.h"

#include "engine/audio/AudioDevice.h"
#include "engine/backend/gl/GlFrameTarget.h"
#include "engine/backend/gl/GlRenderer.h"
#include "engine/backend/web/WebAudioDevice.h"
#include "engine/backend/web/WebHaptics.h"
#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"

#include <GLES3/gl3.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// A longer gap between frames (a stall, a tab brought back) is stepped as
// this much, so the game never jumps ahead by seconds at once.
constexpr double LongestStep = 0.1;

WebBackend* s_Backend = nullptr;

// clang-format off
// "pagehide" has no html5.h callback: the page's script forwards it.
EM_JS(void, piecework_listen_pagehide, (), {
    window.addEventListener("pagehide", () => Module._piecework_page_leaving());
});
// The page's safe area (a phone's notch, rounded corners, its home bar):
// CSS pixels along each edge, top, right, bottom, left, as web/pre.js reads
// them from the page's env(safe-area-inset-*).
EM_JS(void, piecework_read_safe_area, (double* edges), {
    const read = Module.pieceworkSafeArea();
    for (let i = 0; i < 4; i++) HEAPF64[(edges >> 3) + i] = read[i];
});
// clang-format on

} // namespace

std::unique_ptr<WebBackend> WebBackend::Create(const Options& options, std::string& error) {
    std::unique_ptr<WebBackend> backend(new WebBackend());
    if (!backend->Open(options, error)) return nullptr;
    return backend;
}

bool WebBackend::Open(const Options& options, std::string& error) {
    m_Options = options;
    const char* canvas = m_Options.Canvas.c_str();
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_TRUE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    m_Context = emscripten_webgl_create_context(canvas, &attributes);
    if (m_Context <= 0) {
        error = "this browser gives no WebGL 2 context";
        return false;
    }
    emscripten_webgl_make_context_current(m_Context);

    Platform::Config config;
    config.Version = options.Version;
    m_Platform = std::make_unique<WebPlatform>(std::move(config));
    m_Platform->SetAudio(std::make_unique<WebAudioDevice>());
    m_Platform->SetHaptics(std::make_unique<WebHaptics>());
    m_Storage = std::make_unique<WebStorage>(m_Platform->DataFolder());
    m_Engine = std::make_unique<Engine>(options.Seed);
    m_Engine->SetPlatform(m_Platform.get());
    m_Lifecycle = std::make_unique<AppLifecycle>(*m_Engine);
    m_Renderer = std::make_unique<GlRenderer>();
    if (!m_Renderer->Initialize(error)) return false;
    m_ContextsMade = 1;

    emscripten_set_touchstart_callback(canvas, this, EM_TRUE, &WebBackend::OnTouch);
    emscripten_set_touchmove_callback(canvas, this, EM_TRUE, &WebBackend::OnTouch);
    emscripten_set_touchend_callback(canvas, this, EM_TRUE, &WebBackend::OnTouch);
    emscripten_set_touchcancel_callback(canvas, this, EM_TRUE, &WebBackend::OnTouch);
    emscripten_set_mousedown_callback(canvas, this, EM_TRUE, &WebBackend::OnMouse);
    emscripten_set_mousemove_callback(canvas, this, EM_TRUE, &WebBackend::OnMouse);
    emscripten_set_mouseup_callback(canvas, this, EM_TRUE, &WebBackend::OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebBackend::OnKey);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &WebBackend::OnResize);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, &WebBackend::OnVisibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &WebBackend::OnFocus);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &WebBackend::OnFocus);
    emscripten_set_webglcontextlost_callback(canvas, this, EM_FALSE, &WebBackend::OnContextLost);
    emscripten_set_webglcontextrestored_callback(canvas, this, EM_FALSE, &WebBackend::OnContextRestored);
    s_Backend = this;
    piecework_listen_pagehide();
    UpdateSizes();
    return true;
}

WebBackend::~WebBackend() {
    s_Backend = nullptr;
    m_Lifecycle.reset();
    m_Engine.reset();
    m_Platform.reset();
    m_DrawList.Clear();
    m_Renderer.reset();
    if (m_Context > 0) emscripten_webgl_destroy_context(m_Context);
}

int WebBackend::LastDrawCalls() const { return m_Renderer ? m_Renderer->LastFrame().DrawCalls : 0; }

void WebBackend::UpdateSizes() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(m_Options.Canvas.c_str(), &cssWidth, &cssHeight);
    const double ratio = std::max(emscripten_get_device_pixel_ratio(), 0.5);
    // A canvas out of the layout (a hidden tab) has no size; keep the last.
    if (cssWidth < 1 || cssHeight < 1) return;
    const glm::ivec2 pixels(std::max(1, static_cast<int>(std::lround(cssWidth * ratio))),
                            std::max(1, static_cast<int>(std::lround(cssHeight * ratio))));
    if (m_SizeChanged) {
        // The page lies under a phone's notch and home bar (its viewport
        // covers the whole screen); the insets change as the phone turns.
        double edges[4] = {0, 0, 0, 0};
        piecework_read_safe_area(edges);
        const auto px = [ratio](double css) { return static_cast<float>(css * ratio); };
        m_Platform->SetSafeAreaInsets({px(edges[0]), px(edges[1]), px(edges[2]), px(edges[3])});
    }
    m_CssSize = glm::vec2(static_cast<float>(cssWidth), static_cast<float>(cssHeight));
    if (pixels != m_DrawSize) {
        m_DrawSize = pixels;
        emscripten_set_canvas_element_size(m_Options.Canvas.c_str(), pixels.x, pixels.y);
    }
    if (m_Platform->ScreenSize() != pixels) m_Platform->SetScreenSize(pixels);
    const glm::vec2 size(pixels);
    for (Camera* camera : m_Engine->FindObjectsOfType<Camera>(true))
        if (camera->ScreenSize() != size) camera->SetScreenSize(size);
    m_SizeChanged = false;
}

glm::vec2 WebBackend::FromPage(double x, double y) const {
    // Page coordinates are CSS pixels from the canvas's top left; the game's
    // are drawn pixels from the bottom left.
    const glm::vec2 scale = glm::vec2(m_DrawSize) / m_CssSize;
    return {static_cast<float>(x) * scale.x, static_cast<float>(m_DrawSize.y) - static_cast<float>(y) * scale.y};
}

void WebBackend::EnterBackground() {
    // The pause saved the game; the save leaves for storage before the page can go.
    m_Lifecycle->EnterBackground();
    m_Storage->Persist();
    m_LastFrameMs = -1; // the time away is not a frame
}

void WebBackend::PageLeaving() { EnterBackground(); }

void WebBackend::Frame(double seconds, bool draw) {
    if (m_Lifecycle->QuitSent()) return;
    if (m_SizeChanged) UpdateSizes();
    m_Engine->Step(seconds);
    if (m_Platform->QuitRequested()) {
        // A page cannot close itself; the game stops and keeps what it saved.
        m_Lifecycle->Quit();
        m_Storage->Persist();
        return;
    }
    UpdateSizes(); // cameras the frame created see the right screen
    if (draw) Draw();
    m_Storage->PersistIfChanged();
}

void WebBackend::Draw() {
    if (m_ContextLost) return;
    m_Builder.Build(*m_Engine, glm::vec2(m_DrawSize), m_DrawList);
    m_Renderer->Render(m_DrawList, 0, m_DrawSize);
    ++m_FramesDrawn;
}

std::vector<uint8_t> WebBackend::DrawPicture() {
    if (m_ContextLost) return {};
    Draw();
    // The canvas is read before the browser shows it (and may clear it).
    return GlFrameTarget::ReadRows(0, m_DrawSize);
}

void WebBackend::Run(std::function<void()> afterFrame) {
    m_AfterFrame = std::move(afterFrame);
    emscripten_request_animation_frame_loop(&WebBackend::OnAnimationFrame, this);
}

EM_BOOL WebBackend::OnAnimationFrame(double milliseconds, void* self) {
    auto* backend = static_cast<WebBackend*>(self);
    if (backend->m_Lifecycle->QuitSent()) return EM_FALSE;
    const double seconds =
        backend->m_LastFrameMs < 0 ? 1.0 / 60.0 : std::clamp((milliseconds - backend->m_LastFrameMs) / 1000.0, 0.0, LongestStep);
    backend->m_LastFrameMs = milliseconds;
    if (backend->m_Held) {
        if (backend->m_SizeChanged) backend->UpdateSizes();
        backend->Draw();
    } else {
        backend->Frame(seconds);
    }
    if (backend->m_AfterFrame) backend->m_AfterFrame();
    return backend->m_Lifecycle->QuitSent() ? EM_FALSE : EM_TRUE;
}

EM_BOOL WebBackend::OnTouch(int type, const EmscriptenTouchEvent* event, void* self) {
    auto* backend = static_cast<WebBackend*>(self);
    Input& input = backend->m_Engine->GetInput();
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        if (!touch.isChanged) continue;
        const glm::vec2 at = backend->FromPage(static_cast<double>(touch.targetX), static_cast<double>(touch.targetY));
        switch (type) {
        case EMSCRIPTEN_EVENT_TOUCHSTART:
            // The game follows one finger, the first one down.
            if (backend->m_Touch || backend->m_MouseDown) break;
            backend->m_Touch = static_cast<int>(touch.identifier);
            input.PointerDown(at);
            break;
        case EMSCRIPTEN_EVENT_TOUCHMOVE:
            if (backend->m_Touch == static_cast<int>(touch.identifier)) input.PointerMove(at);
            break;
        default: // end and cancel
            if (backend->m_Touch != static_cast<int>(touch.identifier)) break;
            backend->m_Touch.reset();
            input.PointerUp(at);
            break;
        }
    }
    // Handled here: the browser makes no mouse events of it, and no scrolling.
    return EM_TRUE;
}

EM_BOOL WebBackend::OnMouse(int type, const EmscriptenMouseEvent* event, void* self) {
    auto* backend = static_cast<WebBackend*>(self);
    Input& input = backend->m_Engine->GetInput();
    const glm::vec2 at = backend->FromPage(static_cast<double>(event->targetX), static_cast<double>(event->targetY));
    switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
        if (event->button != 0 || backend->m_Touch || backend->m_MouseDown) return EM_FALSE;
        backend->m_MouseDown = true;
        input.PointerDown(at);
        return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
        if (!backend->m_MouseDown) return EM_FALSE;
        input.PointerMove(at);
        return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEUP:
        if (event->button != 0 || !backend->m_MouseDown) return EM_FALSE;
        backend->m_MouseDown = false;
        input.PointerUp(at);
        return EM_TRUE;
    default: return EM_FALSE;
    }
}

EM_BOOL WebBackend::OnKey(int, const EmscriptenKeyboardEvent* event, void* self) {
    auto* backend = static_cast<WebBackend*>(self);
    if (std::strcmp(event->key, "Escape") != 0 && std::strcmp(event->key, "GoBack") != 0 &&
        std::strcmp(event->key, "BrowserBack") != 0)
        return EM_FALSE; // every other key stays the browser's
    if (!event->repeat) backend->m_Engine->GetInput().PressBack();
    return EM_TRUE;
}

EM_BOOL WebBackend::OnResize(int, const EmscriptenUiEvent*, void* self) {
    static_cast<WebBackend*>(self)->m_SizeChanged = true;
    return EM_FALSE;
}

EM_BOOL WebBackend::OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* self) {
    auto* backend = static_cast<WebBackend*>(self);
    // A hidden page may be frozen or closed next without another event, as a
    // phone ends an app in the background: the save is stored by the time
    // this returns.
    if (event->hidden != 0)
        backend->EnterBackground();
    else
        backend->m_Lifecycle->SetPaused(false);
    return EM_FALSE;
}

EM_BOOL WebBackend::OnFocus(int type, const EmscriptenFocusEvent*, void* self) {
    // As a desktop window's focus: the game pauses (and saves) while another
    // window or the browser's own bar has the keys. The page stays in sight.
    static_cast<WebBackend*>(self)->m_Lifecycle->SetPaused(type == EMSCRIPTEN_EVENT_BLUR);
    return EM_FALSE;
}

EM_BOOL WebBackend::OnContextLost(int, const void*, void* self) {
    auto* backend = static_cast<WebBackend*>(self);
    backend->m_ContextLost = true;
    // Every GL name died with the context; the renderer forgets them (the
    // browser would refuse to delete them in the context it gives back).
    backend->m_Renderer->ContextLost();
    Log::Info("the WebGL context was lost; the game goes on undrawn until it is back");
    // Returning true asks the browser to give the context back.
    return EM_TRUE;
}

EM_BOOL WebBackend::OnContextRestored(int, const void*, void* self) {
    auto* backend = static_cast<WebBackend*>(self);
    emscripten_webgl_make_context_current(backend->m_Context);
    // Programs and buffers are built now; meshes and atlases upload again
    // from their sources as they are next drawn.
    std::string error;
    if (!backend->m_Renderer->ContextRestored(error)) {
        Log::Error("the WebGL context came back but cannot draw: ", error);
        return EM_TRUE;
    }
    ++backend->m_ContextsMade;
    backend->m_ContextLost = false;
    backend->m_SizeChanged = true;
    Log::Info("the WebGL context is back; everything on the GPU is built again");
    return EM_TRUE;
}

} // namespace engine

// web/pre.js forwards the page's "pagehide" here.
extern "C" EMSCRIPTEN_KEEPALIVE void piecework_page_leaving() {
    if (engine::s_Backend) engine::s_Backend->PageLeaving();
}
