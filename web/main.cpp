// The game in a browser page: the content comes preloaded at /content, the
// player's files live in /data (kept in the browser's storage), the page is
// web/page/index.html.
#include "engine/backend/web/WebBackend.h"
#include "engine/core/Log.h"
#include "game/scene/GameScenes.h"
#include "game/services/SdkSet.h"
#include "sdk/analytics/JsonLinesAnalytics.h"
#include "web/PageProbe.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// The analytics log lives in the browser's local storage with the save, a
// few megabytes for the whole site: two files of this size at most.
constexpr uintmax_t AnalyticsFileBytes = 256u << 10;

std::unique_ptr<engine::WebBackend> s_Backend;
std::unique_ptr<web::PageProbe> s_Probe;
std::string s_State;
std::vector<uint8_t> s_Picture;

// clang-format off
EM_JS(void, piecework_show_failure, (const char* text), { Module.pieceworkPage.failed(UTF8ToString(text)); });
EM_JS(void, piecework_first_frame, (), { Module.pieceworkPage.firstFrame(); });
EM_JS(double, piecework_page_ms, (), { return performance.now(); });
// clang-format on

void Fail(const std::string& why) {
    engine::Log::Error(why);
    piecework_show_failure(why.c_str());
}

} // namespace

int main() {
    auto content = game::GameScenes::Load("/content");
    if (!content) {
        Fail("The game's content is broken:\n" + content.Message());
        return 1;
    }
    std::string error;
    engine::WebBackend::Options options;
    options.Version = PIECEWORK_VERSION;
    s_Backend = engine::WebBackend::Create(options, error);
    if (!s_Backend) {
        Fail("The game cannot draw here: " + error);
        return 1;
    }
    engine::Engine& engine = s_Backend->GetEngine();
    game::GameScenes::Register(engine, content.Value(), {},
                               [](engine::Engine& running, const game::GameScenes::Content& loaded) {
                                   game::SdkSet set = game::SdkSet::Desktop(running.GetPlatform().DataFolder(),
                                                                            loaded.Structures.Worlds());
                                   static_cast<sdk::JsonLinesAnalytics&>(*set.Analytics)
                                       .SetMaxFileBytes(AnalyticsFileBytes);
                                   return set;
                               });
    game::GameScenes::Start(engine);
    s_Probe = std::make_unique<web::PageProbe>(*s_Backend);
    s_Backend->Run([] {
        const bool first = s_Probe->FirstFrameMs() < 0;
        s_Probe->FrameDrawn(piecework_page_ms());
        if (first) piecework_first_frame();
    });
    return 0;
}

// The page's read-outs and its one control, for the console and the tests.
extern "C" {

// The state as JSON (PageProbe); the text lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* piecework_state() {
    s_State = s_Probe ? s_Probe->State() : std::string("{}");
    return s_State.c_str();
}

// Plays `seconds` of game time at once, frame by frame at 1/60 s, undrawn
// (the next animation frame shows where it got to): the game as it would
// have played, only sooner. At most ten minutes a call.
EMSCRIPTEN_KEEPALIVE void piecework_fast_forward(double seconds) {
    if (!s_Backend) return;
    const int frames = static_cast<int>(std::clamp(seconds, 0.0, 600.0) * 60.0);
    for (int i = 0; i < frames; ++i) s_Backend->Frame(1.0 / 60.0, false);
}

// Stops (non-zero) or restarts the game's own clock: held, the page draws
// the same moment again (fast-forwarding still plays on).
EMSCRIPTEN_KEEPALIVE void piecework_hold(int held) {
    if (s_Backend) s_Backend->SetHeld(held != 0);
}

// The present moment drawn now, read back as RGBA rows from the top; its
// size in bytes goes to `bytes` (0 while the context is lost). The pixels
// live until the next call.
EMSCRIPTEN_KEEPALIVE const uint8_t* piecework_picture(int* bytes) {
    s_Picture = s_Backend ? s_Backend->DrawPicture() : std::vector<uint8_t>();
    *bytes = static_cast<int>(s_Picture.size());
    return s_Picture.data();
}

} // extern "C"
