#include "engine/backend/web/WebHaptics.h"

#include <emscripten.h>

namespace engine {

namespace {

// clang-format off
EM_JS(int, piecework_can_vibrate, (), { return typeof navigator.vibrate === "function" ? 1 : 0; });
EM_JS(int, piecework_vibrate, (int milliseconds), { return navigator.vibrate(milliseconds) ? 1 : 0; });
// clang-format on

int MillisecondsOf(HapticImpact impact) {
    switch (impact) {
    case HapticImpact::Light: return 10;
    case HapticImpact::Medium: return 20;
    case HapticImpact::Heavy: return 40;
    }
    return 20;
}

} // namespace

bool WebHaptics::IsSupported() { return piecework_can_vibrate() != 0; }

void WebHaptics::Impact(HapticImpact impact) {
    if (!m_Active || !IsSupported()) return;
    // A refusal (no touch yet, a page in the background) is the browser's
    // to make and costs the game nothing.
    piecework_vibrate(MillisecondsOf(impact));
}

} // namespace engine
