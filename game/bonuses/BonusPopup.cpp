#include "game/bonuses/BonusPopup.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/bonuses/DoubleSpeedBonusController.h"
#include "game/bonuses/SquadBonusController.h"
#include "game/services/RewardedAdButton.h"

#include <string>

namespace game {

void BonusPopup::SetParts(const Parts& parts) {
    m_Squad = parts.Squad;
    m_SquadSize = parts.SquadSize;
    m_Speed = parts.Speed;
    m_Title = parts.Title;
    m_Message = parts.Message;
    m_RewardedButton = parts.RewardedButton;
    m_Close = parts.Close;
}

void BonusPopup::Start() {
    if (RewardedAdButton* button = m_RewardedButton.Get())
        m_Rewarded = button->Rewarded.Subscribe([this] { OnRewarded(); });
    if (engine::Button* close = m_Close.Get()) m_CloseClick = close->OnClick.Subscribe([this] { Close(); });
}

void BonusPopup::Show(bool isSpeed) {
    m_IsSpeed = isSpeed;
    if (engine::GameObject* speed = m_Speed.Get()) speed->SetActive(isSpeed);
    if (engine::GameObject* squad = m_Squad.Get()) squad->SetActive(!isSpeed);
    const SquadBonusController* squadBonus = SquadBonusController::Instance();
    if (engine::Text* size = m_SquadSize.Get())
        size->SetText("+" + std::to_string(squadBonus ? squadBonus->SquadSize() : SquadBonusController::MinSquadSize));
    if (RewardedAdButton* button = m_RewardedButton.Get())
        button->ChangePlacement(isSpeed ? SpeedPlacement : SquadPlacement);
    if (engine::Text* title = m_Title.Get()) title->SetText(isSpeed ? SpeedTitle : SquadTitle);
    if (engine::Text* message = m_Message.Get()) message->SetText(isSpeed ? SpeedMessage : SquadMessage);

    // Opened again while open: the close button waits its full 3 s again.
    m_ShowClose.Kill();
    if (engine::Button* close = m_Close.Get()) {
        close->GetGameObject().SetActive(false);
        engine::Ref<engine::Button> button = m_Close;
        m_ShowClose = engine::tween::DelayReal(
            CloseDelaySeconds,
            [button] {
                if (engine::Button* b = button.Get()) b->GetGameObject().SetActive(true);
            },
            this);
    }
    GetGameObject().SetActive(true);
}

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
