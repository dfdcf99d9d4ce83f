#pragma once

#include "engine/core/Component.h"

#include <memory>

namespace sdk {
class AnalyticsSdk;
}

namespace game {

// The analytics SDK's scene component: it starts the SDK when its object
// wakes (the SDK's own settings go with it) and is where AnalyticSystem
// finds the SDK and its ready notification.
class AnalyticsSdkHost final : public engine::Component {
public:
    // Set before the object wakes.
    void SetSdk(std::shared_ptr<sdk::AnalyticsSdk> sdk) { m_Sdk = std::move(sdk); }
    sdk::AnalyticsSdk* Sdk() const { return m_Sdk.get(); }

protected:
    void Awake() override;

private:
    std::shared_ptr<sdk::AnalyticsSdk> m_Sdk;
};

} // namespace game
