#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/event/Event.h"
#include "engine/event/Subscription.h"

#include <glm/glm.hpp>

#include <string>

namespace engine {
class Image;
}

namespace game {

// The behaviour of a button that pays by a rewarded ad. It shows whether an
// ad is ready (the background's colour or sprite, a loading indicator, the
// ad icon), asks AdSystem for an ad under its placement when clicked, and
// raises Rewarded once the reward came. Lives beside a Button on the same
// object; derived buttons pay their own reward in OnRewarded, other
// components (the bonus side buttons) follow Rewarded and ReadyChanged.
class RewardedAdButton : public engine::Component {
public:
    // Authored look, set before the button starts.
    struct Look {
        engine::Ref<engine::Image> Back{};
        // The back's colours while an ad is ready and while none is...
        glm::vec4 Active{1.0f};
        glm::vec4 Inactive{0.6f, 0.6f, 0.6f, 1.0f};
        // ... or, when these are named, its sprites (its colour kept).
        std::string ActiveSprite{};
        std::string InactiveSprite{};
        engine::Ref<engine::GameObject> Loading{}; // shown while no ad is ready
        engine::Ref<engine::GameObject> Ad{};      // the ad icon
        bool AdOnlyWhenReady = true;               // false: the icon stays beside the loading indicator
    };
    void SetLook(Look look);

    void ChangePlacement(std::string placement) { m_Placement = std::move(placement); }
    const std::string& Placement() const { return m_Placement; }

    bool IsAdReady() const { return m_IsAdReady; }
    // Changes the look, only when the readiness changes.
    void SetIsAdReady(bool ready);

    // The button widget's click.
    void Click();

    engine::Event<> Rewarded{m_Rewarded};
    // With the new readiness, when it changes.
    engine::Event<bool> ReadyChanged{m_ReadyChanged};

protected:
    // The reward of this button; runs before Rewarded is raised.
    virtual void OnRewarded() {}

    void Start() override;
    void Update() override;

private:
    engine::Signal<> m_Rewarded;
    engine::Signal<bool> m_ReadyChanged;

    std::string m_Placement;
    Look m_Look;
    bool m_IsAdReady = true;
    engine::Subscription m_Click;
    engine::Subscription m_Readiness; // AdSystem's word that the readiness may have turned
};

} // namespace game
