#pragma once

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
    // Map icons stand this far apart on the scroll content.
    static constexpr float MapIconSpacing = 560.0f;
    // How far above the scroll content's bottom the icons' track starts: half
    // the reference screen less half an icon, so the icon scrolled to sits
    // in the middle of the screen.
    static constexpr float MapTrackLift = 960.0f - 180.0f;

    // `worldNames` in catalogue order: one map icon each.
    static PlayScreen Build(engine::Engine& engine, std::shared_ptr<const engine::Font> font,
                            const std::vector<std::string>& worldNames);
};

} // namespace game
