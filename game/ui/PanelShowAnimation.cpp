/*
 * Moves one progress value linearly toward the animator's bool and derives scale, alpha and touch
 * handling from it.
 */
#include "game/ui/PanelShowAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace game {

namespace {
const int ShowID = engine::Animator::StringToHash("Show");
}

void PanelShowAnimation::Update() {
    const engine::Animator* animator = m_Animator.Get();
    const float target = animator && animator->GetBool(ShowID) ? 1.0f : 0.0f;
    // An exact comparison is enough, since the clamping below lands on exactly 0 or 1.
    if (m_Progress == target) return;
    const float step = engine::Time::Current().UnscaledDeltaTime() / Duration;
    m_Progress = target > m_Progress ? std::min(target, m_Progress + step) : std::max(target, m_Progress - step);
    Apply();
}

void PanelShowAnimation::Apply() {
    // The same easing out as every tween of the game.
    const float eased = 1.0f - (1.0f - m_Progress) * (1.0f - m_Progress);
    // At progress 0.5, eased is 0.75 and the scale 0.85 + 0.15 * 0.75 = 0.9625.
    GetTransform().SetLocalScale(glm::vec3(ClosedScale + (1.0f - ClosedScale) * eased));
    if (engine::CanvasGroup* group = m_Group.Get()) {
        group->SetAlpha(eased);
        group->SetBlocksRaycasts(m_Progress > 0.0f);
        group->SetInteractable(m_Progress >= 1.0f);
    }
}

} // namespace game
