// The client's CPU side of a frame: the engine's update plus building the
// draw list, for a crowded level (100 walking workers, 2,000 loose placed
// pieces); and the process's memory after ten levels of the real game with
// the draw list built every frame. Submitting to GL is not measured here:
// it needs a GPU and is the driver's time, not ours.
#include "bench/AllocationCounter.h"

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/platform/ProcessMemory.h"
#include "engine/platform/ScratchFolder.h"
#include "engine/render/Animator.h"
#include "engine/render/AnimatorController.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/gl/DrawListBuilder.h"
#include "engine/ui/Font.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "game/core/GameController.h"
#include "game/core/LevelsSystem.h"
#include "game/scene/GameScenes.h"
#include "game/structure/DestroyedObject.h"
#include "game/structure/Piece.h"
#include "game/ui/ShellSprites.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr glm::vec2 kScreen{1080.0f, 1920.0f};

// Walks its worker round a circle, as workers cross the level all the time.
class Stroll final : public engine::Component {
public:
    Stroll(glm::vec3 centre, float radius, float phase) : m_Centre(centre), m_Radius(radius), m_Angle(phase) {}

protected:
    void Update() override {
        m_Angle += GetGameObject().GetEngine().GetTime().DeltaTime() * 0.8f;
        const glm::vec3 at = m_Centre + glm::vec3(std::cos(m_Angle), 0.0f, std::sin(m_Angle)) * m_Radius;
        GetTransform().SetPositionAndRotation(
            at, engine::LookRotation(glm::vec3(-std::sin(m_Angle), 0.0f, std::cos(m_Angle))));
    }

private:
    glm::vec3 m_Centre;
    float m_Radius;
    float m_Angle;
};

struct CrowdedLevel {
    engine::HeadlessBackend Backend;

    CrowdedLevel(int workers, int pieces) {
        engine::Engine& engine = Backend.GetEngine();
        engine::GameObject& rig = engine.CreateObject("CameraRig");
        rig.SetTag(std::string(engine::Camera::MainCameraTag));
        rig.GetTransform().SetPosition({1, 9, -13});
        rig.GetTransform().SetRotation(glm::angleAxis(glm::radians(32.0f), glm::vec3(1, 0, 0)));
        rig.AddComponent<engine::Camera>().SetFieldOfView(45.0f);
        rig.GetComponent<engine::Camera>()->SetScreenSize(kScreen);
        engine.CreateObject("Sun").AddComponent<engine::Light>().GetTransform().SetRotation(
            glm::quat(glm::radians(glm::vec3(50.0f, -30.0f, 0.0f))));
        engine.CreateObject("RenderSettings").AddComponent<engine::RenderSettings>();

        // Worker parts as the crew's templates make them: shared meshes and materials.
        auto controller = std::make_shared<engine::AnimatorController>("worker");
        controller->AddState("Idle", 1.8f);
        controller->AddState("Walk", 0.6f);
        controller->AddFloat("Speed", 1.0f);
        controller->SetSpeedParameter("Speed");
        const auto body = engine::MeshPrimitives::Capsule(0.18f, 0.5f, 12);
        const auto head = engine::MeshPrimitives::Sphere(0.14f, 6, 12);
        const auto hat = engine::MeshPrimitives::Sphere(0.15f, 6, 12);
        const auto limb = engine::MeshPrimitives::Capsule(0.06f, 0.28f, 12);
        const auto skin = engine::Material::Create("skin", {0.95f, 0.76f, 0.61f, 1});
        const auto legs = engine::Material::Create("legs", {0.23f, 0.29f, 0.4f, 1});
        const auto shirt = engine::Material::Create("shirt", {0.49f, 0.7f, 0.96f, 1});
        const auto helmet = engine::Material::Create("hat", {1.0f, 0.79f, 0.16f, 1});
        const auto piece = engine::MeshPrimitives::Box({0.3f, 0.2f, 0.3f});
        auto part = [&](const char* name, const std::shared_ptr<engine::Mesh>& mesh,
                        const std::shared_ptr<engine::Material>& material, glm::vec3 at, engine::Transform& parent) {
            engine::GameObject& object = engine.CreateObject(name, &parent);
            object.GetTransform().SetLocalPosition(at);
            object.AddComponent<engine::MeshRenderer>(mesh, material);
            return &object;
        };
        for (int w = 0; w < workers; ++w) {
            engine::GameObject& worker = engine.CreateObject("Worker");
            engine::Transform& t = worker.GetTransform();
            worker.AddComponent<engine::Animator>(controller).Play("Walk", 0, static_cast<float>(w % 7) / 7.0f);
            worker.AddComponent<Stroll>(glm::vec3(2, 0, 2), 1.0f + static_cast<float>(w % 5), static_cast<float>(w));
            part("Body", body, shirt, {0, 0.5f, 0}, t);
            part("Head", head, skin, {0, 0.88f, 0}, t);
            part("Hat", hat, helmet, {0, 0.95f, 0}, t);
            part("LegLeft", limb, legs, {-0.08f, 0.28f, 0}, t);
            part("LegRight", limb, legs, {0.08f, 0.28f, 0}, t);
            part("ArmLeft", limb, skin, {-0.22f, 0.68f, 0}, t);
            part("ArmRight", limb, skin, {0.22f, 0.68f, 0}, t);
            engine::GameObject& hands = engine.CreateObject("Hands", &t);
            hands.GetTransform().SetLocalPosition({0, 0.55f, 0.3f});
            if (w % 2 == 0) part("Piece", piece, shirt, {0, 0, 0}, hands.GetTransform()); // half of them carry
        }

        // Placed pieces of a few shapes and colours, as a structure's parts are.
        const std::shared_ptr<engine::Mesh> shapes[] = {
            engine::MeshPrimitives::Box({0.4f, 0.2f, 0.2f}), engine::MeshPrimitives::Box({0.2f, 0.2f, 0.2f}),
            engine::MeshPrimitives::Wedge({0.4f, 0.2f, 0.4f}), engine::MeshPrimitives::Cylinder(0.1f, 0.4f, 10),
            engine::MeshPrimitives::Box({0.4f, 0.05f, 0.4f}), engine::MeshPrimitives::Cone(0.2f, 0.3f, 10)};
        const std::shared_ptr<engine::Material> colours[] = {
            engine::Material::Create("timber", {0.78f, 0.55f, 0.35f, 1}), engine::Material::Create("roof", {0.85f, 0.33f, 0.31f, 1}),
            engine::Material::Create("stone", {0.69f, 0.72f, 0.75f, 1}), engine::Material::Create("trim", {0.3f, 0.35f, 0.4f, 1})};
        engine::GameObject& structure = engine.CreateObject("Structure");
        structure.GetTransform().SetPosition({2, 0, 2});
        for (int p = 0; p < pieces; ++p) {
            const glm::vec3 at(static_cast<float>(p % 20) * 0.2f - 2.0f, static_cast<float>(p / 200) * 0.2f,
                               static_cast<float>(p / 20 % 10) * 0.4f - 2.0f);
            part("Piece", shapes[p % 6], colours[p / 6 % 4], at, structure.GetTransform());
        }
        Backend.Step();
    }
};

void BM_ClientFrame(benchmark::State& state) {
    CrowdedLevel level(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    engine::Engine& engine = level.Backend.GetEngine();
    engine::DrawListBuilder builder;
    engine::DrawList list;
    builder.Build(engine, kScreen, list); // the lists reach their size once

    bench::AllocationCounter allocations;
    for (auto _ : state) {
        engine.Step(kFrameSeconds);
        builder.Build(engine, kScreen, list);
        benchmark::DoNotOptimize(list.Instances.data());
    }
    const uint64_t allocated = allocations.Count();
    // Workers strolling out of sight are left out; the structure is always in view.
    const size_t parts = static_cast<size_t>(state.range(0)) * 7 + static_cast<size_t>(state.range(0) + 1) / 2 +
                         static_cast<size_t>(state.range(1));
    if (list.Instances.size() > parts || list.Instances.size() < static_cast<size_t>(state.range(1)))
        state.SkipWithError("the draw list does not hold the parts in view");
    state.counters["draw_calls"] = list.DrawCalls();
    state.counters["instances"] = static_cast<double>(list.Instances.size());
    state.counters["allocs_per_frame"] = static_cast<double>(allocated) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ClientFrame)->ArgNames({"workers", "pieces"})->Args({100, 2000})->Unit(benchmark::kMicrosecond);

// The draw list alone, the scene standing still.
void BM_ClientBuildDrawList(benchmark::State& state) {
    CrowdedLevel level(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    engine::DrawListBuilder builder;
    engine::DrawList list;
    for (auto _ : state) {
        builder.Build(level.Backend.GetEngine(), kScreen, list);
        benchmark::DoNotOptimize(list.Instances.data());
    }
    state.counters["draw_calls"] = list.DrawCalls();
}
BENCHMARK(BM_ClientBuildDrawList)->ArgNames({"workers", "pieces"})->Args({100, 2000})->Unit(benchmark::kMicrosecond);

// The repository's content folder, found from this file's own place.
std::filesystem::path ContentFolder() { return std::filesystem::path(__FILE__).parent_path().parent_path() / "content"; }

double ResidentMegabytes() {
    const auto kilobytes = engine::ProcessMemory::ResidentKb();
    return kilobytes ? static_cast<double>(*kilobytes) / 1024.0 : -1.0;
}

// Bytes the heap hands out now (small blocks and mapped large ones): what
// the game holds, without what the allocator keeps cached.
double HeapMegabytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// Vertex and index data held in main memory by the meshes drawn now.
double MeshDataMegabytes(const engine::Engine& engine) {
    std::set<const engine::Mesh*> seen;
    size_t bytes = 0;
    for (const engine::MeshRenderer* renderer : engine.FindObjectsOfType<engine::MeshRenderer>(true)) {
        const engine::Mesh* mesh = renderer->GetMesh().get();
        if (!mesh || !seen.insert(mesh).second) continue;
        bytes += mesh->Positions().capacity() * sizeof(glm::vec3) + mesh->Normals().capacity() * sizeof(glm::vec3) +
                 mesh->Colors().capacity() * sizeof(glm::vec4) + mesh->Indices().capacity() * sizeof(uint32_t);
    }
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// Pixels the interface's atlases hold in main memory. Headless nothing
// uploads them, so they stay; the GL client lets them go once on the GPU.
double AtlasPixelsMegabytes(const engine::Engine& engine) {
    std::set<const engine::AtlasBitmap*> atlases{&engine::SpriteAtlas::Default()->Bitmap(),
                                                 &game::ShellSprites::Atlas()->Bitmap()};
    for (const engine::Text* text : engine.FindObjectsOfType<engine::Text>(true))
        if (text->Style().Font) atlases.insert(&text->Style().Font->Atlas());
    size_t bytes = 0;
    for (const engine::AtlasBitmap* atlas : atlases)
        if (atlas->HoldsPixels()) bytes += atlas->Pixels().capacity();
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// Ten levels of the real game, each built to the end (every piece taken
// from the truck and merged) and won through the game's own calls, with
// the draw list built every frame: what is left resident afterwards, what
// the heap hands out then (its growth from 1 level to 10 is what the game
// keeps level after level), and the mesh data and atlas pixels held in main
// memory. The windowed game's whole figure, the GL driver's part included,
// comes from `piecework --autoplay --window --stats`.
void BM_ClientMemoryAfterLevels(benchmark::State& state) {
    const int levelsToPlay = static_cast<int>(state.range(0));
    auto content = game::GameScenes::Load(ContentFolder());
    if (!content) {
        state.SkipWithError("the game's content does not load");
        return;
    }
    for (auto _ : state) {
        engine::ScratchFolder data("piecework-bench");
        if (data.Path().empty()) {
            state.SkipWithError("no scratch data folder");
            return;
        }
        engine::HeadlessBackend::Options options;
        options.ScreenSize = {1080, 1920};
        options.DataFolder = data.Path();
        engine::HeadlessBackend backend(options);
        engine::Engine& engine = backend.GetEngine();
        game::GameScenes::Register(engine, content.Value());
        game::GameScenes::Start(engine);
        engine::DrawListBuilder builder;
        engine::DrawList list;
        auto frames = [&](int count) {
            for (int i = 0; i < count; ++i) {
                backend.Step();
                builder.Build(engine, kScreen, list);
            }
        };
        int started = 0;
        frames(60);
        auto* controller = game::GameController::Instance();
        auto* levels = game::LevelsSystem::Instance();
        if (!controller || !levels) {
            state.SkipWithError("the first scene has no game controller");
            return;
        }
        engine::Subscription counting = controller->LevelStarted.Subscribe([&] { ++started; });
        for (int level = 0; level < levelsToPlay; ++level) {
            backend.RunUntil([&] { return controller->LevelInProgress(); }, 30.0);
            // Every piece set in place at full size and merged, as the crew
            // leaves them (taking them without placing would leave them
            // behind at the truck, which the game never does).
            if (game::DestroyedObject* structure = levels->CurrentLevelInstance())
                while (game::Piece* piece = structure->GetPiece()) {
                    piece->Restore(structure->GetTransform());
                    piece->GetTransform().SetLocalScale(piece->LocalScale);
                    structure->CombineMeshes(piece);
                }
            // Counted down as the foreman does: the structure punches and the
            // level is won a second later, then the win screen's button.
            levels->DecreaseLevelPiecesCount(levels->Current().CurrentLevelPiecesCount);
            backend.RunUntil([&] { return !controller->LevelInProgress(); }, 5.0);
            frames(30);
            controller->PlayLevel();
            frames(30);
        }
        backend.RunUntil([&] { return controller->LevelInProgress(); }, 30.0);
        if (started < levelsToPlay) state.SkipWithError("the levels did not start one after another");
        state.counters["resident_MiB"] = ResidentMegabytes();
        state.counters["heap_MiB"] = HeapMegabytes();
        state.counters["mesh_data_MiB"] = MeshDataMegabytes(engine);
        state.counters["atlas_pixels_MiB"] = AtlasPixelsMegabytes(engine);
        state.counters["levels"] = started;
        state.counters["instances"] = static_cast<double>(list.Instances.size());
        engine.SendApplicationQuit();
    }
}
BENCHMARK(BM_ClientMemoryAfterLevels)->Arg(1)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
