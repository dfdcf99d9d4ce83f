#include "game/ui/LevelProgressLabel.h"

#include "engine/ui/Text.h"
#include "game/core/LevelsSystem.h"

#include <string>

namespace game {

void LevelProgressLabel::Update() {
    LevelsSystem* levels = LevelsSystem::Instance();
    engine::Text* text = m_Text.Get();
    if (!levels || !text || levels->LevelPiecesTotal() <= 0) return;
    const Shown now{levels->TotalLevelNumber(), levels->LevelPiecesPlaced(), levels->LevelPiecesTotal()};
    if (now == m_Shown) return;
    m_Shown = now;
    text->SetText("Level " + std::to_string(now.Level) + " \u00B7 " + std::to_string(now.Placed) + "/" +
                  std::to_string(now.Total));
}

} // namespace game
