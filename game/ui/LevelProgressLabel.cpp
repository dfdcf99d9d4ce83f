#include "game/ui/LevelProgressLabel.h"

#include "engine/ui/Text.h"
#include "game/core/GameController.h"
#include "game/core/LevelsSystem.h"

#include <string>

namespace game {

void LevelProgressLabel::Update() {
    LevelsSystem* levels = LevelsSystem::Instance();
    engine::Text* text = m_Text.Get();
    if (!levels || !text || levels->LevelPiecesTotal() <= 0) return;
    // A won level keeps its line until the next one starts: the level
    // number moves on at the win, while the finished structure still stands.
    const GameController* game = GameController::Instance();
    if (m_Shown.Level >= 0 && game && !game->LevelInProgress()) return;
    const Shown now{levels->TotalLevelNumber(), levels->LevelPiecesPlaced(), levels->LevelPiecesTotal()};
    if (now == m_Shown) return;
    m_Shown = now;
    text->SetText("Level " + std::to_string(now.Level) + " \u00B7 " + std::to_string(now.Placed) + "/" +
                  std::to_string(now.Total));
}

} // namespace game
