#include "game/services/RewardedAdButton.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/services/AdSystem.h"

namespace game {

void RewardedAdButton::SetLook(Look look) { m_Look = std::move(look); }

void RewardedAdButton::Start() {
    if (auto* button = GetGameObject().GetComponent<engine::Button>())
        m_Click = button->OnClick.Subscribe([this] { Click(); });
    else
        engine::Log::Warning("rewarded ad button '", GetGameObject().Name(), "' has no Button to listen to");
    // From the initial "ready" this applies the not-ready look; the icon
    // stays on beside the loading indicator until an ad is first ready.
    SetIsAdReady(false);
    if (engine::GameObject* ad = m_Look.Ad.Get()) ad->SetActive(true);
}

void RewardedAdButton::Update() {
    AdSystem* ads = AdSystem::Instance();
    SetIsAdReady(ads && ads->IsRewardedReady());
    // Asking the network is a lookup by the unit's name: rest until the ad
    // system says the answer may have turned, and ask again in this place
    // of the frame then. Without an ad system, ask every frame.
    if (!m_Readiness.Active() && ads)
        m_Readiness = ads->RewardedReadinessMayChange.Subscribe([this] { SetUpdating(true); });
    if (m_Readiness.Active()) SetUpdating(false);
}

void RewardedAdButton::SetIsAdReady(bool ready) {
    if (ready == m_IsAdReady) return;
    m_IsAdReady = ready;
    if (engine::Image* back = m_Look.Back.Get()) {
        if (m_Look.ActiveSprite.empty())
            back->SetColor(ready ? m_Look.Active : m_Look.Inactive);
        else
            back->SetSprite(ready ? m_Look.ActiveSprite : m_Look.InactiveSprite);
    }
    if (engine::GameObject* loading = m_Look.Loading.Get()) loading->SetActive(!ready);
    if (engine::GameObject* ad = m_Look.Ad.Get(); ad && m_Look.AdOnlyWhenReady) ad->SetActive(ready);
    m_ReadyChanged.Raise(ready);
}

void RewardedAdButton::Click() {
    if (!m_IsAdReady) return;
    AdSystem* ads = AdSystem::Instance();
    if (!ads) return;
    // The reward comes frames later; the button may be gone by then.
    engine::Ref<RewardedAdButton> self(this);
    ads->ShowRewarded(m_Placement, [self] {
        RewardedAdButton* button = self.Get();
        if (!button) return;
        button->OnRewarded();
        button->m_Rewarded.Raise();
    });
}

} // namespace game
