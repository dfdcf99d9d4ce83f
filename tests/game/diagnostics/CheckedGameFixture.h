/*
 * Runs a small but complete game on a headless backend, with an invariant checker attached, for
 * tests that play levels or damage the state. Boot creates the backend, registers and loads the
 * scenes, attaches the checker and waits for a level; Quit closes the game and returns the
 * checker's memory, which a second Boot can take. The data folder belongs to the fixture and not
 * to the backend, so the save survives that restart. The accessors reach the game through its
 * singletons and are usable only while a game is booted.
 */
#pragma once

#include "game/core/SpineFixture.h"
#include "game/scene/GameSaveLayout.h"

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "game/base/ContentReader.h"
#include "game/core/GameController.h"
#include "game/core/LevelsSystem.h"
#include "game/core/SceneLoader.h"
#include "game/core/WorldsController.h"
#include "game/crew/Prorab.h"
#include "game/crew/TestCrew.h"
#include "game/diagnostics/InvariantChecker.h"
#include "game/economy/CoinsSystem.h"
#include "game/economy/SaveSystem.h"
#include "game/economy/UpgradeSystem.h"
#include "game/structure/DestroyedObject.h"
#include "game/structure/Piece.h"
#include "support/FixedFrames.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace checked {

inline const std::filesystem::path ContentFolder =
    std::filesystem::path(__FILE__).parent_path() / "../../../content";

// A first scene with the save, the coins, the upgrades, the foreman and his
// crew of shipped workers, and one world of a structure with `Pieces` pieces
// in a row (the spine's); the checker watches it from the first level on.
class CheckedGame : public ::testing::Test {
protected:
    static constexpr double Frame = 0.05;
    // Both sizes are read while the main scene is built, so a test that wants other values has to
    // set them before Boot.
    int Pieces = 5;
    int CrewSize = 2;

    // Declared ahead of the backend, so it is destroyed after it, and kept by Quit so that the
    // next Boot finds the same files.
    testing_support::TempFolder m_Data;
    std::unique_ptr<engine::HeadlessBackend> m_Backend;
    std::unique_ptr<crew::TestCrew> m_Workers;
    std::unique_ptr<game::InvariantChecker> m_Checker;
    int m_LevelsStarted = 0;
    int m_LevelsPassed = 0;
    std::vector<engine::Subscription> m_Watch;

    engine::Engine& Engine() { return m_Backend->GetEngine(); }
    static game::LevelsSystem& Levels() { return *game::LevelsSystem::Instance(); }
    static game::CoinsSystem& Coins() { return *game::CoinsSystem::Instance(); }
    static game::Prorab& Foreman() { return *game::Prorab::Instance(); }
    static game::DestroyedObject& Structure() { return *Levels().CurrentLevelInstance(); }
    game::InvariantChecker& Checker() { return *m_Checker; }

    void BuildMain(engine::Engine& e) {
        e.CreateObject("SaveSystem").AddComponent<game::SaveSystem>(game::GameSaveLayout::Get());
        std::vector<game::WorldsController::WorldData> worlds(1);
        worlds[0].Name = "Meadow";
        worlds[0].LevelsCount = 3;
        // The world has one structure in its list, so levels after the first repeat it as further
        // cycles.
        worlds[0].Levels = {spine::FixtureStructure("row", Pieces)};
        e.CreateObject("WorldsController").AddComponent<game::WorldsController>().SetWorlds(std::move(worlds));
        auto& truck = e.CreateObject("Truck");
        truck.GetTransform().SetPosition({-3, 0.9f, 2});
        auto& gate = e.CreateObject("Gate");
        auto& spawn = e.CreateObject("SpawnPoint");
        spawn.GetTransform().SetPosition({-4, 0, 0.6f});
        e.CreateObject("LevelsSystem").AddComponent<game::LevelsSystem>().SetTruck(&truck.GetTransform());
        e.CreateObject("SceneLoader").AddComponent<game::SceneLoader>();
        e.CreateObject("CoinsSystem").AddComponent<game::CoinsSystem>();
        auto& upgrades = e.CreateObject("UpgradeSystem").AddComponent<game::UpgradeSystem>();
        // The tables go in before the levels that refer to them by the world's name.
        upgrades.SetData(spine::Tables({"Meadow"}));
        game::UpgradeSystem::SaveData crew;
        // The crew is entered as an upgrade level counted from 0, so a crew of 2 is written as
        // level 1.
        crew.WorldUpgrades.push_back({"Meadow", 0, CrewSize - 1, 0, 0});
        upgrades.Deserialize(crew);
        m_Workers->AddForeman(e, truck.GetTransform(), gate.GetTransform(), spawn.GetTransform());
        e.CreateObject("GameController").AddComponent<game::GameController>();
    }

    // Starts the game on the data folder (again, after a Quit) and attaches
    // a checker that knows `memory`; returns once a level has started.
    void Boot() { Boot(game::InvariantChecker::Memory()); }
    void Boot(game::InvariantChecker::Memory memory) {
        m_Backend = std::make_unique<engine::HeadlessBackend>(testing_support::FixedFrames(Frame, m_Data));
        // Created on the first Boot and reused afterwards. It must exist before LoadFirst, because
        // building the main scene calls AddForeman on it.
        if (!m_Workers) m_Workers = std::make_unique<crew::TestCrew>(crew::TestCrew::Shipped(ContentFolder));
        Engine().Scenes().Register("Main", [this](engine::Engine& e) { BuildMain(e); });
        Engine().Scenes().Register("Meadow", [](engine::Engine& e) { e.CreateObject("ground"); });
        Engine().Scenes().LoadFirst("Main");
        // The checker comes after the first scene is loaded, and before the frames that lead to
        // the level's start, so it sees that start.
        m_Checker = std::make_unique<game::InvariantChecker>(Engine(), std::move(memory));
        auto* controller = game::GameController::Instance();
        m_Watch.push_back(controller->LevelStarted.Subscribe([this] { ++m_LevelsStarted; }));
        m_Watch.push_back(controller->LevelPassed.Subscribe([this] { ++m_LevelsPassed; }));
        // The count goes on from earlier boots, so the wait is for a rise above the present value
        // and not for a fixed number. No level within 10 seconds is a failure.
        const int before = m_LevelsStarted;
        ASSERT_TRUE(m_Backend->RunUntil([&] { return m_LevelsStarted > before; }, 10));
    }

    // Closes the game (which saves) and hands back what the checker knew.
    game::InvariantChecker::Memory Quit() {
        // The quit goes first so that the memory is taken after the closing save. Then the
        // subscriptions and the checker go before the backend, since both are tied to objects that
        // live in its engine.
        Engine().SendApplicationQuit();
        game::InvariantChecker::Memory memory = m_Checker->Remember();
        m_Watch.clear();
        m_Checker.reset();
        m_Backend.reset();
        return memory;
    }

    bool RunUntil(const std::function<bool()>& done, double seconds) { return m_Backend->RunUntil(done, seconds); }

    // Uses the same order as Quit. After a Quit the pointers are already empty and the resets do
    // nothing.
    void TearDown() override {
        m_Watch.clear();
        m_Checker.reset();
        m_Backend.reset();
    }

    // The breach, or a failure naming that there was none.
    std::string Broken() {
        // Gives "rule: detail", so that a failed expectation can print what the checker found. It
        // needs a checker, so it cannot be called after Quit.
        const auto& breach = m_Checker->FirstBreach();
        if (!breach) return "(no breach)";
        return std::string(game::InvariantChecker::RuleName(breach->Broken)) + ": " + breach->Detail;
    }
};

} // namespace checked
