#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/event/Subscription.h"
#include "engine/routine/Routine.h"

#include <functional>

namespace engine {
class GameObject;
class Image;
} // namespace engine

namespace game {

// The bar of the current world's passed levels with the next world's icon,
// and the badge of a finished world. Rebuilt at every level start; after a
// win it fills up to the new share and pops the badge when the world has
// just been finished.
class WorldProgress final : public engine::Component {
public:
    static constexpr float HighlightInSeconds = 0.5f;
    static constexpr float FillDelaySeconds = 0.25f;
    static constexpr float FillSeconds = 1.0f;
    static constexpr float HighlightOutSeconds = 0.75f;
    static constexpr float BadgeSeconds = 0.5f;
    static constexpr float BadgePopScale = 1.25f;
    static constexpr float BadgeHoldSeconds = 0.65f;

    // Authored parts, set before it starts.
    struct Parts {
        engine::Ref<engine::Image> NextWorld;
        engine::Ref<engine::Image> Fill;
        engine::Ref<engine::Image> Highlight;
        engine::Ref<engine::GameObject> InProgress;
        engine::Ref<engine::GameObject> Completed;
    };
    void SetParts(Parts parts);

    // (TotalLevelNumber - 1) / LevelsCount of the current world, in single precision.
    static float ProgressValue();

    void OnLevelStarted();
    // Animates the bar to the current share, then calls `callback` (may be empty).
    engine::Routine ShowProgress(std::function<void()> callback);

protected:
    void Start() override;

private:
    Parts m_Parts;
    engine::Subscription m_LevelStarted;
};

} // namespace game
