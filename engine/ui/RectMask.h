#pragma once

#include "engine/core/Component.h"

namespace engine {

// Clips what lies under it to its own rect, for drawing (overlay canvases
// get a scissor rect) and for touches: a scroll list's rows outside its
// viewport can be neither seen nor tapped.
class RectMask final : public Component {};

} // namespace engine
