#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/event/Subscription.h"

#include <string_view>

namespace engine {
class Button;
class GameObject;
class Text;
} // namespace engine

namespace game {

// The VIP's claim panel: shows the bag's value with the coin, and claims it
// through a rewarded ad. Starts closed; only a tap on the VIP opens it.
class VIPBonusUI final : public engine::Component {
public:
    static constexpr std::string_view Placement = "vip_bonus";

    // The authored parts; set before the panel first opens.
    struct Parts {
        engine::Text* Reward = nullptr;
        engine::Button* Close = nullptr;
        engine::Button* Claim = nullptr;
        engine::GameObject* Loading = nullptr; // shown while no ad is ready
        engine::GameObject* Ad = nullptr;      // the ad icon on the claim button
    };
    void SetParts(const Parts& parts);

    bool IsAdReady() const { return m_IsAdReady; }
    // Changes the look, only when the readiness changes.
    void SetIsAdReady(bool ready);

    // The claim button: a rewarded ad, and the bag once it paid out.
    void Claim();
    // The ad paid out.
    void ApplyBonus();
    void Close();

protected:
    void Start() override;
    void OnEnable() override;
    void Update() override;

private:
    engine::Ref<engine::Text> m_Reward;
    engine::Ref<engine::Button> m_Close;
    engine::Ref<engine::Button> m_Claim;
    engine::Ref<engine::GameObject> m_Loading;
    engine::Ref<engine::GameObject> m_Ad;
    bool m_IsAdReady = true;
    engine::Subscription m_CloseClick;
    engine::Subscription m_ClaimClick;
};

} // namespace game
