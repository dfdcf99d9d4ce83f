#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/event/Subscription.h"
#include "engine/tween/Tween.h"

namespace engine {
class Button;
class Text;
} // namespace engine

namespace game {

class RewardedAdButton;

// The full-screen offer BonusKing opens with every fifth ignored side offer:
// double speed or the squad, paid by a rewarded ad that starts the bonus at
// once. Its close button appears only after 3 s of real time, so the offer
// is seen before it can be waved away. Starts closed; only Show opens it.
class BonusPopup final : public engine::Component {
public:
    static constexpr float CloseDelaySeconds = 3.0f; // real time

    static constexpr const char* SpeedPlacement = "bonus_popup_speed";
    static constexpr const char* SquadPlacement = "bonus_popup_squad";
    static constexpr const char* SpeedTitle = "Double Speed!";
    static constexpr const char* SquadTitle = "Squad Bonus!";
    static constexpr const char* SpeedMessage = "Increase the speed of your workers";
    static constexpr const char* SquadMessage = "Call the bonus squad for help";

    // The authored parts; set before the popup is first opened.
    struct Parts {
        engine::Ref<engine::GameObject> Squad; // the squad picture
        engine::Ref<engine::Text> SquadSize;
        engine::Ref<engine::GameObject> Speed; // the double-speed picture
        engine::Ref<engine::Text> Title;
        engine::Ref<engine::Text> Message;
        engine::Ref<RewardedAdButton> RewardedButton;
        engine::Ref<engine::Button> Close;
    };
    void SetParts(Parts parts);

    // Fills the popup for double speed or the squad and opens it.
    void Show(bool isSpeed);
    // Closes it, without the bonus.
    void Close();

    bool IsSpeed() const { return m_IsSpeed; }
    bool IsOpen() const { return GetGameObject().ActiveSelf(); }

protected:
    void Start() override;

private:
    void OnRewarded();

    Parts m_Parts;
    bool m_IsSpeed = false;
    engine::Tween m_ShowClose;
    engine::Subscription m_Rewarded;
    engine::Subscription m_CloseClick;
};

} // namespace game
