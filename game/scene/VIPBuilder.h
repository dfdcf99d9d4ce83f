#pragma once

#include "game/scene/StageLayout.h"

#include <memory>

namespace engine {
class Engine;
class Font;
class Transform;
} // namespace engine

namespace game {

class CoinsPanel;
class VIPBonusController;

// Puts the VIP into the scene being built: its body from the stage's
// authored parts (hidden, at its off-stage point, facing in), the bag in its
// hands, the walk and idle animations, the money burst, the countdown and
// tap area on a small world canvas above it, and the claim panel, closed, on
// a screen canvas of its own.
class VIPBuilder {
public:
    // Above the play screen, below the shell's settings and exit screens.
    static constexpr int CanvasSortOrder = 12;
    // World units per canvas unit of the canvas above the VIP.
    static constexpr float OverheadScale = 0.005f;
    // One walk cycle (two steps) and one breath, in seconds: a stately gait.
    static constexpr float WalkCycleSeconds = 0.8f;
    static constexpr float IdleCycleSeconds = 2.2f;

    static VIPBonusController& Build(engine::Engine& engine, const StageLayout& stage, engine::Transform& truck,
                                     CoinsPanel& coins, std::shared_ptr<const engine::Font> font);
};

} // namespace game
