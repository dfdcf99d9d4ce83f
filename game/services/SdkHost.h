#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <memory>

namespace game {

// An SDK's scene component: it starts the SDK by `StartSdk`, the SDK's own
// call, when its object wakes (the SDK's own settings go with it), and is
// where the game's services find the SDK.
template <class TSdk, void (TSdk::*StartSdk)()> class SdkHost final : public engine::Component {
public:
    // Set before the object wakes.
    void SetSdk(std::shared_ptr<TSdk> sdk) { m_Sdk = std::move(sdk); }
    TSdk* Sdk() const { return m_Sdk.get(); }

protected:
    void Awake() override {
        if (!m_Sdk) {
            engine::Log::Error("the SDK component '", GetGameObject().Name(), "' has no SDK to start");
            return;
        }
        (m_Sdk.get()->*StartSdk)();
    }

private:
    std::shared_ptr<TSdk> m_Sdk;
};

} // namespace game
