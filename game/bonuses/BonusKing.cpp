/*
 * Turns level progress into VIP visits and keeps the bonus buttons coming. Event handlers only set
 * flags or reset the counter; Update, once a frame, does the showing. A VIP that falls due
 * therefore waits in m_ShowVIP until its controller exists and is off screen. Side offers
 * alternate through m_Speed, which also tells the popup what to offer.
 */
#include "game/bonuses/BonusKing.h"

#include "engine/core/Random.h"
#include "game/bonuses/BonusPopup.h"
#include "game/bonuses/DoubleProfitBonusController.h"
#include "game/bonuses/DoubleSpeedBonusController.h"
#include "game/bonuses/SquadBonusController.h"
#include "game/bonuses/VIPBonusController.h"
#include "game/core/GameController.h"
#include "game/core/LevelsSystem.h"

namespace game {

namespace {

bool VIPOnScreen() {
    const VIPBonusController* vip = VIPBonusController::Instance();
    return vip && vip->Shown();
}

} // namespace

void BonusKing::SetPopup(BonusPopup* popup) { m_BonusPopup = popup; }

void BonusKing::Start() {
    // An even draw replaces the header's default, so either side bonus can come first.
    m_Speed = engine::Random::Current().Range(0.0f, 1.0f) >= 0.5f;
    if (GameController* controller = GameController::Instance())
        m_Subscriptions.push_back(controller->LevelStarted.Subscribe([this] { ResetVIP(); }));
    if (LevelsSystem* levels = LevelsSystem::Instance())
        m_Subscriptions.push_back(
            levels->LevelProgressChanged.Subscribe([this](int progress) { OnLevelProgressChanged(progress); }));
    if (DoubleSpeedBonusController* speed = DoubleSpeedBonusController::Instance())
        m_Subscriptions.push_back(speed->BonusActiveChanged.Subscribe([this](bool) { OnBonus(); }));
    if (SquadBonusController* squad = SquadBonusController::Instance())
        m_Subscriptions.push_back(squad->BonusActiveChanged.Subscribe([this](bool) { OnBonus(); }));
}

void BonusKing::ResetVIP() {
    m_VIP1Shown = false;
    m_VIP2Shown = false;
    m_VIP3Shown = false;
}

void BonusKing::OnBonus() { m_SkippedBonuses = 0; }

// Each window works once per level, and only if a report lands in it: a jump from 30 to 40 uses no
// moment. A report that comes while the VIP is on screen marks nothing, so a later one in the same
// window still counts.
void BonusKing::OnLevelProgressChanged(int p) {
    if (VIPOnScreen()) return;
    if (p <= 4 && !m_VIP1Shown) {
        m_ShowVIP = true;
        m_VIP1Shown = true;
    } else if (p >= 31 && p <= 39 && !m_VIP2Shown) {
        m_ShowVIP = true;
        m_VIP2Shown = true;
    } else if (p >= 66 && p <= 74 && !m_VIP3Shown) {
        m_ShowVIP = true;
        m_VIP3Shown = true;
    }
}

void BonusKing::Update() {
    if (m_ShowVIP && !VIPOnScreen()) {
        if (VIPBonusController* vip = VIPBonusController::Instance()) {
            vip->Show();
            m_ShowVIP = false;
        }
    }

    DoubleProfitBonusController* profit = DoubleProfitBonusController::Instance();
    if (profit && !profit->Shown() && !profit->BonusActive()) profit->Show();

    DoubleSpeedBonusController* speed = DoubleSpeedBonusController::Instance();
    SquadBonusController* squad = SquadBonusController::Instance();
    // Returning before the counter means a frame counts only when it makes a new offer.
    if (!speed || !squad || speed->Shown() || squad->Shown()) return;
    if (m_Speed) speed->Show();
    else squad->Show();
    if (++m_SkippedBonuses >= OffersPerPopup) {
        // The popup reads m_Speed before it flips, so it matches the button just shown.
        if (BonusPopup* popup = m_BonusPopup.Get()) popup->Show(m_Speed);
        m_SkippedBonuses = 0;
    }
    m_Speed = !m_Speed;
}

} // namespace game
