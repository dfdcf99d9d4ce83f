#pragma once

#include "engine/event/Event.h"
#include "game/base/Singleton.h"

#include <memory>

namespace sdk {
class SocialSdk;
}

namespace game {

// Starts the social-network SDK and tells it each time the app becomes
// active (at start-up and on every return from the background). Initialized
// is raised once a run, when the SDK first finished starting.
class FacebookManager final : public Singleton<FacebookManager> {
public:
    // Authored on the scene object, before it wakes.
    void SetSdk(std::shared_ptr<sdk::SocialSdk> sdk) { m_Sdk = std::move(sdk); }
    sdk::SocialSdk* Sdk() const { return m_Sdk.get(); }

    void Activate();

    engine::Event<> Initialized{m_Initialized};

    void OnApplicationPause(bool paused) override;

protected:
    void OnAwake() override;

private:
    engine::Signal<> m_Initialized;

    std::shared_ptr<sdk::SocialSdk> m_Sdk;
    bool m_InitializedRaised = false;
};

} // namespace game
