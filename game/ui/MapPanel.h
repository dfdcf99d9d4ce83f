#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/event/Subscription.h"

#include <vector>

namespace engine {
class Button;
class GameObject;
} // namespace engine

namespace game {

class MapScreen;

// The map button of the play screen: opens and closes the map and shows
// which of the two it will do next.
class MapPanel final : public engine::Component {
public:
    // Authored parts; without a button, the one on this object is used.
    struct Parts {
        engine::Ref<engine::GameObject> Closed; // the look while the map is closed
        engine::Ref<engine::GameObject> Opened; // ... and while it is open
        engine::Ref<MapScreen> Map;
        engine::Ref<engine::Button> Button;
    };
    void SetParts(Parts parts);

    void OnClick();
    void ShowChangeWorld();
    engine::Button* Button();

protected:
    void Start() override;

private:
    void WorldChanged();
    void ShowOpened(bool opened);

    Parts m_Parts;
    std::vector<engine::Subscription> m_Subscriptions;
};

} // namespace game
