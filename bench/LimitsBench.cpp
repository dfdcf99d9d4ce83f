// Files in the data folder with far more keys than any the game writes:
// reading them must take time in proportion to their size (or refuse them
// at once), never time growing with the square of the key count.
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/ScratchFolder.h"
#include "game/economy/SaveFileCodec.h"
#include "game/economy/SaveSystem.h"
#include "game/scene/GameSaveLayout.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// One object of `count` distinct keys, as compact as JSON allows: base-36
// names, so that 100,000 of them stay under the preferences' cap and are
// parsed, not refused for their size.
std::string ManyKeys(int64_t count) {
    std::string text = "{";
    for (int64_t i = 0; i < count; ++i) {
        if (i > 0) text += ',';
        std::string name;
        for (int64_t n = i; name.empty() || n > 0; n /= 36) name += "0123456789abcdefghijklmnopqrstuvwxyz"[n % 36];
        text += "\"" + name + "\":0";
    }
    return text + "}";
}

// A save document whose root holds `count` keys besides its records.
void BM_SaveDocumentWithManyKeys(benchmark::State& state) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    std::string text = ManyKeys(state.range(0));
    text.insert(1, "\"CoinsSystem\":{\"Coins\":5},");
    bool accepted = false;
    for (auto _ : state) {
        std::string problem;
        accepted = game::GameSaveLayout::Get().Check(text, problem);
        benchmark::DoNotOptimize(problem.data());
    }
    state.counters["accepted"] = accepted ? 1 : 0;
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_SaveDocumentWithManyKeys)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The same as a save file on disk, read as the game reads it at start.
void BM_SaveFileWithManyKeys(benchmark::State& state) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    const engine::ScratchFolder folder("piecework-bench-keys");
    const std::filesystem::path file = folder.Path() / "gorvane";
    std::ofstream(file, std::ios::binary) << game::SaveFileCodec::Encode(ManyKeys(state.range(0)));
    bool accepted = false;
    for (auto _ : state) {
        std::string problem;
        const auto json = game::SaveSystem::DecodeFile(file, problem);
        accepted = json && game::GameSaveLayout::Get().Check(*json, problem);
        benchmark::DoNotOptimize(problem.data());
    }
    state.counters["accepted"] = accepted ? 1 : 0;
}
BENCHMARK(BM_SaveFileWithManyKeys)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// prefs.json with its version and no entries, and an object of `count`
// keys beside them, which the store ignores: the whole file is parsed.
void BM_PreferencesWithManyKeys(benchmark::State& state) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    const engine::ScratchFolder folder("piecework-bench-prefs");
    const std::filesystem::path file = folder.Path() / engine::Preferences::FileName;
    const std::string text = "{\"version\":1,\"entries\":{},\"extra\":" + ManyKeys(state.range(0)) + "}";
    for (auto _ : state) {
        state.PauseTiming();
        // Each round meets the same folder: a refused file is set aside, and
        // once the set-aside names run out it would stay in place and read
        // as accepted.
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            std::filesystem::remove(entry.path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        state.ResumeTiming();
        engine::Preferences prefs(file);
        prefs.Load();
        benchmark::DoNotOptimize(prefs.IsDirty());
    }
    // A refused file has been set aside; an accepted one stays.
    std::error_code ec;
    state.counters["accepted"] = std::filesystem::exists(file, ec) ? 1 : 0;
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_PreferencesWithManyKeys)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace
