#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine {

float CanvasGroup::EffectiveAlpha() const {
    float alpha = m_Alpha;
    for (const Transform* t = GetTransform().Parent(); t; t = t->Parent())
        if (const CanvasGroup* group = t->GetGameObject().GetComponent<CanvasGroup>()) alpha *= group->m_Alpha;
    return alpha;
}

} // namespace engine
