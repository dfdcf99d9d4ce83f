// One save and one load of a realistic record: ten worlds played, each with
// its level state and upgrade progress. Goal: under 1 ms each.
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/platform/Platform.h"
#include "game/core/LevelsSystem.h"
#include "game/core/WorldsController.h"
#include "game/economy/AFKIncome.h"
#include "game/economy/CoinsSystem.h"
#include "game/economy/SaveFileCodec.h"
#include "game/economy/SaveSystem.h"
#include "game/economy/UpgradeSystem.h"
#include "game/scene/GameSaveLayout.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// Builds a game with its save services and fills it, so a benchmark starts with a full record in
// memory and the same record already on disk. The benchmarks reach the services through their
// Instance() calls, so this object has to stay alive for as long as they use them.
struct SavedGame {
    fs::path Folder;
    std::unique_ptr<engine::HeadlessBackend> Backend;

    explicit SavedGame(const fs::path& folder) : Folder(folder) {
        fs::create_directories(folder);
        engine::HeadlessBackend::Options options;
        options.DataFolder = folder;
        Backend = std::make_unique<engine::HeadlessBackend>(options);
        engine::Engine& e = Backend->GetEngine();
        // SetWorlds and SetData can only run once AddComponent has returned, so the whole setup
        // sits inside the deferred bracket.
        e.BeginDeferredLifecycle();
        e.CreateObject("SaveSystem").AddComponent<game::SaveSystem>(game::GameSaveLayout::Get());
        std::vector<game::WorldsController::WorldData> worlds(10);
        std::vector<game::WorldUpgradeData> tables;
        for (int i = 0; i < 10; ++i) {
            worlds[static_cast<size_t>(i)].Name = "World" + std::to_string(i);
            worlds[static_cast<size_t>(i)].LevelsCount = 10;
            worlds[static_cast<size_t>(i)].Levels = {engine::Template{"Level", {}}};
            game::WorldUpgradeData table;
            // Copied while `worlds` still holds its names, since the vector is moved away below.
            // The saved states further down rebuild the same names, World0 to World9.
            table.WorldName = worlds[static_cast<size_t>(i)].Name;
            // The saved levels below (12, 8 and 4) each stay under the length of their table (15,
            // 10 and 5).
            table.SpeedLevels.resize(15);
            table.WorkersLevels.resize(10);
            table.StrengthLevels.resize(5);
            tables.push_back(table);
        }
        e.CreateObject("WorldsController").AddComponent<game::WorldsController>().SetWorlds(std::move(worlds));
        e.CreateObject("LevelsSystem").AddComponent<game::LevelsSystem>();
        e.CreateObject("CoinsSystem").AddComponent<game::CoinsSystem>();
        e.CreateObject("UpgradeSystem").AddComponent<game::UpgradeSystem>().SetData(game::UpgradeData(std::move(tables)));
        e.CreateObject("AFKIncome").AddComponent<game::AFKIncome>();
        e.EndDeferredLifecycle();

        game::LevelsSystem::SaveData levels;
        game::UpgradeSystem::SaveData upgrades;
        for (int i = 0; i < 10; ++i) {
            const std::string name = "World" + std::to_string(i);
            // World3, for example, gets 126, 7 and 120, so the ten entries differ from each other.
            levels.WorldsState.push_back({name, 123 + i, 4 + i, 40 * i});
            game::UpgradeSystem::WorldUpgradeState state;
            state.WorldName = name;
            state.Speed = 12;
            state.Workers = 8;
            state.Strength = 4;
            // Runs from 1.3 to 13 billion. From the fourth world on (5.2 billion) it no longer
            // fits 32 bits, hence the 64-bit arithmetic.
            state.MostExpensiveUpgradeLastBought = 1'300'000'000ull * static_cast<uint64_t>(i + 1);
            upgrades.WorldUpgrades.push_back(state);
        }
        levels.TotalLevelsPassed = 480;
        game::LevelsSystem::Instance()->Deserialize(levels);
        game::UpgradeSystem::Instance()->Deserialize(upgrades);
        game::CoinsSystem::Instance()->SetCoins(123'456'789'012'345ull);
        // Leaves a file on disk, so the load benchmark has something to read and the save
        // benchmark's first timed save already finds an earlier one.
        game::SaveSystem::Instance()->SaveGame();
    }
    ~SavedGame() {
        // Members are destroyed only after this body ends, so without the reset the backend would
        // still be alive while its data folder is deleted.
        Backend.reset();
        std::error_code ec;
        // The error_code overload reports a failed removal instead of throwing, which would end
        // the program from a destructor. The result is ignored, so a failure just leaves files
        // behind.
        fs::remove_all(Folder, ec);
    }
};

// Each benchmark passes its own name, so one's cleanup does not touch another's folder.
fs::path BenchFolder(const char* name) { return fs::temp_directory_path() / (std::string("piecework-bench-") + name); }

void BM_SaveDocumentAndEncrypt(benchmark::State& state) {
    SavedGame game(BenchFolder("encode"));
    auto& save = *game::SaveSystem::Instance();
    size_t bytes = 0;
    for (auto _ : state) {
        // The record is gathered anew in each iteration, so the time covers Serialize as well as
        // Encode, but no file access.
        const std::string text = game::SaveFileCodec::Encode(save.Serialize());
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveDocumentAndEncrypt)->Unit(benchmark::kMicrosecond);

// The whole save as the game does it: document, cipher, backup copy, the
// temporary file flushed to disk and renamed. The disk's flush dominates.
void BM_SaveGameToDisk(benchmark::State& state) {
    SavedGame game(BenchFolder("save"));
    auto& save = *game::SaveSystem::Instance();
    for (auto _ : state) save.SaveGame();
}
BENCHMARK(BM_SaveGameToDisk)->Unit(benchmark::kMicrosecond);

// Read, decrypt, check every record, hand them to the services.
void BM_LoadGameFromDisk(benchmark::State& state) {
    SavedGame game(BenchFolder("load"));
    auto& save = *game::SaveSystem::Instance();
    bool loaded = true;
    // The read stands left of && so that it runs even after a failure. The other way round, one
    // failed load would skip the rest and the loop would time nothing.
    for (auto _ : state) loaded = save.ReadLocalSave() && loaded;
    if (!loaded) state.SkipWithError("the save did not load");
}
BENCHMARK(BM_LoadGameFromDisk)->Unit(benchmark::kMicrosecond);

} // namespace
