// One level of the first world played by a crew of 10, from the level start
// to the win: how many game seconds a wall second simulates, and where a
// frame's time goes. Once on the game's own first scene, once with only
// what the crew meets, so the crew's own share can be told apart.
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/ScratchFolder.h"
#include "engine/routine/Wait.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameController.h"
#include "game/core/LevelsSystem.h"
#include "game/core/SceneLoader.h"
#include "game/core/WorldsController.h"
#include "game/crew/Prorab.h"
#include "game/economy/CoinsSystem.h"
#include "game/economy/UpgradeSystem.h"
#include "game/scene/ForemanBuilder.h"
#include "game/scene/GameScenes.h"
#include "game/structure/DestroyedObject.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include <stdlib.h>
#include <time.h>

namespace {

using Clock = std::chrono::steady_clock;

const std::filesystem::path ContentFolder = std::filesystem::path(__FILE__).parent_path() / "../content";
constexpr int kCrew = 10;

// Where the frame's phases begin, without touching the engine: the first
// routine the engine ever starts is resumed first in every routine phase,
// the first tween it starts is advanced first in every tween phase, and
// FrameEnded comes after the end-of-frame removals.
class PhaseClock final : public engine::Component {
public:
    Clock::time_point RoutinesBegin, TweensBegin, FrameEnd;
    uint64_t Frames = 0;

    engine::Routine Watch() {
        for (;;) {
            RoutinesBegin = Clock::now();
            ++Frames;
            co_await engine::NextFrame();
        }
    }
};

// This thread's processor time: on a shared machine the wall clock also
// counts the time other work had the core.
double ThreadSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// How the first scene is made: the game's own, or only what the crew meets.
enum class Scene { Game, CrewOnly };

// The crew's world without the rest of the game (interface, ads, analytics,
// saving): what the crew itself costs a frame.
void BuildCrewOnly(engine::Engine& e, const game::GameScenes::Content& content) {
    std::vector<game::WorldsController::WorldData> worlds;
    for (const game::WorldInfo& info : content.Structures.Worlds()) {
        game::WorldsController::WorldData data;
        data.Name = info.Name;
        data.LevelsCount = info.LevelsCount;
        data.Levels = content.Structures.LevelTemplates(info);
        worlds.push_back(std::move(data));
    }
    e.CreateObject("WorldsController").AddComponent<game::WorldsController>().SetWorlds(std::move(worlds));
    auto place = [&e](const char* name, const game::StageLayout::Placement& at) -> engine::Transform& {
        engine::Transform& t = e.CreateObject(name).GetTransform();
        t.SetPosition(at.Position);
        return t;
    };
    engine::Transform& truck = place("Truck", content.Stage.Truck);
    engine::Transform& gate = place("Gate", content.Stage.Gate);
    engine::Transform& spawn = place("SpawnPoint", content.Stage.SpawnPoint);
    engine::Transform& camera = e.CreateObject("CameraRig").GetTransform();
    auto& levels = e.CreateObject("LevelsSystem").AddComponent<game::LevelsSystem>();
    levels.SetTruck(&truck);
    levels.SetCamera(&camera);
    e.CreateObject("SceneLoader").AddComponent<game::SceneLoader>();
    e.CreateObject("CoinsSystem").AddComponent<game::CoinsSystem>();
    e.CreateObject("UpgradeSystem").AddComponent<game::UpgradeSystem>().SetData(content.Upgrades);
    game::ForemanBuilder::Build(e, content.Crew, content.Workers.Spawn, truck, gate, spawn);
    e.CreateObject("GameController").AddComponent<game::GameController>();
}

void CrewLevel(benchmark::State& state, Scene scene) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    auto content = game::GameScenes::Load(ContentFolder);
    if (!content) {
        state.SkipWithError("the game's content does not load");
        return;
    }

    double gameSeconds = 0, wallSeconds = 0, cpuSeconds = 0, update = 0, routines = 0, tweens = 0;
    uint64_t frames = 0, placements = 0;
    int pieces = 0;
    for (auto _ : state) {
        engine::ScratchFolder data("piecework-bench");
        engine::HeadlessBackend::Options options;
        options.FrameSeconds = 1.0 / 60.0;
        options.DataFolder = data.Path();
        engine::HeadlessBackend backend(options);
        engine::Engine& engine = backend.GetEngine();

        engine::GameObject& probeObject = engine.CreateObject("PhaseClock");
        PhaseClock& probe = probeObject.AddComponent<PhaseClock>();
        probe.StartRoutine(probe.Watch());
        engine::tween::Float(0, 1, 1.0e9f, [&probe](float) { probe.TweensBegin = Clock::now(); }, &probe);
        engine::Subscription ended = engine.FrameEnded.Subscribe([&probe] { probe.FrameEnd = Clock::now(); });

        // A player ten workers up the first world's track.
        auto tenWorkers = [](engine::Engine& e) {
            game::UpgradeSystem::SaveData progress;
            progress.WorldUpgrades.push_back({"Meadow", 0, kCrew - 1, 0, 0});
            e.FindObjectOfType<game::UpgradeSystem>(true)->Deserialize(progress);
        };
        if (scene == Scene::Game) {
            // The first scene has its own foreman already.
            game::GameScenes::Register(engine, content.Value(),
                                       [tenWorkers](engine::Engine& e, const game::GameScenes::Content&) { tenWorkers(e); });
            game::GameScenes::Start(engine);
        } else {
            const game::GameScenes::Content& c = *content.Value();
            engine.Scenes().Register("Main", [&c, tenWorkers](engine::Engine& e) {
                BuildCrewOnly(e, c);
                tenWorkers(e);
            });
            for (const game::WorldInfo& world : c.Structures.Worlds())
                engine.Scenes().Register(world.Name, [](engine::Engine& e) { e.CreateObject("Scenery"); });
            engine.Scenes().LoadFirst("Main");
        }
        game::GameController& controller = *game::GameController::Instance();
        bool won = false;
        engine::Subscription passed = controller.LevelPassed.Subscribe([&won] { won = true; });
        while (!controller.LevelInProgress()) backend.Step();
        if (game::Prorab::Instance()->Guys().size() != static_cast<size_t>(kCrew)) {
            state.SkipWithError("the crew is not ten strong");
            return;
        }
        pieces = game::LevelsSystem::Instance()->CurrentLevelInstance()->PiecesCount();

        const double startedAt = engine.GetTime().Now();
        const uint64_t framesBefore = probe.Frames;
        const Clock::time_point levelStart = Clock::now();
        const double cpuStart = ThreadSeconds();
        const uint64_t placedBefore = engine::RectTransform::Placements();
        double levelUpdate = 0, levelRoutines = 0, levelTweens = 0;
        while (!won && engine.GetTime().Now() - startedAt < 3600) {
            const Clock::time_point begin = Clock::now();
            backend.Step();
            levelUpdate += std::chrono::duration<double>(probe.RoutinesBegin - begin).count();
            levelRoutines += std::chrono::duration<double>(probe.TweensBegin - probe.RoutinesBegin).count();
            levelTweens += std::chrono::duration<double>(probe.FrameEnd - probe.TweensBegin).count();
        }
        const double wall = std::chrono::duration<double>(Clock::now() - levelStart).count();
        const double cpu = ThreadSeconds() - cpuStart;
        if (!won) {
            state.SkipWithError("the level was not won within an hour of game time");
            return;
        }
        const uint64_t levelFrames = probe.Frames - framesBefore;
        placements += engine::RectTransform::Placements() - placedBefore;
        state.SetIterationTime(wall);
        gameSeconds += engine.GetTime().Now() - startedAt;
        wallSeconds += wall;
        cpuSeconds += cpu;
        update += levelUpdate;
        routines += levelRoutines;
        tweens += levelTweens;
        frames += levelFrames;
    }
    const double perFrame = frames ? 1e6 / static_cast<double>(frames) : 0;
    state.counters["pieces"] = pieces;
    state.counters["game_s_per_level"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["x_real_time"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    state.counters["x_cpu_time"] = cpuSeconds > 0 ? gameSeconds / cpuSeconds : 0;
    state.counters["frame_us"] = wallSeconds * perFrame;
    state.counters["update_us"] = update * perFrame;
    state.counters["routines_us"] = routines * perFrame;
    state.counters["tweens_us"] = tweens * perFrame;
    // Rects the interface laid out again, a frame: a still interface costs none.
    state.counters["ui_placements_per_frame"] = frames ? static_cast<double>(placements) / static_cast<double>(frames) : 0;
}
void BM_CrewLevel(benchmark::State& state) { CrewLevel(state, Scene::Game); }
void BM_CrewLevelCrewOnly(benchmark::State& state) { CrewLevel(state, Scene::CrewOnly); }
BENCHMARK(BM_CrewLevel)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrewLevelCrewOnly)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
