/*
 * Connects the claim panel's buttons to the VIP. The close button just deactivates the panel,
 * while the claim button first runs its ad and raises Rewarded, which leads through ApplyBonus to
 * the controller's Claim. The panel holds no amount of its own but asks the controller on each
 * opening.
 */
#include "game/bonuses/VIPBonusUI.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/bonuses/VIPBonusController.h"
#include "game/economy/LongExtensions.h"
#include "game/services/RewardedAdButton.h"

namespace game {

void VIPBonusUI::SetParts(Parts parts) { m_Parts = std::move(parts); }

void VIPBonusUI::Start() {
    if (engine::Button* close = m_Parts.Close.Get()) m_CloseClick = close->OnClick.Subscribe([this] { Close(); });
    if (RewardedAdButton* claim = m_Parts.Claim.Get())
        m_Rewarded = claim->Rewarded.Subscribe([this] { ApplyBonus(); });
}

void VIPBonusUI::OnEnable() {
    const VIPBonusController* vip = VIPBonusController::Instance();
    engine::Text* reward = m_Parts.Reward.Get();
    // This read may be the one that draws the visit's amount; reopening the panel in the same
    // visit shows the same number.
    if (vip && reward) reward->SetText(LongExtensions::FormatNumber(vip->Reward()) + " <sprite=0>");
}

bool VIPBonusUI::IsAdReady() const {
    const RewardedAdButton* claim = m_Parts.Claim.Get();
    return claim && claim->IsAdReady();
}

void VIPBonusUI::SetIsAdReady(bool ready) {
    if (RewardedAdButton* claim = m_Parts.Claim.Get()) claim->SetIsAdReady(ready);
}

void VIPBonusUI::Claim() {
    if (RewardedAdButton* claim = m_Parts.Claim.Get()) claim->Click();
}

void VIPBonusUI::ApplyBonus() {
    if (VIPBonusController* vip = VIPBonusController::Instance()) vip->Claim();
    Close();
}

void VIPBonusUI::Close() { GetGameObject().SetActive(false); }

} // namespace game
