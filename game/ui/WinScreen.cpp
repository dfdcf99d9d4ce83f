/*
 * Runs the end of a won level, from the reward panel to the start of the next level. The
 * controller's LevelPassed event leads to Show, which draws the reward through UpdateView and
 * counts the label up to it. The close button goes through Next, which pays the reward, while the
 * tripling button's Rewarded event goes straight to Close. Close hides the panel and hands
 * AfterProgress to the world bar as its callback, so the follow-up and the next level wait for
 * that animation.
 */
#include "game/ui/WinScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameController.h"
#include "game/core/WorldsController.h"
#include "game/economy/LongExtensions.h"
#include "game/economy/UpgradeSystem.h"
#include "game/services/AdSystem.h"
#include "game/services/AudioSystem.h"
#include "game/services/RateUsScreen.h"
#include "game/ui/CoinsPanel.h"
#include "game/ui/CollectX3Button.h"
#include "game/ui/MapPanel.h"
#include "game/ui/MapScreen.h"
#include "game/ui/WorldProgress.h"

#include <algorithm>
#include <cstdint>

namespace game {

// Start subscribes to the buttons found in these parts, so parts replaced later would not be
// listened to.
void WinScreen::SetParts(Parts parts) { m_Parts = std::move(parts); }

void WinScreen::Start() {
    if (engine::Button* close = m_Parts.Close.Get())
        m_Subscriptions.push_back(close->OnClick.Subscribe([this] { Next(); }));
    if (GameController* controller = GameController::Instance())
        m_Subscriptions.push_back(controller->LevelPassed.Subscribe([this] { Show(); }));
    if (CollectX3Button* x3 = m_Parts.CollectX3.Get()) {
        x3->Init(m_Parts.CoinPanel.Get());
        m_Subscriptions.push_back(x3->Rewarded.Subscribe([this] { Close(); }));
    }
    if (engine::GameObject* content = m_Parts.Content.Get()) content->SetActive(false);
    // The shade object stays active, so it has to be both transparent and deaf to clicks, or it
    // would cover the play screen.
    if (engine::Image* shade = m_Parts.Shade.Get()) {
        shade->SetColor({0.0f, 0.0f, 0.0f, 0.0f});
        shade->SetRaycastTarget(false);
    }
}

void WinScreen::Show() {
    // This comes first because it draws m_LastReward, which the count below captures.
    UpdateView();
    if (engine::GameObject* content = m_Parts.Content.Get()) content->SetActive(true);
    if (engine::Image* shade = m_Parts.Shade.Get()) {
        shade->SetRaycastTarget(true);
        shade->SetColor({0.0f, 0.0f, 0.0f, ShadeAlpha});
    }
    if (engine::GameObject* confetti = m_Parts.Confetti.Get()) confetti->SetActive(true);
    if (AudioSystem* audio = AudioSystem::Instance()) audio->PlayWin();
    m_CountUp.Kill(false);
    if (engine::Text* money = m_Parts.Money.Get()) {
        ShowMoney(0);
        // The tween counts in signed 64 bits, so its end is capped at INT64_MAX. The captured
        // reward then writes the exact amount on completion, even above that cap.
        const uint64_t reward = m_LastReward;
        m_CountUp = engine::tween::Int64(
                        0, static_cast<int64_t>(std::min<uint64_t>(reward, INT64_MAX)), CountUpSeconds,
                        [this](int64_t value) { ShowMoney(static_cast<uint64_t>(value)); }, money)
                        .OnComplete([this, reward] { ShowMoney(reward); });
        m_CountUp.SetRealTime();
    }
}

void WinScreen::ShowMoney(uint64_t amount) {
    if (engine::Text* money = m_Parts.Money.Get()) money->SetText(LongExtensions::FormatNumber(amount) + " <sprite=0>");
}

uint64_t WinScreen::RewardFor(uint64_t base, float factor) {
    // For example, base 101 and factor 1.1 give about 111.1, so 111. Bases above 16,777,216 may
    // already be rounded by the conversion to float.
    return static_cast<uint64_t>(factor * static_cast<float>(base));
}

void WinScreen::UpdateView() {
    UpgradeSystem* upgrades = UpgradeSystem::Instance();
    const uint64_t base = upgrades ? upgrades->MostExpensiveUpgradeLastBought() : UpgradeSystem::DefaultMostExpensiveUpgrade;
    const float factor = engine::Random::Current().Range(MinRewardFactor, MaxRewardFactor);
    m_LastReward = RewardFor(base, factor);
    ShowMoney(m_LastReward);
    if (CollectX3Button* x3 = m_Parts.CollectX3.Get()) x3->UpdateView(3 * m_LastReward);
}

void WinScreen::Next() {
    // The plain reward is added only here, so the Rewarded path does not pay it as well.
    if (CoinsPanel* coins = m_Parts.CoinPanel.Get()) coins->AddCoins(m_LastReward);
    Close();
}

void WinScreen::Close() {
    // Clicks pass through from here on, though the shade stays dark until AfterProgress fades it.
    if (engine::Image* shade = m_Parts.Shade.Get()) shade->SetRaycastTarget(false);
    if (engine::GameObject* content = m_Parts.Content.Get()) content->SetActive(false);
    if (WorldProgress* progress = m_Parts.Progress.Get())
        StartRoutine(progress->ShowProgress([this] { AfterProgress(); }));
    else AfterProgress();
}

void WinScreen::AfterProgress() {
    if (engine::Image* shade = m_Parts.Shade.Get())
        engine::tween::Fade(*shade, shade->Alpha(), 0.0f, ShadeFadeSeconds, [shade](float a) { shade->SetAlpha(a); });
    WorldsController* worlds = WorldsController::Instance();
    RateUsScreen* rateUs = m_Parts.RateUs.Get() ? m_Parts.RateUs.Get() : RateUsScreen::Instance();
    // The order is a priority: an unlockable world takes the turn even when neither map part is
    // set, and an interstitial is tried only when the rate-us screen is absent or declines.
    if (worlds && worlds->CanUnlockNextWorld()) {
        if (MapScreen* map = m_Parts.Map.Get()) map->ShowChangeWorld();
        if (MapPanel* button = m_Parts.MapButton.Get()) button->ShowChangeWorld();
    } else if (rateUs && rateUs->CanShow()) {
        rateUs->Show();
    } else if (AdSystem* ads = AdSystem::Instance()) {
        ads->ShowInterstitial(InterstitialPlacement);
    }
    // A world changed while the screen was up has started its own level,
    // crew and all; starting another over it would leave that crew behind.
    if (GameController* controller = GameController::Instance(); controller && !controller->LevelInProgress())
        controller->PlayLevel();
}

} // namespace game
