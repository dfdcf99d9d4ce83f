#pragma once

#include <glm/glm.hpp>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
class Font;
class GameObject;
} // namespace engine

namespace game {

class CoinPops;
class CoinsPanel;
class DemontajnikCountUI;
class LevelProgressLabel;
class MapPanel;
class MapScreen;
class UpgradeButton;
class WinScreen;
class WorldProgress;

// Lays out the play screen on its own canvas (1080 x 1920): the coins panel
// and the world bar at the top with the level and its structure's progress
// under it, the map button and the crew count beside that, the three
// upgrade buttons along the bottom, and the win screen and the world map
// above it all, both closed; and, on a canvas under it, the "+N" that
// rises where a placed piece is paid for.
class PlayScreenBuilder {
public:
    // How a world's land looks on the map: its emblem (which kind of tree
    // grows there) and its colours.
    struct MapLook {
        std::string Emblem;
        glm::vec4 Ground{0.55f, 0.76f, 0.33f, 1.0f};
        glm::vec4 Road{0.84f, 0.79f, 0.65f, 1.0f};
        glm::vec4 Foliage{0.31f, 0.60f, 0.24f, 1.0f};
        glm::vec4 Sky{0.62f, 0.85f, 0.96f, 1.0f};
    };

    struct PlayScreen {
        engine::GameObject* Root = nullptr;
        CoinsPanel* Coins = nullptr;
        WorldProgress* Progress = nullptr;
        LevelProgressLabel* LevelLabel = nullptr;
        DemontajnikCountUI* CrewCount = nullptr;
        std::array<UpgradeButton*, 3> Upgrades{};
        MapPanel* MapButton = nullptr;
        MapScreen* Map = nullptr;
        WinScreen* Win = nullptr;
        CoinPops* Pops = nullptr; // on a canvas of their own, under the play screen
    };

    // Above the scene, below the shell's settings and exit screens.
    static constexpr int CanvasSortOrder = 10;
    // The "+N" over the scene: under every screen.
    static constexpr int PopsSortOrder = 5;
    static constexpr int PopCount = 12;
    // Map icons stand this far apart on the scroll content, and this far
    // left and right of the middle, in turns.
    static constexpr float MapIconSpacing = 560.0f;
    static constexpr float MapIconSwing = 150.0f;
    // How far above the scroll content's bottom the icons' track starts: the
    // icon scrolled to has its foot this high on the screen, so that the
    // next world and its tag are in view above it even on a 4:3 screen.
    static constexpr float MapTrackLift = 330.0f;

    // `worldNames` in catalogue order: one map icon each; `looks` (by the
    // same index, may be shorter) colour each world's land on the map.
    static PlayScreen Build(engine::Engine& engine, std::shared_ptr<const engine::Font> font,
                            const std::vector<std::string>& worldNames, const std::vector<MapLook>& looks = {});
};

} // namespace game
