#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Animator.h"
#include "engine/ui/CanvasGroup.h"

namespace game {

// Opens and closes a panel the way its animator's bool "Show" says: it fades
// in while growing from 0.85 to full size, and back out. Only a fully open
// panel takes touches; a closed one is hidden and lets them through. Real
// time, so a slowed game does not slow the interface.
class PanelShowAnimation final : public engine::Component {
public:
    static constexpr float Duration = 0.2f; // seconds either way
    static constexpr float ClosedScale = 0.85f;

    void SetAnimator(engine::Animator* animator) { m_Animator = animator; }
    void SetGroup(engine::CanvasGroup* group) { m_Group = group; }

    // 0 closed, 1 open, in between while it moves.
    float Progress() const { return m_Progress; }
    bool IsOpen() const { return m_Progress >= 1.0f; }

protected:
    void Start() override { Apply(); }
    void Update() override;

private:
    void Apply();

    engine::Ref<engine::Animator> m_Animator;
    engine::Ref<engine::CanvasGroup> m_Group;
    float m_Progress = 0.0f;
};

} // namespace game
