/*
 * Shows the worker count reported by the upgrade system, redrawn at start and on the spawn and
 * world events instead of every frame.
 */
#include "game/ui/DemontajnikCountUI.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/WorldsController.h"
#include "game/crew/Prorab.h"
#include "game/economy/UpgradeSystem.h"

#include <string>

namespace game {

void DemontajnikCountUI::SetParts(Parts parts) { m_Parts = std::move(parts); }

void DemontajnikCountUI::Start() {
    if (engine::Button* button = m_Parts.Button.Get())
        m_Subscriptions.push_back(button->OnClick.Subscribe([this] { OnClick(); }));
    if (Prorab* foreman = Prorab::Instance())
        m_Subscriptions.push_back(foreman->DemontajnikSpawned.Subscribe([this] { UpdateView(); }));
    if (WorldsController* worlds = WorldsController::Instance())
        m_Subscriptions.push_back(worlds->WorldChanged.Subscribe([this] { UpdateView(); }));
    // Draws the first figure without waiting for an event.
    UpdateView();
}

void DemontajnikCountUI::UpdateView() {
    engine::Text* text = m_Parts.CountText.Get();
    UpgradeSystem* upgrades = UpgradeSystem::Instance();
    // The events carry no number, so the count is read afresh each time; without a label or
    // upgrade system the text stays as it was.
    if (text && upgrades) text->SetText(std::to_string(upgrades->Workers()));
}

} // namespace game
