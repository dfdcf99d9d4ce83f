/*
 * Runs one button that buys steps on an upgrade track, with coins or, for a short offer, by a
 * rewarded ad. Start subscribes to coin, level, world, click, ad and upgrade events; many of them
 * end in UpdateView, which works out afresh whether a step can be bought and restyles or relabels
 * the button only when something changed. Upgrade tries the paid step and shakes the button on
 * refusal, while OnUpgradeInRowChanged opens the free offer and OnAdRewarded, OnWorldChanged or a
 * timer closes it.
 */
#include "game/ui/UpgradeButton.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameController.h"
#include "game/core/WorldsController.h"
#include "game/economy/CoinsSystem.h"
#include "game/economy/LongExtensions.h"
#include "game/economy/UpgradeSystem.h"
#include "game/services/RewardedAdButton.h"

namespace game {

void UpgradeButton::SetParts(Parts parts) { m_Parts = std::move(parts); }

const char* UpgradeButton::PlacementOf(Type type) {
    switch (type) {
    case Type::Speed: return "upgrade_speed";
    case Type::Workers: return "upgrade_workers";
    case Type::Strength: return "upgrade_strength";
    }
    return "upgrade_speed";
}

engine::RectTransform& UpgradeButton::Rect() {
    if (!m_Rect.Get()) m_Rect = &engine::RectTransform::Of(GetGameObject());
    return *m_Rect;
}

void UpgradeButton::Start() {
    // Authoring and baking build the tree without running it.
    if (!GetGameObject().GetEngine().IsPlaying()) return;
    if (CoinsSystem* coins = CoinsSystem::Instance())
        m_Subscriptions.push_back(coins->CoinsCountChanged.Subscribe([this](uint64_t) { UpdateView(); }));
    if (GameController* controller = GameController::Instance()) {
        m_Subscriptions.push_back(controller->LevelStarted.Subscribe([this] { Activate(true); }));
        m_Subscriptions.push_back(controller->LevelPassed.Subscribe([this] { Activate(false); }));
    }
    if (WorldsController* worlds = WorldsController::Instance())
        m_Subscriptions.push_back(worlds->WorldChanged.Subscribe([this] { OnWorldChanged(); }));
    UpdateView();
    m_Subscriptions.push_back(OnClick.Subscribe([this] { Upgrade(); }));
    if (RewardedAdButton* ad = m_Parts.AdIcon.Get()) {
        m_Subscriptions.push_back(ad->Rewarded.Subscribe([this] { OnAdRewarded(); }));
        ad->ChangePlacement(PlacementOf(m_Parts.Track));
    }
    // The rest height, which Activate scales; it has to be read before any slide moves the button.
    m_StartY = Rect().AnchoredPosition().y;
    if (UpgradeSystem* upgrades = UpgradeSystem::Instance()) {
        auto inRow = [this](int32_t count) { OnUpgradeInRowChanged(count); };
        auto view = [this] { UpdateView(); };
        m_Subscriptions.push_back(upgrades->Upgraded(m_Parts.Track).Subscribe(view));
        m_Subscriptions.push_back(upgrades->UpgradeInRowChanged(m_Parts.Track).Subscribe(inRow));
    }
}

bool UpgradeButton::TrackMax() const {
    UpgradeSystem* u = UpgradeSystem::Instance();
    // No UpgradeSystem reads as a finished track. This is what blocks buying then, since
    // TrackPrice's 0 would be covered by any balance.
    return !u || u->IsMax(m_Parts.Track);
}

uint64_t UpgradeButton::TrackPrice() const {
    UpgradeSystem* u = UpgradeSystem::Instance();
    return u ? u->Price(m_Parts.Track) : 0;
}

int UpgradeButton::TrackLevel() const {
    UpgradeSystem* u = UpgradeSystem::Instance();
    return u ? u->Level(m_Parts.Track) : 0;
}

bool UpgradeButton::TryUpgrade(bool free) const {
    UpgradeSystem* u = UpgradeSystem::Instance();
    return u && u->TryUpgrade(m_Parts.Track, free);
}

void UpgradeButton::UpdateView() {
    const bool max = TrackMax();
    const uint64_t price = TrackPrice();
    const int level = TrackLevel();
    const CoinsSystem* coins = CoinsSystem::Instance();
    // A balance equal to the price is enough; without a CoinsSystem nothing is covered.
    const bool covered = coins && price <= coins->Coins();

    if (engine::GameObject* dollar = m_Parts.DollarIcon.Get()) dollar->SetActive(!m_FreeUpgradeActive);
    if (RewardedAdButton* ad = m_Parts.AdIcon.Get()) ad->GetGameObject().SetActive(m_FreeUpgradeActive);

    // The free offer counts as buyable whatever the balance, even on a track at its top.
    const bool canUpgrade = m_FreeUpgradeActive || (covered && !max);
    if (canUpgrade != m_LastCanUpgrade) {
        if (engine::GameObject* mark = m_Parts.CanUpgrade.Get()) mark->SetActive(canUpgrade);
        if (engine::Image* back = m_Parts.Back.Get()) {
            const std::string& sprite = canUpgrade ? m_Parts.CanUpgradeBack : m_Parts.CantUpgradeBack;
            // An empty name leaves the picture as it is, and an unset tint below leaves the
            // colour.
            if (!sprite.empty()) {
                if (m_Parts.Atlas) back->SetSprite(m_Parts.Atlas, sprite);
                else back->SetSprite(sprite);
            }
            if (const auto& tint = canUpgrade ? m_Parts.CanUpgradeTint : m_Parts.CantUpgradeTint) back->SetColor(*tint);
        }
        if (engine::Text* text = m_Parts.Price.Get())
            text->SetStyle(canUpgrade ? m_Parts.CanUpgradePriceMat : m_Parts.CantUpgradePriceMat);
        engine::tween::Scale(GetTransform(), canUpgrade ? 1.0f : CantUpgradeScale, LookSeconds);
        m_LastCanUpgrade = canUpgrade;
    }

    // Every balance change lands here; the labels change far less often.
    const Shown shown{max, price, level, m_FreeUpgradeActive};
    if (m_Shown == shown) return;
    m_Shown = shown;
    if (engine::Text* text = m_Parts.Level.Get())
        text->SetText(max ? std::string("lv.MAX") : "lv." + std::to_string(level));
    if (engine::Text* text = m_Parts.Price.Get()) {
        if (m_FreeUpgradeActive) text->SetText("FREE");
        else text->SetText(max ? std::string("MAX") : LongExtensions::FormatNumber(price));
    }
}

void UpgradeButton::Upgrade() {
    // The labels are not refreshed here; the events subscribed in Start do that.
    if (TryUpgrade(false)) {
        if (engine::ParticleSystem* fx = m_Parts.UpgradeFX.Get()) fx->Play(true);
        return;
    }
    Shake();
}

void UpgradeButton::Shake() {
    // The canvas draws a rect where its anchored position puts it, so that
    // is what shakes; a shake over a shake starts again from the rest place.
    engine::RectTransform& rect = Rect();
    if (m_Shake.IsRunning()) {
        m_Shake.Kill();
        // Only x is put back: Activate may be sliding y at the same moment.
        rect.SetAnchoredPosition({m_ShakeFromX, rect.AnchoredPosition().y});
    }
    m_ShakeFromX = rect.AnchoredPosition().x;
    m_Shake = engine::tween::AnchorShake(rect, ShakeSeconds, ShakeStrength, 50, 0.0f, true);
}

void UpgradeButton::OnAdRewarded() {
    // Cleared before the step, so a view refresh raised by the upgrade itself already shows the
    // price.
    m_FreeUpgradeActive = false;
    TryUpgrade(true);
    // A refused free step (the track at its top) raises no upgrade event,
    // so the view would keep reading "FREE".
    UpdateView();
}

void UpgradeButton::OnUpgradeInRowChanged(int32_t count) {
    // An offer needs at least two steps in a row, a next price above the balance and an elapsed
    // cooldown. With 100 coins, a price of 100 gives no offer and 101 does.
    if (count < 2) return;
    const CoinsSystem* coins = CoinsSystem::Instance();
    if (!coins || TrackPrice() <= coins->Coins()) return;
    const double now = GetGameObject().GetEngine().GetTime().Now();
    if (now < static_cast<double>(m_NextFreeUpgradeTime)) return;
    m_FreeUpgradeActive = true;
    UpdateView();
    // Counted from the start of the offer, not its end. A cooldown shorter than FreeOfferSeconds
    // could let the timer of one offer cut the next one short.
    m_NextFreeUpgradeTime = static_cast<float>(now) + FreeOfferCooldown;
    // Not cancelled when the offer ends sooner: then it only refreshes.
    engine::tween::DelayReal(
        FreeOfferSeconds,
        [this] {
            m_FreeUpgradeActive = false;
            UpdateView();
        },
        this);
}

void UpgradeButton::OnWorldChanged() {
    // Ends the offer but leaves its cooldown as it was.
    m_FreeUpgradeActive = false;
    UpdateView();
}

void UpgradeButton::Activate(bool active) {
    // The away position is a multiple of the rest height, so a button resting at an anchored y of
    // 0 would not move.
    const float k = active ? 1.0f : AwayFactor;
    engine::RectTransform& rect = Rect();
    const float x = m_Shake.IsRunning() ? m_ShakeFromX : rect.AnchoredPosition().x; // not mid-shake
    engine::tween::AnchorMove(rect, glm::vec2(x, m_StartY * k), SlideSeconds);
}

// Relies on the result of the last UpdateView, not on a fresh check of the coins.
void UpgradeButton::OnVisualStateChanged(State state, bool instant) {
    // A button that cannot buy neither shrinks nor clicks.
    if (m_LastCanUpgrade) ScalableButton::OnVisualStateChanged(state, instant);
}

} // namespace game
