#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/event/Subscription.h"

#include <vector>

namespace engine {
class Button;
class Text;
} // namespace engine

namespace game {

// The crew size of the world being played, beside the upgrade buttons. It
// changes only when the foreman adds a worker or the world changes.
class DemontajnikCountUI final : public engine::Component {
public:
    // Authored parts, set before it starts.
    struct Parts {
        engine::Ref<engine::Text> CountText;
        engine::Ref<engine::Button> Button;
    };
    void SetParts(Parts parts);

    void UpdateView();
    const engine::Text* CountText() const { return m_Parts.CountText.Get(); }

protected:
    void Start() override;

private:
    // The element is a button so that a tap on it is not taken by the scene.
    void OnClick() {}

    Parts m_Parts;
    std::vector<engine::Subscription> m_Subscriptions;
};

} // namespace game
