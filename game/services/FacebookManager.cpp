#include "game/services/FacebookManager.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "sdk/social/SocialSdk.h"

namespace game {

void FacebookManager::OnAwake() {
    if (!m_Sdk) engine::Log::Error("FacebookManager has no social SDK; app activations go unreported");
    Activate();
}

void FacebookManager::OnApplicationPause(bool paused) {
    if (!paused) Activate();
}

void FacebookManager::Activate() {
    if (!m_Sdk) return;
    if (m_Sdk->IsInitialized()) {
        m_Sdk->ActivateApp();
        return;
    }
    // The answer comes on a later frame; this service may be gone by then.
    engine::Ref<FacebookManager> self(this);
    m_Sdk->Initialize([self] {
        FacebookManager* manager = self.Get();
        if (!manager || !manager->m_Sdk) return;
        manager->m_Sdk->ActivateApp();
        // A return from the background before the first start finished
        // asks to start again; only the first answer is news.
        if (manager->m_InitializedRaised) return;
        manager->m_InitializedRaised = true;
        manager->m_Initialized.Raise();
    });
}

} // namespace game
