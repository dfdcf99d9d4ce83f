#pragma once

#include "engine/core/Component.h"

#include <memory>

namespace sdk {
class AttributionSdk;
}

namespace game {

// The attribution SDK's scene component: it starts the SDK when its object
// wakes. The game reports nothing to attribution.
class AttributionSdkHost final : public engine::Component {
public:
    // Set before the object wakes.
    void SetSdk(std::shared_ptr<sdk::AttributionSdk> sdk) { m_Sdk = std::move(sdk); }
    sdk::AttributionSdk* Sdk() const { return m_Sdk.get(); }

protected:
    void Awake() override;

private:
    std::shared_ptr<sdk::AttributionSdk> m_Sdk;
};

} // namespace game
