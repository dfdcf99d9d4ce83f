#pragma once

#include "engine/core/GameObject.h"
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
#include "game/services/AdSystem.h"

#include <functional>
#include <string>

namespace game {

// A bonus offered by a side button that slides in from the screen edge and is
// paid by a rewarded ad. The button is offered only while an ad is ready;
// a paid ad slides it away and starts the bonus. The controller is the
// button's own interface object: sliding moves its own rectangle's anchored
// x, and Shown is its object being active (also while it waits off-screen
// for an ad and while it slides out). Each concrete bonus gives its two
// slide positions and what taking it does; which bonus is offered when is
// BonusKing's business.
template <class T> class BonusController : public Singleton<T> {
public:
    static constexpr float SlideSeconds = 0.25f;

    // The authored parts of the button; set before the object wakes.
    struct Look {
        std::string Placement;               // of the rewarded ad
        engine::GameObject* Loading = nullptr; // shown while no ad is ready
        engine::GameObject* Ad = nullptr;      // the ad icon, shown from creation on
        std::string ActiveBack;              // background sprite while an ad is ready
        std::string InactiveBack;            // ... and while none is
        engine::Image* Back = nullptr;       // absent: the image on the controller's own object
        engine::Button* Button = nullptr;    // absent: the button on the controller's own object
    };
    void SetLook(const Look& look) {
        m_Placement = look.Placement;
        m_Loading = look.Loading;
        m_Ad = look.Ad;
        m_ActiveBack = look.ActiveBack;
        m_InactiveBack = look.InactiveBack;
        m_Back = look.Back;
        m_Button = look.Button;
    }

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
        if (!m_IsAdReady) return;
        AdSystem* ads = AdSystem::Instance();
        if (!ads) return;
        // The reward arrives frames later.
        engine::Ref<T> self(static_cast<T*>(this));
        ads->ShowRewarded(m_Placement, [self] {
            if (T* bonus = self.Get()) bonus->ActivateBonus();
        });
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

    bool IsAdReady() const { return m_IsAdReady; }
    void SetIsAdReady(bool ready) {
        if (ready == m_IsAdReady) return;
        m_IsAdReady = ready;
        if (engine::Image* back = Back()) back->SetSprite(ready ? m_ActiveBack : m_InactiveBack);
        if (engine::GameObject* loading = m_Loading.Get()) loading->SetActive(!ready);
        AdReadyChanged(ready);
    }

    const std::string& Placement() const { return m_Placement; }

    // With the new BonusActive, on every assignment.
    engine::Event<bool> BonusActiveChanged{m_BonusActiveChanged};

protected:
    BonusController() = default;

    void OnAwake() override {
        this->GetGameObject().SetActive(false);
        if (engine::Button* button = Button()) m_Click = button->OnClick.Subscribe([this] { Click(); });
        SetIsAdReady(false);
        if (engine::GameObject* ad = m_Ad.Get()) ad->SetActive(true);
    }

    // Readiness is followed only while the button is out (or waiting to be).
    void Update() override {
        const AdSystem* ads = AdSystem::Instance();
        SetIsAdReady(ads && ads->IsRewardedReady());
    }

    // Starts the bonus; BonusActive is already true.
    virtual void ApplyBonus() = 0;
    // What the bonus running or not does to the crew's Boosts.
    virtual void BoostChanged(bool /*active*/) {}
    // The button starts sliding in.
    virtual void OnShow() {}
    virtual void AdReadyChanged(bool /*ready*/) {}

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

    engine::Image* Back() {
        if (!m_Back) m_Back = this->GetGameObject().template GetComponent<engine::Image>();
        return m_Back.Get();
    }
    engine::Button* Button() {
        if (!m_Button) m_Button = this->GetGameObject().template GetComponent<engine::Button>();
        return m_Button.Get();
    }

private:
    engine::Signal<bool> m_BonusActiveChanged;

    engine::Routine DoShow() {
        // Off-screen (where Hide left it) until an ad can be shown.
        while (!m_IsAdReady) co_await engine::NextFrame();
        m_Slide.Kill();
        m_Slide = engine::tween::AnchorMoveX(engine::RectTransform::Of(this->GetGameObject()), ShownX(), SlideSeconds);
        OnShow();
    }

    std::string m_Placement;
    engine::Ref<engine::GameObject> m_Loading;
    engine::Ref<engine::GameObject> m_Ad;
    std::string m_ActiveBack;
    std::string m_InactiveBack;
    engine::Ref<engine::Image> m_Back;
    engine::Ref<engine::Button> m_Button;
    bool m_BonusActive = false;
    bool m_IsAdReady = true;
    engine::Tween m_Slide;
    engine::Subscription m_Click;
};

} // namespace game
