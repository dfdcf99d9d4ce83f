#pragma once

#include "engine/core/Ref.h"
#include "game/services/RewardedAdButton.h"

#include <cstdint>

namespace engine {
class Text;
}

namespace game {

class CoinsPanel;

// The win screen's offer of three times the reward for a rewarded ad. Its
// owner hands it the amount already tripled; the button only shows it and,
// once the ad has paid out, credits it through the coins panel.
class CollectX3Button final : public RewardedAdButton {
public:
    void SetRewardText(engine::Text* rewardText) { m_RewardText = rewardText; }
    void Init(CoinsPanel* coins);
    void UpdateView(uint64_t reward);

    uint64_t Reward() const { return m_Reward; }

protected:
    void OnRewarded() override;

private:
    engine::Ref<engine::Text> m_RewardText;
    uint64_t m_Reward = 0;
    engine::Ref<CoinsPanel> m_Coins;
};

} // namespace game
