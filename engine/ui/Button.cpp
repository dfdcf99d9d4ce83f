/*
 * Turns pointer events into a press, a click and a look. The handlers set m_Pressed and m_Inside,
 * Evaluate derives the state from these and from interactability, and ApplyState passes a change
 * on to OnVisualStateChanged, which tints the target graphic. Enabling and disabling both clear
 * the press, so a hold does not outlast the button being hidden.
 */
#include "engine/ui/Button.h"

#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Button::SetInteractable(bool interactable) {
    if (interactable == m_Interactable) return;
    m_Interactable = interactable;
    RefreshState();
}

bool Button::IsInteractable() const { return m_Interactable && CanvasGroup::InteractableAt(GetGameObject()); }

Graphic* Button::TargetGraphic() const {
    // A chosen target is final: when it is null, the button's own graphic is not used instead.
    if (m_TargetChosen) return m_Target.Get();
    return GetGameObject().GetComponent<Graphic>();
}

void Button::SetTargetGraphic(Graphic* graphic) {
    m_Target = graphic;
    m_TargetChosen = true;
}

Button::State Button::Evaluate() const {
    if (!IsInteractable()) return State::Disabled;
    if (!m_Pressed) return State::Normal;
    return m_Inside ? State::Pressed : State::Highlighted;
}

void Button::ApplyState(bool instant) {
    const State state = Evaluate();
    // m_HasState is false after enabling, so the first state goes through even when it equals
    // m_State.
    if (m_HasState && state == m_State) return;
    m_State = state;
    m_HasState = true;
    OnVisualStateChanged(state, instant);
}

void Button::RefreshState() {
    if (!IsActiveAndEnabled()) return;
    const bool usable = IsInteractable();
    MarkUsable(usable);
    if (!usable) m_Pressed = false;
    ApplyState(!usable);
}

void Button::MarkUsable(bool usable) {
    // Only the step from unusable to usable records the frame. A refresh while already usable must
    // not move it, or a touch in that same frame would be swallowed.
    if (usable && !m_Usable) m_UsableFrame = GetGameObject().GetEngine().GetTime().FrameCount();
    m_Usable = usable;
}

bool Button::UsableBefore(uint64_t frame) {
    // Usable now without having been told when it became so (a canvas group
    // above switched off, say): nothing says it just appeared.
    if (!m_Usable) {
        m_Usable = true;
        m_UsableFrame = 0;
    }
    // Strictly earlier: usable from frame 120, a press in frame 120 is swallowed and one in 121 is
    // taken.
    return m_UsableFrame < frame;
}

void Button::OnPointerDown(const PointerEvent& /*e*/) {
    // UiInput hands a touch over in the first frame after it came down: a
    // button that appeared or became usable in this frame was not there when
    // the finger landed. Swallowed, not taken, in every such case.
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    if (!UsableBefore(GetGameObject().GetEngine().GetTime().FrameCount())) return;
    m_Pressed = true;
    m_Inside = true;
    ApplyState(false);
}

void Button::OnPointerMove(const PointerEvent& e) {
    if (!m_Pressed) return;
    m_Inside = e.Inside;
    ApplyState(false);
}

void Button::OnPointerUp(const PointerEvent& e) {
    if (!m_Pressed) return;
    m_Pressed = false;
    const bool click = e.Inside && IsInteractable() && IsActiveAndEnabled();
    ApplyState(false);
    // Raised last, with the press already cleared and the new look applied, since a handler may
    // change or hide this button.
    if (click) m_OnClick.Raise();
}

void Button::OnPointerCancel() {
    if (!m_Pressed) return;
    m_Pressed = false;
    ApplyState(false);
}

void Button::OnEnable() {
    m_Pressed = false;
    m_HasState = false;
    m_Usable = false;
    MarkUsable(IsInteractable());
    ApplyState(true);
}

void Button::OnDisable() {
    m_Pressed = false;
    m_Usable = false;
    m_State = State::Normal;
    m_HasState = false;
    // Called directly, because Evaluate could answer Disabled here and leave the graphic with that
    // tint.
    OnVisualStateChanged(State::Normal, true);
}

void Button::OnVisualStateChanged(State state, bool instant) {
    if (m_Transition != Transition::ColorTint) return;
    switch (state) {
    case State::Normal: TintTo(m_Colors.Normal, instant); break;
    case State::Highlighted: TintTo(m_Colors.Highlighted, instant); break;
    case State::Pressed: TintTo(m_Colors.Pressed, instant); break;
    case State::Disabled: TintTo(m_Colors.Disabled, instant); break;
    }
}

void Button::TintTo(const glm::vec4& tint, bool instant) {
    Graphic* graphic = TargetGraphic();
    // Stopped before the new tint is set, or the old fade would go on writing over it.
    m_TintTween.Kill();
    if (!graphic) return;
    if (instant || m_Colors.FadeDuration <= 0.0f || !GetGameObject().GetEngine().IsPlaying()) {
        graphic->SetTint(tint);
        return;
    }
    // Starting from the tint shown now lets a fade cut short turn round without a jump.
    const glm::vec4 from = graphic->Tint();
    // The tween is keyed by the button, not the graphic, so the graphic may go first; the Ref is
    // checked at each step.
    Ref<Graphic> target(graphic);
    m_TintTween = tween::Float(0.0f, 1.0f, m_Colors.FadeDuration,
                               [target, from, tint](float t) {
                                   if (Graphic* g = target.Get()) g->SetTint(glm::mix(from, tint, t));
                               },
                               this);
    m_TintTween.SetRealTime();
}

} // namespace engine
