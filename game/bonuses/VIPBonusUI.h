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

class RewardedAdButton;

// The VIP's claim panel: shows the bag's value with the coin, and claims it
// through a rewarded ad (the RewardedAdButton on the claim button, under
// Placement). Starts closed; only a tap on the VIP opens it.
class VIPBonusUI final : public engine::Component {
public:
    static constexpr std::string_view Placement = "vip_bonus";

    // The authored parts; set before the panel first opens.
    struct Parts {
        engine::Ref<engine::Text> Reward;
        engine::Ref<engine::Button> Close;
        engine::Ref<RewardedAdButton> Claim;
    };
    void SetParts(Parts parts);

    bool IsAdReady() const;
    void SetIsAdReady(bool ready);

    // The claim button: a rewarded ad, and the bag once it paid out.
    void Claim();
    // The ad paid out.
    void ApplyBonus();
    void Close();

protected:
    void Start() override;
    void OnEnable() override;

private:
    Parts m_Parts;
    engine::Subscription m_CloseClick;
    engine::Subscription m_Rewarded;
};

} // namespace game
