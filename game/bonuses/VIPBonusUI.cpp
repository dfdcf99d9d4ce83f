#include "game/bonuses/VIPBonusUI.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/bonuses/VIPBonusController.h"
#include "game/economy/LongExtensions.h"
#include "game/services/AdSystem.h"

#include <string>

namespace game {

void VIPBonusUI::SetParts(const Parts& parts) {
    m_Reward = parts.Reward;
    m_Close = parts.Close;
    m_Claim = parts.Claim;
    m_Loading = parts.Loading;
    m_Ad = parts.Ad;
}

void VIPBonusUI::Start() {
    if (engine::Button* close = m_Close.Get()) m_CloseClick = close->OnClick.Subscribe([this] { Close(); });
    if (engine::Button* claim = m_Claim.Get()) m_ClaimClick = claim->OnClick.Subscribe([this] { Claim(); });
    // From the initial "ready" this applies the not-ready look; the ad icon
    // stays on beside the loading indicator until an ad is first ready.
    SetIsAdReady(false);
    if (engine::GameObject* ad = m_Ad.Get()) ad->SetActive(true);
}

void VIPBonusUI::OnEnable() {
    const VIPBonusController* vip = VIPBonusController::Instance();
    engine::Text* reward = m_Reward.Get();
    if (vip && reward) reward->SetText(LongExtensions::FormatNumber(vip->Reward()) + " <sprite=0>");
}

void VIPBonusUI::Update() {
    const AdSystem* ads = AdSystem::Instance();
    SetIsAdReady(ads && ads->IsRewardedReady());
}

void VIPBonusUI::SetIsAdReady(bool ready) {
    if (ready == m_IsAdReady) return;
    m_IsAdReady = ready;
    if (engine::GameObject* loading = m_Loading.Get()) loading->SetActive(!ready);
    if (engine::GameObject* ad = m_Ad.Get()) ad->SetActive(ready);
}

void VIPBonusUI::Claim() {
    if (!m_IsAdReady) return;
    AdSystem* ads = AdSystem::Instance();
    if (!ads) return;
    // The reward comes frames later; the panel may be gone by then.
    engine::Ref<VIPBonusUI> self(this);
    ads->ShowRewarded(std::string(Placement), [self] {
        if (VIPBonusUI* panel = self.Get()) panel->ApplyBonus();
    });
}

void VIPBonusUI::ApplyBonus() {
    if (VIPBonusController* vip = VIPBonusController::Instance()) vip->Claim();
    Close();
}

void VIPBonusUI::Close() { GetGameObject().SetActive(false); }

} // namespace game
