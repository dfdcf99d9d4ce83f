/*
 * Passes taps on the map button to MapScreen and swaps two look objects according to the answer. A
 * world change puts the closed look back.
 */
#include "game/ui/MapPanel.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/core/WorldsController.h"
#include "game/ui/MapScreen.h"

namespace game {

void MapPanel::SetParts(Parts parts) { m_Parts = std::move(parts); }

engine::Button* MapPanel::Button() {
    // Falls back to the button on this object when none was set, and keeps it for later calls.
    if (!m_Parts.Button.Get()) m_Parts.Button = GetGameObject().GetComponent<engine::Button>();
    return m_Parts.Button.Get();
}

void MapPanel::Start() {
    if (WorldsController* worlds = WorldsController::Instance())
        m_Subscriptions.push_back(worlds->WorldChanged.Subscribe([this] { WorldChanged(); }));
    if (engine::Button* button = Button()) m_Subscriptions.push_back(button->OnClick.Subscribe([this] { OnClick(); }));
    ShowOpened(false);
}

void MapPanel::OnClick() {
    MapScreen* map = m_Parts.Map.Get();
    // Toggle's answer picks the look; with no map it stays on the closed one.
    ShowOpened(map && map->Toggle());
}

// Changes only the button's look; the map itself is not opened from here.
void MapPanel::ShowChangeWorld() { ShowOpened(true); }

void MapPanel::WorldChanged() { ShowOpened(false); }

void MapPanel::ShowOpened(bool opened) {
    if (engine::GameObject* look = m_Parts.Closed.Get()) look->SetActive(!opened);
    if (engine::GameObject* look = m_Parts.Opened.Get()) look->SetActive(opened);
}

} // namespace game
