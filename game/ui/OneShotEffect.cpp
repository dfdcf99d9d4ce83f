/*
 * Keeps a flag for whether something was started and polls the child particle systems each frame
 * until none plays or holds a particle.
 */
#include "game/ui/OneShotEffect.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

namespace game {

void OneShotEffect::OnEnable() {
    m_Played = false;
    for (engine::ParticleSystem* system : GetGameObject().GetComponentsInChildren<engine::ParticleSystem>()) {
        system->Play(false);
        m_Played = true;
    }
}

bool OneShotEffect::Finished() const {
    for (engine::ParticleSystem* system : GetGameObject().GetComponentsInChildren<engine::ParticleSystem>())
        if (system->IsPlaying() || system->ParticleCount() > 0) return false;
    return true;
}

void OneShotEffect::Update() {
    // With no system to play, the flag stays false and the object stays on.
    if (m_Played && Finished()) GetGameObject().SetActive(false);
}

} // namespace game
