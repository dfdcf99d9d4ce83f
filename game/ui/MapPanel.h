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
    void SetParts(engine::GameObject* closed, engine::GameObject* opened, MapScreen* mapScreen,
                  engine::Button* button = nullptr);

    void OnClick();
    void ShowChangeWorld();
    engine::Button* Button();

protected:
    void Start() override;

private:
    void WorldChanged();
    void ShowOpened(bool opened);

    engine::Ref<engine::GameObject> m_Closed;
    engine::Ref<engine::GameObject> m_Opened;
    engine::Ref<MapScreen> m_MapScreen;
    engine::Ref<engine::Button> m_Button;
    std::vector<engine::Subscription> m_Subscriptions;
};

} // namespace game
