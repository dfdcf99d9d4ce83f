/*
 * Keeps the amount last given to UpdateView, so that the figure on the label is also the one paid
 * through the coins panel when the ad's reward arrives.
 */
#include "game/ui/CollectX3Button.h"

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/economy/LongExtensions.h"
#include "game/ui/CoinsPanel.h"

namespace game {

void CollectX3Button::Init(CoinsPanel* coins) { m_Coins = coins; }

void CollectX3Button::UpdateView(uint64_t reward) {
    m_Reward = reward;
    if (engine::Text* text = m_RewardText.Get()) text->SetText(LongExtensions::FormatNumber(reward));
}

// Pays whatever UpdateView stored last, or zero if it was never called.
void CollectX3Button::OnRewarded() {
    if (CoinsPanel* coins = m_Coins.Get()) coins->AddCoins(m_Reward);
    else engine::Log::Warning("tripled reward of ", m_Reward, " coins watched with no coins panel to credit it");
}

} // namespace game
