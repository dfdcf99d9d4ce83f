/*
 * Runs the shipped content through GameScenes, from reading the folder to a level that has
 * started. Load gives a result that must be tested before its value is used; Register then hands
 * the content to a headless engine, and a scene is loaded or Start is called before frames are
 * stepped. The expected names, counts and coins come from the real content, so editing that can
 * change what these tests must expect. The one test that needs broken files damages a copy.
 */
#include "game/scene/GameScenes.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "game/core/GameController.h"
#include "game/core/LevelsSystem.h"
#include "game/core/SceneLoader.h"
#include "game/core/WorldsController.h"
#include "game/economy/AFKIncome.h"
#include "game/economy/CoinsSystem.h"
#include "game/economy/SaveSystem.h"
#include "game/economy/UpgradeSystem.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/scene/StructureSource.h"
#include "game/structure/DestroyedObject.h"
#include "sdk/ads/ScriptedAdNetwork.h"
#include "sdk/analytics/RecordingAnalytics.h"
#include "sdk/attribution/CountingAttribution.h"
#include "sdk/social/ScriptedSocialSdk.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

// The first parent_path drops the file name, and the other three climb from scene, game and tests
// to the folder that holds content.
const fs::path kContent = fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "content";

// A world's name is the key to both its upgrade table and its scenery, so a new or renamed world
// needs all of them changed together, and the count here too.
TEST(GameScenesTest, ShippedContentLoadsWithTablesAndSceneryForEveryWorld) {
    auto content = game::GameScenes::Load(kContent);
    ASSERT_TRUE(content) << content.Message();
    const auto& c = *content.Value();
    ASSERT_EQ(c.Structures.Worlds().size(), 3u);
    for (const auto& world : c.Structures.Worlds()) {
        EXPECT_NE(c.Upgrades.Find(world.Name), nullptr) << world.Name;
        // This has to stop the test when it fails, because at() below throws on a missing key.
        ASSERT_TRUE(c.Stage.Scenery.count(world.Name)) << world.Name;
        EXPECT_FALSE(c.Stage.Scenery.at(world.Name).empty()) << world.Name;
    }
}

// What sways is the content's to say, not a name's: the meadow's tree
// crowns lean in the breeze, the gazebo's roof top (a part named "Crown")
// stands still.
TEST(GameScenesTest, TheScenerysTreesSwayAndTheGazebosRoofDoesNot) {
    auto content = game::GameScenes::Load(kContent);
    ASSERT_TRUE(content) << content.Message();
    const auto& c = *content.Value();
    engine::HeadlessBackend backend;
    engine::Engine& engine = backend.GetEngine();

    game::GameScenes::Register(engine, content.Value());
    // A true result means only that the load was accepted. The scene is there after the next step,
    // so nothing may be looked up before it.
    ASSERT_TRUE(engine.Scenes().LoadAsync("Meadow"));
    backend.Step();
    ASSERT_TRUE(engine.Scenes().IsLoaded("Meadow"));
    size_t swaying = 0;
    size_t leaningBatches = 0;
    for (const engine::MeshRenderer* r : engine.Find("Scenery")->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        if (r->Sways()) {
            ++swaying;
            // rfind with position 0 can match only at the start of the name, so this asks for a
            // prefix: "Crown 2" passes and "TreeCrown" does not.
            EXPECT_EQ(r->GetGameObject().Name().rfind("Crown", 0), 0u) << r->GetGameObject().Name() << " sways";
        }
        // Counted apart from the swaying renderers: many crowns may sway, yet they must end up
        // merged in a single batch whose material carries the wind flag.
        if (r->IsCombinedBatch() && r->SharedMaterial()->HasFlag(engine::MaterialFlag::Wind)) ++leaningBatches;
    }
    EXPECT_GT(swaying, 10u) << "the meadow's trees";
    EXPECT_EQ(leaningBatches, 1u) << "drawn as one batch that leans in the shader";

    const engine::Template* gazebo = c.Structures.FindTemplate("gazebo");
    ASSERT_NE(gazebo, nullptr);
    // Built straight from its template, beside the loaded scene, so that only the gazebo's own
    // parts are searched.
    engine::GameObject& built = engine.Instantiate(*gazebo);
    const engine::Transform* roof = built.GetTransform().Find("Crown");
    // If the part were renamed the check would lose its point, so a missing roof fails the test
    // instead of being passed over.
    ASSERT_NE(roof, nullptr) << "the gazebo's roof top";
    const auto* renderer = roof->GetGameObject().GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_FALSE(renderer->Sways());
    for (const engine::MeshRenderer* r : built.GetComponentsInChildren<engine::MeshRenderer>(true))
        EXPECT_FALSE(r->Sways()) << r->GetGameObject().Name();
}

TEST(GameScenesTest, EveryStructureWasBakedAgainstTheStagesGate) {
    auto content = game::GameScenes::Load(kContent);
    ASSERT_TRUE(content) << content.Message();
    const glm::vec3 gate = content.Value()->Stage.Gate.Position;
    for (const std::string& id : content.Value()->Structures.StructureIds()) {
        auto source = game::StructureSource::Load(kContent / "structures" / (id + ".json"), id);
        // Both positions are read from files, so they are compared without a tolerance. Moving the
        // gate in the stage means that every structure has to carry the new position too.
        EXPECT_EQ(source.Gate, gate) << id << ": the taking order is measured from the gate the crew uses";
    }
}

TEST(GameScenesTest, TheRealFirstSceneStartsTheFirstLevel) {
    // Declared before the backend and so destroyed after it. Being fresh, it holds no save, which
    // the start gift checked below depends on.
    testing_support::TempFolder data;
    auto content = game::GameScenes::Load(kContent);
    ASSERT_TRUE(content) << content.Message();
    engine::HeadlessBackend::Options o;
    o.DataFolder = data.Path();
    engine::HeadlessBackend backend(o);
    game::GameScenes::Register(backend.GetEngine(), content.Value());
    game::GameScenes::Start(backend.GetEngine());

    // Every service of the game flow is there once, and the stage stands.
    EXPECT_NE(game::SaveSystem::Instance(), nullptr);
    EXPECT_NE(game::CoinsSystem::Instance(), nullptr);
    EXPECT_NE(game::UpgradeSystem::Instance(), nullptr);
    EXPECT_NE(game::AFKIncome::Instance(), nullptr);
    EXPECT_NE(game::SceneLoader::Instance(), nullptr);
    EXPECT_NE(backend.GetEngine().Find("Gate"), nullptr);
    EXPECT_NE(backend.GetEngine().Find("Truck"), nullptr);
    EXPECT_EQ(game::CoinsSystem::Instance()->Coins(), 50u) << "the start gift on a fresh install";

    bool started = false;
    // The controller is reached only after Start, and the subscription must be in place before
    // frames run, or the event could pass unheard and RunUntil would give up at its limit of 5.0.
    // The handle s is kept so that the subscription lasts through the wait.
    engine::Subscription s = game::GameController::Instance()->LevelStarted.Subscribe([&] { started = true; });
    EXPECT_TRUE(backend.RunUntil([&] { return started; }, 5.0));
    auto* structure = game::LevelsSystem::Instance()->CurrentLevelInstance();
    ASSERT_NE(structure, nullptr);
    EXPECT_EQ(structure->GetGameObject().Name(), "Well");
    EXPECT_TRUE(backend.GetEngine().Scenes().IsLoaded("Meadow"));
    EXPECT_NE(backend.GetEngine().Find("Scenery"), nullptr);
}

TEST(GameScenesTest, TheAppChoosesTheSdksTheRealSceneTalksTo) {
    // A phone build hands over its own SDKs; nothing of the desktop set may be made then.
    testing_support::TempFolder data;
    auto content = game::GameScenes::Load(kContent);
    ASSERT_TRUE(content) << content.Message();
    engine::HeadlessBackend::Options o;
    o.DataFolder = data.Path();
    engine::HeadlessBackend backend(o);
    auto ads = std::make_shared<sdk::ScriptedAdNetwork>();
    auto analytics = std::make_shared<sdk::RecordingAnalytics>();
    int chosen = 0;
    // The callback captures locals by reference, so they must outlive its call. The test keeps its
    // own shared pointers to the ad network and can therefore read the recorded calls afterwards.
    game::GameScenes::Register(backend.GetEngine(), content.Value(), {}, [&](engine::Engine&, const game::GameScenes::Content&) {
        ++chosen;
        // The second slot is left null on purpose: the scene has to run with one service of the
        // set absent.
        return game::SdkSet{ads, nullptr, analytics, std::make_shared<sdk::ScriptedSocialSdk>(),
                            std::make_shared<sdk::CountingAttribution>()};
    });
    game::GameScenes::Start(backend.GetEngine());
    // Gives the ad system time to start, and a wrongly made desktop analytics time to write its
    // file, before either is looked for.
    backend.RunFor(2.0);
    EXPECT_EQ(chosen, 1);
    EXPECT_FALSE(ads->CallsNamed("InitializeSdk").empty()) << "the ad system starts the chosen network";
    EXPECT_FALSE(fs::exists(data.Path() / "analytics.jsonl")) << "the desktop analytics file is not made";
}

TEST(GameScenesTest, BrokenStageIsRefusedNamingFileAndField) {
    testing_support::TempFolder copy;
    // The copy keeps the folder name content, since the labels in the expected message begin with
    // it.
    fs::copy(kContent, copy.Path() / "content", fs::copy_options::recursive);
    {
        // Opening the stream empties the copied file, and the inner block closes it, so that the
        // whole text is on disk before Load reads it. Truck.position has two numbers where the
        // Gate has three.
        std::ofstream out(copy.Path() / "content" / "stage.json");
        out << R"({"Truck": {"position": [1, 2]}, "Gate": {"position": [0, 0, 0]}, "SpawnPoint": {"position": [0, 0, 0]},
                  "Camera": {"position": [1, 9, -13], "rotation": [32, 0, 0], "fieldOfView": 45},
                  "Sun": {"rotation": [50, -30, 0], "color": "#FFF1D6", "intensity": 1}})";
    }
    // A second fault in another file: the one message must name both, so Load may not stop at the
    // first.
    fs::remove(copy.Path() / "content" / "scenery" / "Desert.json");
    auto content = game::GameScenes::Load(copy.Path() / "content");
    ASSERT_FALSE(content);
    const std::string message = content.Message();
    EXPECT_NE(message.find("content/stage.json: Truck.position"), std::string::npos) << message;
    EXPECT_NE(message.find("scenery/Desert.json"), std::string::npos) << message;
}

} // namespace
