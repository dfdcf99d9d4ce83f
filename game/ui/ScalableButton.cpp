#include "game/ui/ScalableButton.h"

#include "engine/core/GameObject.h"
#include "game/services/AudioSystem.h"

namespace game {

void ScalableButton::OnVisualStateChanged(State state, bool /*instant*/) { ApplyPressFeedback(state); }

void ScalableButton::ApplyPressFeedback(State state) {
    // A press shows only on a live button; any other state (the state is
    // cleared at once when the button is switched off) restores it.
    if (state == State::Pressed && GetGameObject().ActiveInHierarchy()) {
        GetTransform().SetLocalScale(glm::vec3(PressedScale));
        if (!m_SoundPlayed) {
            if (AudioSystem* audio = AudioSystem::Instance()) audio->PlayButtonClick();
            m_SoundPlayed = true;
        }
        return;
    }
    GetTransform().SetLocalScale(glm::vec3(1.0f));
    m_SoundPlayed = false;
}

} // namespace game
