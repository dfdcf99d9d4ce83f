#include "game/scene/GameScenes.h"
#include "game/scene/GameSaveLayout.h"

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/StaticBatching.h"
#include "engine/render/gl/RigPose.h"
#include "engine/ui/CanvasGroup.h"
#include "game/scene/BonusesBuilder.h"
#include "game/core/GameController.h"
#include "game/core/LevelsSystem.h"
#include "game/core/SceneLoader.h"
#include "game/core/WorldsController.h"
#include "game/crew/CharacterPoses.h"
#include "game/economy/AFKIncome.h"
#include "game/economy/CoinsSystem.h"
#include "game/economy/SaveSystem.h"
#include "game/economy/UpgradeDataLoader.h"
#include "game/economy/UpgradeSystem.h"
#include "game/bonuses/VIPBonusController.h"
#include "game/scene/CameraAim.h"
#include "game/base/ContentReader.h"
#include "game/scene/CameraFraming.h"
#include "game/scene/ForemanBuilder.h"
#include "game/scene/PropBuilder.h"
#include "game/ui/PlayArea.h"
#include "game/ui/PlayScreenBuilder.h"
#include "game/ui/ShellAssembly.h"
#include "game/ui/ShellSprites.h"
#include "game/ui/StructureCelebration.h"
#include "game/ui/SkyboxRotator.h"
#include "game/services/HouseAdPictures.h"
#include "game/services/SdkServicesBuilder.h"
#include "game/services/SdkSet.h"

#include <glm/gtc/matrix_transform.hpp>

#include <utility>

namespace game {

namespace {

// The world's fog, in heights of the camera above the ground.
constexpr float FogStartHeights = 2.6f;
constexpr float FogEndHeights = 4.3f;

engine::GameObject& Place(engine::Engine& engine, const char* name, const StageLayout::Placement& placement,
                          PropBuilder& props) {
    engine::GameObject& object = engine.CreateObject(name);
    object.GetTransform().SetPosition(placement.Position);
    object.GetTransform().SetRotation(StructureSource::RotationOf(placement.Rotation));
    props.Build(placement.Model, object.GetTransform());
    return object;
}

// A worker standing at a point of its way: about its width, hard hat included.
engine::Aabb WorkerAt(const glm::vec3& point) {
    return {point - glm::vec3(0.4f, 0.0f, 0.4f), point + glm::vec3(0.4f, 1.4f, 0.4f)};
}

engine::Aabb ModelBounds(const StageLayout::Placement& placement, glm::vec3 position) {
    return StructureSource::BoundsOf(placement.Model, glm::translate(glm::mat4(1.0f), position) *
                                                          glm::mat4_cast(StructureSource::RotationOf(placement.Rotation)));
}

// What the camera keeps in sight from its near and its far position: the
// truck, the gate, the crew between them, the VIP where he stands and on
// his walk in from the truck's side, and every structure built from that
// position.
std::pair<CameraFraming::Shot, CameraFraming::Shot> FramingShots(const GameScenes::Content& content) {
    const StageLayout& stage = content.Stage;
    std::vector<engine::Aabb> common;
    common.push_back(ModelBounds(stage.Truck, stage.Truck.Position));
    common.push_back(ModelBounds(stage.Gate, stage.Gate.Position));
    common.push_back(WorkerAt(stage.Gate.Position));
    common.push_back(WorkerAt({stage.Truck.Position.x, 0.0f, stage.Truck.Position.z}));
    const glm::vec3 vip = stage.VIP.Position;
    common.push_back(ModelBounds(stage.VIP, {VIPBonusController::StandX, vip.y, vip.z}));
    common.push_back(ModelBounds(stage.VIP, {stage.Truck.Position.x, vip.y, vip.z}));
    CameraFraming::Shot nearShot{LevelsSystem::kSmallCamera, common};
    CameraFraming::Shot farShot{LevelsSystem::kBigCamera, common};
    for (const std::string& id : content.Structures.StructureIds()) {
        const StructureLibrary::StructureInfo& info = *content.Structures.FindStructure(id);
        (info.IsBig ? farShot : nearShot).Boxes.push_back(info.Bounds);
    }
    return {std::move(nearShot), std::move(farShot)};
}

} // namespace

ContentResult<std::shared_ptr<const GameScenes::Content>> GameScenes::Load(const std::filesystem::path& folder) {
    using Result = ContentResult<std::shared_ptr<const Content>>;
    auto structures = StructureLibrary::Load(folder);
    if (!structures) return Result::Failure(structures.Errors());
    std::vector<std::string> names;
    for (const auto& world : structures->Worlds()) names.push_back(world.Name);

    std::vector<std::string> errors;
    auto upgrades = UpgradeDataLoader::LoadFile(folder / "upgrades.json", ContentReader::LabelFor(folder, "upgrades.json"));
    if (!upgrades) errors.insert(errors.end(), upgrades.Errors().begin(), upgrades.Errors().end());
    else
        for (const auto& missing : upgrades->MissingWorlds(names))
            errors.push_back(ContentReader::LabelFor(folder, "upgrades.json") + ": no upgrade tables for world '" +
                             missing + "'");
    auto stage = StageLayout::Load(folder, names);
    if (!stage) errors.insert(errors.end(), stage.Errors().begin(), stage.Errors().end());
    auto shell = ShellAssembly::Load(folder);
    if (!shell) errors.insert(errors.end(), shell.Errors().begin(), shell.Errors().end());
    auto workers = WorkerCatalogue::Load(folder);
    if (!workers) errors.insert(errors.end(), workers.Errors().begin(), workers.Errors().end());
    if (!errors.empty()) return Result::Failure(std::move(errors));

    auto content = std::make_shared<Content>(Content{std::move(structures.Value()), std::move(upgrades.Value()),
                                                     std::move(stage.Value()), std::move(shell.Value()),
                                                     workers.Value(), WorkerFactory(workers.Value())});
    // Pictures only decorate the ads: one missing is logged, never fatal.
    content->AdPictures = HouseAdPictures::Load(folder, names);
    return Result::Success(std::move(content));
}

void GameScenes::Register(engine::Engine& engine, std::shared_ptr<const Content> content, Extension extend,
                          SdkChoice sdks) {
    // The renderer poses the crew and the VIP by the game's own table.
    engine::RigPose::Register(CharacterPoses::Table());
    // The interface keeps a phone's shape on a wide window: a centred column.
    if (engine.HasPlatform()) engine.GetPlatform().SetMaxInterfaceAspect(PlayArea::MaxAspect);
    auto& scenes = engine.Scenes();
    scenes.Register(std::string(FirstSceneName),
                    [content, extend, sdks](engine::Engine& e) { BuildFirstScene(e, *content, extend, sdks); });
    for (const WorldInfo& world : content->Structures.Worlds()) {
        scenes.Register(world.Name, [content, name = world.Name](engine::Engine& e) {
            BuildWorldScene(e, *content, *content->Structures.FindWorld(name));
        });
    }
}

void GameScenes::Start(engine::Engine& engine) { engine.Scenes().LoadFirst(std::string(FirstSceneName)); }

void GameScenes::BuildFirstScene(engine::Engine& engine, const Content& content, const Extension& extend,
                                 const SdkChoice& sdks) {
    // Creation order is wake-up order: the save is read first, so every
    // other service starts from the loaded records.
    engine.CreateObject("SaveSystem").AddComponent<SaveSystem>(GameSaveLayout::Get());

    std::vector<WorldsController::WorldData> worlds;
    for (const WorldInfo& info : content.Structures.Worlds()) {
        WorldsController::WorldData data;
        data.Name = info.Name;
        data.Icon = info.Icon;
        data.LevelsCount = info.LevelsCount;
        data.Levels = content.Structures.LevelTemplates(info);
        worlds.push_back(std::move(data));
    }
    engine.CreateObject("WorldsController").AddComponent<WorldsController>().SetWorlds(std::move(worlds));

    PropBuilder props;
    const StageLayout& stage = content.Stage;
    engine::GameObject& truck = Place(engine, "Truck", stage.Truck, props);
    engine::GameObject& gate = Place(engine, "Gate", stage.Gate, props);
    engine::GameObject& spawn = Place(engine, "SpawnPoint", stage.SpawnPoint, props);
    // The truck and the gate never move: one merged mesh for both, drawn once.
    engine::StaticBatching::Combine({&truck, &gate}, engine.CreateObject("StageBatches"), {.MergeColors = true});
    ForemanBuilder::Build(engine, content.Crew, content.Workers.Spawn, truck.GetTransform(), gate.GetTransform(),
                          spawn.GetTransform());

    engine::GameObject& rig = engine.CreateObject("CameraRig");
    rig.SetTag(std::string(engine::Camera::MainCameraTag));
    rig.GetTransform().SetPosition(stage.Camera.Position);
    rig.GetTransform().SetRotation(StructureSource::RotationOf(stage.Camera.Rotation));
    rig.AddComponent<engine::Camera>().SetFieldOfView(stage.Camera.FieldOfView);
    if (stage.Camera.Aim) rig.AddComponent<CameraAim>().SetTarget(*stage.Camera.Aim);
    // After the aim, so the lens is fitted to where the rig looks this frame.
    auto [nearShot, farShot] = FramingShots(content);
    rig.AddComponent<CameraFraming>().SetShots(std::move(nearShot), std::move(farShot));

    engine::GameObject& sun = engine.CreateObject("Sun");
    sun.GetTransform().SetRotation(StructureSource::RotationOf(stage.Light.Rotation));
    auto& light = sun.AddComponent<engine::Light>();
    light.SetColor(glm::vec3(stage.Light.Color));
    light.SetIntensity(stage.Light.Intensity);
    light.SetShadows(true);

    auto& levels = engine.CreateObject("LevelsSystem").AddComponent<LevelsSystem>();
    levels.SetTruck(&truck.GetTransform());
    levels.SetCamera(&rig.GetTransform());
    StructureCelebration::Build(engine);

    // The loader hides its own object with the splash: it lives alone.
    engine::GameObject& loader = engine.CreateObject("SceneLoader");
    loader.AddComponent<engine::CanvasGroup>();
    loader.AddComponent<SceneLoader>();

    engine.CreateObject("CoinsSystem").AddComponent<CoinsSystem>();
    engine.CreateObject("UpgradeSystem").AddComponent<UpgradeSystem>().SetData(content.Upgrades);
    engine.CreateObject("AFKIncome").AddComponent<AFKIncome>();
    ShellAssembly::AddServices(engine, content.Shell);
    ShellAssembly::AddScreens(engine, content.Shell);
    std::vector<std::string> worldNames;
    std::vector<PlayScreenBuilder::MapLook> looks;
    for (const WorldInfo& info : content.Structures.Worlds()) {
        worldNames.push_back(info.Name);
        looks.push_back({info.Icon, info.Colors.Ground, info.Colors.Road, info.Colors.Foliage, info.Colors.Sky});
    }
    BonusesBuilder::Build(engine, content, truck.GetTransform(), gate.GetTransform(),
                          PlayScreenBuilder::Build(engine, content.Shell.Font, worldNames, looks));
    SdkServicesBuilder::Build(engine,
                              sdks ? sdks(engine, content)
                                   : SdkSet::Desktop(engine.GetPlatform().DataFolder(), content.Structures.Worlds()),
                              content.Shell.Font, content.AdPictures, ShellSprites::Atlas());

    if (extend) extend(engine, content);

    engine.CreateObject("GameController").AddComponent<GameController>();
}

void GameScenes::BuildWorldScene(engine::Engine& engine, const Content& content, const WorldInfo& world) {
    engine::GameObject& scenery = engine.CreateObject("Scenery");
    PropBuilder props;
    auto it = content.Stage.Scenery.find(world.Name);
    if (it != content.Stage.Scenery.end()) props.Build(it->second, scenery.GetTransform());
    // Props stand still (crowns lean in the shader): a draw or two for the whole world.
    engine::StaticBatching::Combine({&scenery}, scenery, {.MergeColors = true});

    // Each world brings its own sky: ambient light and fog in its colours.
    engine::GameObject& skyObject = engine.CreateObject("RenderSettings");
    auto& settings = skyObject.AddComponent<engine::RenderSettings>();
    const glm::vec3 sky(world.Colors.Sky);
    const glm::vec3 ground(world.Colors.Ground);
    settings.SetAmbient(sky, glm::mix(sky, ground, 0.5f), ground * 0.6f);
    settings.SetFogEnabled(true);
    settings.SetFogColor(sky);
    // Measured in camera heights, the fog leaves the stage clear from the
    // near camera and the far one alike, and the ground has faded before
    // the top of the view, where a band of sky shows.
    settings.SetFogUnits(engine::RenderSettings::FogUnits::CameraHeights);
    settings.SetFogRange(FogStartHeights, FogEndHeights);
    skyObject.AddComponent<SkyboxRotator>();
}

} // namespace game
