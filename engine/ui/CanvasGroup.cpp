/*
 * Works out the fade, interactability and touch blocking in force at an object by walking up its
 * Transform parents through the enabled groups at each query, and has the buttons below refresh
 * when interactability may have changed.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

namespace engine {

namespace {
// Null stands for both no group and a disabled one, so the walks below need a single test.
const CanvasGroup* EnabledGroup(const GameObject& object) {
    const CanvasGroup* group = object.GetComponent<CanvasGroup>();
    return group && group->Enabled() ? group : nullptr;
}
} // namespace

void CanvasGroup::SetInteractable(bool interactable) {
    if (interactable == m_Interactable) return;
    // Stored before notifying, so a button that asks InteractableAt while refreshing gets the new
    // answer.
    m_Interactable = interactable;
    NotifyButtons();
}

// Starts from this group's own alpha without testing Enabled, unlike AlphaAt; 0.5 under an enabled
// parent at 0.5 gives 0.25.
float CanvasGroup::EffectiveAlpha() const {
    float alpha = m_Alpha;
    for (const Transform* t = GetTransform().Parent(); t; t = t->Parent())
        if (const CanvasGroup* group = EnabledGroup(t->GetGameObject())) alpha *= group->m_Alpha;
    return alpha;
}

float CanvasGroup::AlphaAt(const GameObject& object) {
    float alpha = 1;
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
        if (const CanvasGroup* group = EnabledGroup(t->GetGameObject())) alpha *= group->m_Alpha;
    return alpha;
}

bool CanvasGroup::InteractableAt(const GameObject& object) {
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
        if (const CanvasGroup* group = EnabledGroup(t->GetGameObject()); group && !group->m_Interactable) return false;
    return true;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject& object) {
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
        if (const CanvasGroup* group = EnabledGroup(t->GetGameObject()); group && !group->m_BlocksRaycasts) return false;
    return true;
}

void CanvasGroup::NotifyButtons() {
    for (Button* button : GetGameObject().GetComponentsInChildren<Button>(true)) button->RefreshState();
}

} // namespace engine
