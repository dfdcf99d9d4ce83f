#pragma once

#include "engine/core/Component.h"

namespace engine {

// Opacity and touch handling for an interface object and everything under
// it: the drawn alpha is the product of the groups above, and a group that
// does not block touches lets them through to what lies beneath.
class CanvasGroup final : public Component {
public:
    float Alpha() const { return m_Alpha; }
    void SetAlpha(float alpha) { m_Alpha = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha); }
    bool Interactable() const { return m_Interactable; }
    void SetInteractable(bool interactable) { m_Interactable = interactable; }
    bool BlocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { m_BlocksRaycasts = blocks; }

    // Alpha as drawn: this group's times every group above it.
    float EffectiveAlpha() const;

private:
    float m_Alpha = 1;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
};

} // namespace engine
