/*
 * Builds a small but complete game on a headless engine, so tests can play levels, change worlds
 * and restart without a window. A structure template and upgrade tables feed one main scene, whose
 * builder creates the services in a fixed order, while the world scenes each hold a single ground
 * object. SetUp only registers these scenes; a test must call Boot before it uses an accessor,
 * because the accessors go through singletons created by the main scene. Nothing moves until the
 * backend is stepped. The data folder belongs to the fixture and outlives each engine, which is
 * how saved state reaches the next launch.
 */
#pragma once

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/ui/UiInput.h"
#include "game/core/GameController.h"
#include "game/core/LevelsSystem.h"
#include "game/core/SceneLoader.h"
#include "game/core/WorldsController.h"
#include "game/economy/AFKIncome.h"
#include "game/economy/CoinsSystem.h"
#include "game/economy/SaveSystem.h"
#include "game/economy/UpgradeSystem.h"
#include "game/scene/GameSaveLayout.h"
#include "game/structure/DestroyedObject.h"
#include "game/structure/Piece.h"
#include "support/FixedFrames.h"
#include "support/Pointer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace spine {

// A structure of `pieces` unit cubes in a row, root at (0, 0, 2); the last
// child is taken first.
inline engine::Template FixtureStructure(const std::string& name, int pieces, bool big = false) {
    engine::Template t;
    t.Name = name;
    // Captured by value: the template runs this whenever a level is built, long after
    // FixtureStructure has returned.
    t.Build = [pieces, big](engine::GameObject& root) {
        root.GetTransform().SetPosition({0, 0, 2});
        auto& structure = root.AddComponent<game::DestroyedObject>();
        structure.SetIsBig(big);
        std::vector<game::Piece*> list;
        for (int i = 0; i < pieces; ++i) {
            auto& part = root.GetEngine().CreateObject("part" + std::to_string(i), &root.GetTransform());
            part.GetTransform().SetLocalPosition({static_cast<float>(i), 0, 0});
            auto& piece = part.AddComponent<game::Piece>();
            piece.LocalPosition = {static_cast<float>(i), 0, 0};
            // The local place is relative to the root, the target is in world space and so
            // includes the root's z of 2. Piece 1 has local (1, 0, 0) and target (1, 0, 2). Move
            // the root and this must move too.
            piece.TargetPosition = glm::vec3(static_cast<float>(i), 0, 2);
            list.push_back(&piece);
        }
        structure.SetPieces(list);
    };
    return t;
}

// Makes one table per named world, each with four levels. Prices run 10, 20, 30, 40 for all three
// upgrades, and speeds run 1.5, 2.0, 2.5, 3.0.
inline game::UpgradeData Tables(const std::vector<std::string>& worlds) {
    std::vector<game::WorldUpgradeData> all;
    for (const auto& name : worlds) {
        game::WorldUpgradeData w;
        w.WorldName = name;
        for (int i = 0; i < 4; ++i) {
            game::UpgradeSpeedStep s;
            s.Price = 10u * static_cast<uint64_t>(i + 1);
            s.Speed = 1.5f + 0.5f * static_cast<float>(i);
            w.SpeedLevels.push_back(s);
            game::UpgradeStep step;
            step.Price = 10u * static_cast<uint64_t>(i + 1);
            w.WorkersLevels.push_back(step);
            w.StrengthLevels.push_back(step);
        }
        all.push_back(std::move(w));
    }
    return game::UpgradeData(std::move(all));
}

// The first scene with every service of the game flow, and two worlds:
// "Meadow" (3 structures, completed after 5 wins) and "Desert" (2).
class SpineTest : public ::testing::Test {
protected:
    testing_support::TempFolder m_Data; // one player's data folder, kept across restarts
    // Must stay below m_Data: Make reads the folder during member initialization, and destruction
    // in reverse order takes the engine down before its folder.
    std::unique_ptr<engine::HeadlessBackend> m_Backend = Make();
    // Read when the main scene is built, so a test that wants another size sets it before Boot.
    int meadowPieces = 3;

    std::unique_ptr<engine::HeadlessBackend> Make() {
        // Frames of 0.1 s: ten steps make one second, and the frame counts in the tests depend on
        // it.
        return std::make_unique<engine::HeadlessBackend>(testing_support::FixedFrames(0.1, m_Data));
    }
    engine::HeadlessBackend& Backend() { return *m_Backend; }
    engine::Engine& Engine() { return m_Backend->GetEngine(); }
    // A player's finger on this launch's screen.
    testing_support::Pointer Finger() { return testing_support::Pointer(Backend()); }

    void SetUp() override { Register(); }

    // Scene builders belong to one engine, so each new backend needs this call before Boot. The
    // two world scenes carry the same names as the worlds in BuildMain.
    void Register() {
        auto& scenes = Engine().Scenes();
        scenes.Register("Main", [this](engine::Engine& e) { BuildMain(e); });
        scenes.Register("Meadow", [](engine::Engine& e) { e.CreateObject("meadow ground"); });
        scenes.Register("Desert", [](engine::Engine& e) { e.CreateObject("desert ground"); });
    }

    // Quits (which saves), throws the whole engine away and starts again on
    // the same data folder, as a player closing and reopening the game.
    void Restart() {
        Engine().SendApplicationQuit();
        // Dropped before Make runs. Assigning straight away would construct the second engine
        // while the first still exists, with both sharing the static Instance() accessors.
        m_Backend.reset();
        m_Backend = Make();
        Register();
        Boot();
    }

    // Steps until the level-start sequence has announced a level.
    int RunUntilLevelStarted(double maxSeconds = 10) {
        bool started = false;
        engine::Subscription s = Controller().LevelStarted.Subscribe([&] { started = true; });
        int frames = 0;
        // Ten frames to the second, so the default of 10 s allows 100 steps.
        while (!started && frames < static_cast<int>(maxSeconds * 10)) {
            Backend().Step();
            ++frames;
        }
        // EXPECT, not ASSERT, because a fatal assertion cannot be used in a function that returns
        // a value. After a timeout the caller goes on.
        EXPECT_TRUE(started);
        return frames;
    }
    // The current level starts over, as after a world change: every
    // level-start reader runs again.
    void StartLevelAgain() {
        Controller().PlayLevel();
        RunUntilLevelStarted();
    }

    void BuildMain(engine::Engine& e) {
        e.CreateObject("SaveSystem").AddComponent<game::SaveSystem>(game::GameSaveLayout::Get());
        std::vector<game::WorldsController::WorldData> worlds(2);
        worlds[0].Name = "Meadow";
        // LevelsCount is set apart from the number of structures: five wins over three structures
        // means that some come round again.
        worlds[0].LevelsCount = 5;
        worlds[0].Levels = {FixtureStructure("cottage", meadowPieces), FixtureStructure("tower", meadowPieces, true),
                            FixtureStructure("well", meadowPieces)};
        worlds[1].Name = "Desert";
        worlds[1].LevelsCount = 2;
        worlds[1].Levels = {FixtureStructure("tent", 2), FixtureStructure("arch", 2)};
        e.CreateObject("WorldsController").AddComponent<game::WorldsController>().SetWorlds(std::move(worlds));
        auto& truck = e.CreateObject("Truck");
        truck.GetTransform().SetPosition({-6, 0, 2});
        auto& camera = e.CreateObject("Camera");
        auto& levels = e.CreateObject("LevelsSystem").AddComponent<game::LevelsSystem>();
        levels.SetTruck(&truck.GetTransform());
        levels.SetCamera(&camera.GetTransform());
        e.CreateObject("SceneLoader").AddComponent<game::SceneLoader>();
        e.CreateObject("CoinsSystem").AddComponent<game::CoinsSystem>();
        // Each table is matched to its world by name, so these must repeat the names given above.
        e.CreateObject("UpgradeSystem").AddComponent<game::UpgradeSystem>().SetData(Tables({"Meadow", "Desert"}));
        e.CreateObject("AFKIncome").AddComponent<game::AFKIncome>();
        e.CreateObject("GameController").AddComponent<game::GameController>();
        e.CreateObject("EventSystem").AddComponent<engine::UiInput>();
    }

    // Loads the main scene but does not wait for a level; tests that need a running one call
    // RunUntilLevelStarted next.
    void Boot() { Engine().Scenes().LoadFirst("Main"); }

    // These dereference the singletons unchecked, so they need a booted game, and Structure also
    // needs a level standing. References taken from them do not outlive a Restart.
    static game::LevelsSystem& Levels() { return *game::LevelsSystem::Instance(); }
    static game::WorldsController& Worlds() { return *game::WorldsController::Instance(); }
    static game::GameController& Controller() { return *game::GameController::Instance(); }
    static game::SceneLoader& Loader() { return *game::SceneLoader::Instance(); }
    static game::DestroyedObject& Structure() { return *Levels().CurrentLevelInstance(); }

    // Builds the level to its win, which saves.
    void WinLevel() {
        bool won = false;
        // Subscribed before the pieces are placed, so that a win announced during BuildAll is
        // caught as well.
        engine::Subscription passed = Controller().LevelPassed.Subscribe([&] { won = true; });
        BuildAll();
        ASSERT_TRUE(Backend().RunUntil([&] { return won; }, 5));
    }

    // Takes and places every piece left, as the crew would, and counts down.
    void BuildAll() {
        // GetPiece takes a piece out of the structure and gives null once none is left, which ends
        // the loop. The level's own count is separate and has to be lowered once for each piece.
        while (game::Piece* piece = Structure().GetPiece()) {
            piece->Restore(Structure().GetTransform());
            Levels().DecreaseLevelPiecesCount(1);
        }
    }
};

} // namespace spine
