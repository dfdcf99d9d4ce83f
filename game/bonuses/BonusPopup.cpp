/*
 * Fills one shared popup for either side bonus and starts that bonus when the ad's reward arrives.
 * Show stores the choice in m_IsSpeed, and OnRewarded reads it back later, so the reward follows
 * the latest Show. Start connects the buttons, so SetParts has to come first. Parts that are
 * absent are passed over.
 */
#include "game/bonuses/BonusPopup.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/bonuses/DoubleSpeedBonusController.h"
#include "game/bonuses/SquadBonusController.h"
#include "game/services/RewardedAdButton.h"

#include <string>

namespace game {

void BonusPopup::SetParts(Parts parts) { m_Parts = std::move(parts); }

void BonusPopup::Start() {
    if (RewardedAdButton* button = m_Parts.RewardedButton.Get())
        m_Rewarded = button->Rewarded.Subscribe([this] { OnRewarded(); });
    if (engine::Button* close = m_Parts.Close.Get()) m_CloseClick = close->OnClick.Subscribe([this] { Close(); });
}

void BonusPopup::Show(bool isSpeed) {
    m_IsSpeed = isSpeed;
    if (engine::GameObject* speed = m_Parts.Speed.Get()) speed->SetActive(isSpeed);
    if (engine::GameObject* squad = m_Parts.Squad.Get()) squad->SetActive(!isSpeed);
    // Without a squad controller the label falls back to the minimum, "+12".
    const SquadBonusController* squadBonus = SquadBonusController::Instance();
    if (engine::Text* size = m_Parts.SquadSize.Get())
        size->SetText("+" + std::to_string(squadBonus ? squadBonus->SquadSize() : SquadBonusController::MinSquadSize));
    if (RewardedAdButton* button = m_Parts.RewardedButton.Get())
        button->ChangePlacement(isSpeed ? SpeedPlacement : SquadPlacement);
    if (engine::Text* title = m_Parts.Title.Get()) title->SetText(isSpeed ? SpeedTitle : SquadTitle);
    if (engine::Text* message = m_Parts.Message.Get()) message->SetText(isSpeed ? SpeedMessage : SquadMessage);

    // Opened again while open: the close button waits its full 3 s again.
    m_ShowClose.Kill();
    if (engine::Button* close = m_Parts.Close.Get()) {
        close->GetGameObject().SetActive(false);
        // The callback holds its own Ref and looks it up again after the delay, so a button that
        // has gone by then is skipped.
        engine::Ref<engine::Button> button = m_Parts.Close;
        m_ShowClose = engine::tween::DelayReal(
            CloseDelaySeconds,
            [button] {
                if (engine::Button* b = button.Get()) b->GetGameObject().SetActive(true);
            },
            this);
    }
    GetGameObject().SetActive(true);
}

// A reward can close the popup before the close button has appeared. Close leaves m_ShowClose
// alone; the next Show kills it before starting another.
void BonusPopup::OnRewarded() {
    if (m_IsSpeed) {
        if (DoubleSpeedBonusController* speed = DoubleSpeedBonusController::Instance()) speed->ActivateBonus();
    } else if (SquadBonusController* squad = SquadBonusController::Instance()) {
        squad->ActivateBonus();
    }
    Close();
}

void BonusPopup::Close() { GetGameObject().SetActive(false); }

} // namespace game
