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
// ad is ready (the background colour, a loading indicator or the ad icon),
// asks AdSystem for an ad under its placement when clicked, and raises
// Rewarded once the reward came. Lives beside a Button on the same object;
// derived buttons pay their own reward in OnRewarded.
class RewardedAdButton : public engine::Component {
public:
    // Authored look: the background and its two colours, the loading
    // indicator and the ad icon. Set before the button starts.
    void SetLook(engine::Image* buttonBack, const glm::vec4& active, const glm::vec4& inactive,
                 engine::GameObject* loading, engine::GameObject* ad);

    void ChangePlacement(std::string placement) { m_Placement = std::move(placement); }
    const std::string& Placement() const { return m_Placement; }

    bool IsAdReady() const { return m_IsAdReady; }
    // Changes the look, only when the readiness changes.
    void SetIsAdReady(bool ready);

    // The button widget's click.
    void Click();

    engine::Event<> Rewarded{m_Rewarded};

protected:
    // The reward of this button; runs before Rewarded is raised.
    virtual void OnRewarded() {}

    void Start() override;
    void Update() override;

private:
    engine::Signal<> m_Rewarded;

    std::string m_Placement;
    engine::Ref<engine::Image> m_ButtonBack;
    glm::vec4 m_Active{1.0f};
    glm::vec4 m_Inactive{0.6f, 0.6f, 0.6f, 1.0f};
    engine::Ref<engine::GameObject> m_Loading;
    engine::Ref<engine::GameObject> m_Ad;
    bool m_IsAdReady = true;
    engine::Subscription m_Click;
};

} // namespace game
