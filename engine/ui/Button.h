#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/event/Event.h"
#include "engine/tween/Tween.h"
#include "engine/ui/PointerTarget.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace engine {

class Graphic;

// A tappable interface object. OnClick fires on a release over the button
// after a press that began on it while it was shown and could be used: a
// press whose touch came down before the button appeared or became usable
// (it opened in that very frame, under a finger meant for what was there
// before) is swallowed, never a click. Its look follows its state: Normal,
// Pressed (held with the pointer over it), Highlighted (held, but the
// pointer has slid off: releasing there will not click), Disabled (not
// interactable, itself or through a canvas group above). A subclass decides
// its own look by overriding OnVisualStateChanged; the base tints its target
// graphic, which SetTransition(None) switches off.
class Button : public Component, public PointerTarget {
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };
    enum class Transition { None, ColorTint };
    struct ColorBlock {
        glm::vec4 Normal{1.0f};
        glm::vec4 Highlighted{0.96f, 0.96f, 0.96f, 1.0f};
        glm::vec4 Pressed{0.78f, 0.78f, 0.78f, 1.0f};
        glm::vec4 Disabled{0.78f, 0.78f, 0.78f, 0.5f};
        float FadeDuration = 0.1f; // seconds, real time
    };

    Event<> OnClick{m_OnClick};

    bool Interactable() const { return m_Interactable; }
    void SetInteractable(bool interactable);
    // Its own flag and every canvas group above allow it.
    bool IsInteractable() const;
    State CurrentState() const { return m_State; }
    bool IsPressed() const { return m_Pressed; }

    Transition GetTransition() const { return m_Transition; }
    void SetTransition(Transition transition) { m_Transition = transition; }
    const ColorBlock& Colors() const { return m_Colors; }
    void SetColors(const ColorBlock& colors) { m_Colors = colors; }
    // The graphic the tint goes to; by default the one on the button's object.
    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);

    // Re-reads whether it may be used; canvas groups call it when they change.
    // Becoming non-interactable drops a press and shows Disabled at once.
    void RefreshState();

    bool HandlesPress() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerMove(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerCancel() override;

protected:
    // Called when the state changes; `instant` asks for no animation.
    virtual void OnVisualStateChanged(State state, bool instant);
    void OnEnable() override;
    void OnDisable() override;

private:
    Signal<> m_OnClick;

    State Evaluate() const;
    void ApplyState(bool instant);
    void TintTo(const glm::vec4& tint, bool instant);

    // Whether it could be used when last told (shown, interactable), and
    // the frame from which it could: a touch handed over in that frame came
    // down before the button was there.
    void MarkUsable(bool usable);
    // Usable from a frame before `frame` (the press's); call only while usable.
    bool UsableBefore(uint64_t frame);

    bool m_Interactable = true;
    bool m_Usable = false;
    uint64_t m_UsableFrame = 0;
    bool m_Pressed = false;
    bool m_Inside = false;
    bool m_HasState = false;
    State m_State = State::Normal;
    Transition m_Transition = Transition::ColorTint;
    ColorBlock m_Colors;
    Ref<Graphic> m_Target;
    bool m_TargetChosen = false;
    Tween m_TintTween;
};

} // namespace engine
