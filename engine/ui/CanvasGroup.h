#pragma once

#include "engine/core/Component.h"

namespace engine {

class GameObject;

// Opacity and touch handling for an interface object and everything under
// it: the drawn alpha is the product of the groups above, and a group that
// does not block touches lets them through to what lies beneath. A group
// that is not interactable makes every button under it non-interactable. A
// disabled group has no effect.
class CanvasGroup final : public Component {
public:
    float Alpha() const { return m_Alpha; }
    void SetAlpha(float alpha) { m_Alpha = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha); }
    bool Interactable() const { return m_Interactable; }
    void SetInteractable(bool interactable);
    bool BlocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { m_BlocksRaycasts = blocks; }

    // Alpha as drawn: this group's times every enabled group above it.
    float EffectiveAlpha() const;

    // What the groups on an object and above it allow.
    static float AlphaAt(const GameObject& object);
    static bool InteractableAt(const GameObject& object);
    static bool BlocksRaycastsAt(const GameObject& object);

protected:
    void OnEnable() override { NotifyButtons(); }
    void OnDisable() override { NotifyButtons(); }

private:
    // Buttons below show their disabled look at once.
    void NotifyButtons();

    float m_Alpha = 1;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
};

} // namespace engine
