#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/event/Event.h"
#include "engine/event/Subscription.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Wait.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/base/Singleton.h"
#include "game/services/RewardedAdButton.h"

#include <functional>
#include <string>

namespace game {

// A bonus offered by a side button that slides in from the screen edge and is
// paid by a rewarded ad. The button is offered only while an ad is ready;
// a paid ad slides it away and starts the bonus. The ad side (readiness, its
// look, the ad and its reward) is the RewardedAdButton on the same object.
// The controller is the button's own interface object: sliding moves its
// own rectangle's anchored x, and Shown is its object being active (also
// while it waits off-screen for an ad and while it slides out). Each concrete bonus gives its two
// slide positions and what taking it does; which bonus is offered when is
// BonusKing's business.
template <class T> class BonusController : public Singleton<T> {
public:
    static constexpr float SlideSeconds = 0.25f;

    // Anchored x of the button when offered and when put away.
    virtual float ShownX() const = 0;
    virtual float HidedX() const = 0;

    // Offers the bonus: the button comes out once an ad is ready.
    void Show() {
        this->GetGameObject().SetActive(true);
        this->StartRoutine(DoShow());
    }

    // Slides the button away; it is hidden once the slide is over.
    void Hide() {
        m_Slide.Kill();
        engine::Ref<engine::GameObject> self(&this->GetGameObject());
        m_Slide = engine::tween::AnchorMoveX(engine::RectTransform::Of(this->GetGameObject()), HidedX(), SlideSeconds)
                      .OnComplete([self] {
                          if (engine::GameObject* object = self.Get()) object->SetActive(false);
                      });
    }

    // The button's tap: the rewarded ad, and the bonus once it paid out.
    void Click() {
        if (RewardedAdButton* ad = m_Rewarded.Get()) ad->Click();
    }

    // Starts the bonus at once (the popup's payout, and the button's).
    void ActivateBonus() {
        Hide();
        SetBonusActive(true);
        ApplyBonus();
    }

    bool BonusActive() const { return m_BonusActive; }
    // Every assignment is announced, also one that changes nothing: BonusKing
    // counts starts and ends, not changes.
    void SetBonusActive(bool active) {
        m_BonusActive = active;
        BoostChanged(active);
        m_BonusActiveChanged.Raise(active);
    }

    bool Shown() const { return this->GetGameObject().ActiveSelf(); }
    // A timed offer's countdown while its button is out.
    const engine::Tween& OfferCountdown() const { return m_Offer; }

    bool IsAdReady() const {
        const RewardedAdButton* ad = m_Rewarded.Get();
        return ad && ad->IsAdReady();
    }
    void SetIsAdReady(bool ready) {
        if (RewardedAdButton* ad = m_Rewarded.Get()) ad->SetIsAdReady(ready);
    }

    const std::string& Placement() const {
        static const std::string none;
        const RewardedAdButton* ad = m_Rewarded.Get();
        return ad ? ad->Placement() : none;
    }

    // With the new BonusActive, on every assignment.
    engine::Event<bool> BonusActiveChanged{m_BonusActiveChanged};

protected:
    BonusController() = default;

    // Readiness is followed (by the RewardedAdButton) only while the button
    // is out or waiting to be.
    void OnAwake() override {
        m_Rewarded = this->GetGameObject().template GetComponent<RewardedAdButton>();
        if (!m_Rewarded)
            engine::Log::Error("bonus button '", this->GetGameObject().Name(), "' has no RewardedAdButton: never offered");
        this->GetGameObject().SetActive(false);
        if (RewardedAdButton* ad = m_Rewarded.Get()) {
            m_Reward = ad->Rewarded.Subscribe([this] { ActivateBonus(); });
            m_Ready = ad->ReadyChanged.Subscribe([this](bool ready) {
                if (engine::Image* fill = m_OfferFill.Get()) fill->GetGameObject().SetActive(ready);
            });
            ad->SetIsAdReady(false);
        }
    }

    // Starts the bonus; BonusActive is already true.
    virtual void ApplyBonus() = 0;
    // What the bonus running or not does to the crew's Boosts.
    virtual void BoostChanged(bool /*active*/) {}
    // The button starts sliding in.
    virtual void OnShow() {}

    // Makes the bonus a timed offer: once out, the button goes away again
    // after `seconds`, its countdown emptying `fill`, which shows only while
    // an ad is ready.
    void SetOffer(engine::Image* fill, float seconds) {
        m_OfferFill = fill;
        m_OfferSeconds = seconds;
    }

    // A fill emptying from 1 to 0 over `seconds` (the offer and bonus
    // countdowns), keyed by this controller; `done` runs at the end.
    engine::Tween Countdown(engine::Image* fill, float seconds, std::function<void()> done) {
        engine::Ref<engine::Image> image = fill;
        return engine::tween::Float(1.0f, 0.0f, seconds,
                                    [image](float amount) {
                                        if (engine::Image* i = image.Get()) i->SetFillAmount(amount);
                                    },
                                    this)
            .OnComplete(std::move(done));
    }

private:
    engine::Signal<bool> m_BonusActiveChanged;

    engine::Routine DoShow() {
        // Off-screen (where Hide left it) until an ad can be shown.
        while (!IsAdReady()) co_await engine::NextFrame();
        m_Slide.Kill();
        m_Slide = engine::tween::AnchorMoveX(engine::RectTransform::Of(this->GetGameObject()), ShownX(), SlideSeconds);
        if (m_OfferSeconds > 0) {
            m_Offer.Kill();
            m_Offer = Countdown(m_OfferFill.Get(), m_OfferSeconds, [this] {
                // Also when the bonus was taken meanwhile: the button is
                // already away, and hiding it again shows nothing.
                Hide();
                m_Offer = {};
            });
        }
        OnShow();
    }

    engine::Ref<RewardedAdButton> m_Rewarded;
    bool m_BonusActive = false;
    engine::Ref<engine::Image> m_OfferFill;
    float m_OfferSeconds = 0; // 0: offered until taken
    engine::Tween m_Offer;
    engine::Tween m_Slide;
    engine::Subscription m_Reward;
    engine::Subscription m_Ready;
};

} // namespace game
