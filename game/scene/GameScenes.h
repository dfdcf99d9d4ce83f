#pragma once

#include "game/economy/UpgradeData.h"
#include "game/base/ContentResult.h"
#include "game/scene/StageLayout.h"
#include "game/base/WorkerCatalogue.h"
#include "game/crew/WorkerFactory.h"
#include "game/scene/StructureLibrary.h"
#include "game/services/SdkSet.h"
#include "game/ui/ShellAssembly.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace engine {
class Engine;
class GameObject;
class SpriteAtlas;
} // namespace engine

namespace game {

// Assembles the game's scenes from content/: the first scene, which holds
// every service and the stage (truck, gate, camera, sun) for the whole run,
// and one scenery scene per world, loaded on top of it.
class GameScenes {
public:
    static constexpr std::string_view FirstSceneName = "Main";

    struct Content {
        StructureLibrary Structures;
        UpgradeData Upgrades;
        StageLayout Stage;
        ShellAssembly::Content Shell; // sounds, music and the interface font
        WorkerCatalogue Workers;      // the crew's worker types, as authored
        WorkerFactory Crew;           // the workers built from them
        // The worlds' scenes on the house ads (content/ads); null when there
        // are none, and the ads go without.
        std::shared_ptr<const engine::SpriteAtlas> AdPictures = nullptr;
    };

    // Everything or nothing: any broken file gives the errors, naming files
    // and fields, and no scene is made from half-read content.
    static ContentResult<std::shared_ptr<const Content>> Load(const std::filesystem::path& contentFolder);

    // Registers the first scene and the world scenes. `extend` (optional)
    // runs inside the first scene's build, after the stage and before the
    // game controller, for services added by later parts of the game.
    using Extension = std::function<void(engine::Engine&, const Content&)>;
    // The SDK implementations the first scene's services talk to, chosen by
    // the app (a phone build hands over its own); empty: the desktop set.
    using SdkChoice = std::function<SdkSet(engine::Engine&, const Content&)>;
    static void Register(engine::Engine& engine, std::shared_ptr<const Content> content, Extension extend = {},
                         SdkChoice sdks = {});

    // Registers and loads the first scene: the game starts.
    static void Start(engine::Engine& engine);

private:
    static void BuildFirstScene(engine::Engine& engine, const Content& content, const Extension& extend,
                                const SdkChoice& sdks);
    static void BuildWorldScene(engine::Engine& engine, const Content& content, const WorldInfo& world);
};

} // namespace game
