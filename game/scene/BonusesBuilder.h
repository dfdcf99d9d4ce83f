#pragma once

#include "engine/core/Template.h"
#include "game/base/WorkerCatalogue.h"
#include "game/scene/GameScenes.h"
#include "game/ui/PlayScreenBuilder.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace engine {
class Engine;
class Font;
class GameObject;
class Transform;
} // namespace engine

namespace game {

class BonusKing;
class BonusPopup;
class CoinsPanel;
class DoubleProfitBonusController;
class DoubleSpeedBonusController;
class SquadBonusController;

// Puts the bonuses into the first scene: the three side buttons (double
// profit from the left edge; double speed and the squad, which take turns,
// from the right), the countdowns of running bonuses beside them, the
// bonus popup over the play screen, the squad's spawn and exit points, and
// BonusKing, which offers them all.
class BonusesBuilder {
public:
    // Under the play screen, so its win screen and map cover the side buttons.
    static constexpr int CanvasSortOrder = PlayScreenBuilder::CanvasSortOrder - 1;
    // Over the play screen, under the shell's screens and the ads.
    static constexpr int PopupSortOrder = PlayScreenBuilder::CanvasSortOrder + 10;

    // Ad placements of the side buttons.
    static constexpr const char* SpeedPlacement = "bonus_speed";
    static constexpr const char* ProfitPlacement = "bonus_profit";
    static constexpr const char* SquadPlacement = "bonus_squad";

    struct Setting {
        std::shared_ptr<const engine::Font> Font;
        engine::Transform* Truck = nullptr;
        engine::Transform* Gate = nullptr;
        glm::vec3 SquadSpawn{0.0f};
        glm::vec3 SquadExit{0.0f};
        // The squad's worker looks: templates built on SquadBonusDemontajnik.
        std::vector<engine::Template> SquadPrefabs;
        WorkerCatalogue::Effect SpawnEffect;
        CoinsPanel* Coins = nullptr; // where bonus money is credited
        // The VIP's body and walk, and the camera its countdown faces; no VIP without it.
        const StageLayout* Stage = nullptr;
    };

    struct Bonuses {
        engine::GameObject* Root = nullptr;
        DoubleSpeedBonusController* Speed = nullptr;
        DoubleProfitBonusController* Profit = nullptr;
        SquadBonusController* Squad = nullptr;
        BonusPopup* Popup = nullptr;
        BonusKing* King = nullptr;
    };

    static Bonuses Build(engine::Engine& engine, const Setting& setting);
    // The game's own: the squad from the crew's worker types, its points
    // from the stage.
    static Bonuses Build(engine::Engine& engine, const GameScenes::Content& content, engine::Transform& truck,
                         engine::Transform& gate, const PlayScreenBuilder::PlayScreen& screen);

    // The crew's worker types as squad workers.
    static std::vector<engine::Template> SquadPrefabs(const WorkerFactory& crew);
};

} // namespace game
