/*
 * Loads the content, claims the data folder, builds a headless engine on it and steps the game at
 * 60 frames per game second until the asked time is up. The loop sends no input; the level lines
 * come from two subscriptions on the game controller. The order matters: content, folder, backend,
 * scenes, and only then the service lookups. Broken content, a refused folder or a missing service
 * ends the run with exit code 1.
 */
#include "app/HeadlessGame.h"

#include "app/BuildInfo.h"
#include "app/DataFolderClaim.h"
#include "app/StopSignals.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/platform/DataFolder.h"
#include "engine/core/Log.h"
#include "game/core/GameController.h"
#include "game/core/LevelsSystem.h"
#include "game/core/WorldsController.h"
#include "game/economy/CoinsSystem.h"
#include "game/economy/LongExtensions.h"
#include "game/scene/GameScenes.h"
#include "game/services/HouseAdOverlay.h"
#include "game/structure/DestroyedObject.h"

#include <cstdio>
#include <iostream>

namespace app {

int RunHeadlessGame(const CommandLine& line, const std::filesystem::path& contentFolder) {
    auto content = game::GameScenes::Load(contentFolder);
    if (!content) {
        std::cerr << "piecework: the game's content is broken:\n" << content.Message() << "\n";
        return 1;
    }

    // Locked before the platform opens it: even reading the preferences
    // tidies the folder, which is the other game's while it holds it.
    const std::filesystem::path folder = engine::DataFolder::For(line.DataFolder);
    // Declared before the backend and so destroyed after it: the claim object outlives the engine
    // that uses the folder.
    const auto lock = DataFolderClaim::Take(folder, std::cerr);
    if (!lock) return 1;
    engine::HeadlessBackend::Options options;
    options.FrameSeconds = 1.0 / 60.0;
    options.DataFolder = folder;
    options.Version = std::string(build::Version);
    if (line.Seed) options.Seed = *line.Seed;
    engine::HeadlessBackend backend(options);
    engine::Engine& engine = backend.GetEngine();
    std::cout << "Piecework (headless): data in " << backend.GetPlatform().DataFolder().string() << "\n";

    game::GameScenes::Register(engine, content.Value());
    game::GameScenes::Start(engine);
    if (line.AdFill || line.AdLatency) game::HouseAdOverlay::OverrideSettings(engine, line.AdFill, line.AdLatency);

    auto* controller = game::GameController::Instance();
    auto* levels = game::LevelsSystem::Instance();
    auto* worlds = game::WorldsController::Instance();
    auto* coins = game::CoinsSystem::Instance();
    if (!controller || !levels || !worlds || !coins) {
        std::cerr << "piecework: the first scene is missing a service\n";
        return 1;
    }
    // Game time, not wall time, padded to seven characters so that the lines align: 12.5 prints as
    // "[  12.50s]".
    auto stamp = [&engine] {
        char text[32];
        std::snprintf(text, sizeof text, "[%7.2fs]", engine.GetTime().Now());
        return std::string(text);
    };
    // The handlers capture locals by reference, so the subscriptions are locals declared after
    // them, which makes the subscriptions go first on return.
    engine::Subscription started = controller->LevelStarted.Subscribe([&] {
        std::cout << stamp() << " level " << levels->TotalLevelNumber() << " of " << worlds->CurrentData().Name
                  << " started: " << levels->CurrentLevelInstance()->GetGameObject().Name() << ", "
                  << levels->CurrentLevelInstance()->PiecesCount() << " pieces to place\n";
    });
    engine::Subscription passed = controller->LevelPassed.Subscribe([&] {
        std::cout << stamp() << " level won; balance " << game::LongExtensions::FormatNumber(coins->Coins()) << "\n";
    });

    const int frames = engine::HeadlessBackend::FramesIn(line.Seconds, options.FrameSeconds);
    // Both stop conditions are looked at before each step, so either one ends the run within a
    // frame and control still reaches the save below.
    for (int i = 0; i < frames && !backend.GetPlatform().QuitRequested() && !StopSignals::Caught(); ++i)
        backend.Step();
    engine.SendApplicationQuit(); // saves, as closing the game does
    std::cout << stamp() << " stopped; balance " << game::LongExtensions::FormatNumber(coins->Coins()) << ", "
              << levels->LevelCount << " levels started in all\n";
    // Asked only after the save and the closing balance, so an interrupted run gets both before
    // taking its exit code from StopSignals.
    if (StopSignals::Caught()) return StopSignals::Stopped(std::cerr);
    return 0;
}

} // namespace app
