/*
 * Builds the foreman from the shipped worker catalogue on a stage of three bare objects and checks
 * what the builder left in the engine: the current foreman, its prefabs and a spawn effect hung
 * under it. It then plays the effect for one step to see that particles really appear.
 */
#include "engine/render/ParticleSystem.h"
#include "game/base/WorkerCatalogue.h"
#include "game/crew/Prorab.h"
#include "game/crew/TestCrew.h"
#include "game/crew/WorkerFactory.h"
#include "game/scene/ForemanBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>

using game::WorkerCatalogue;

namespace {

// Three folders up from this source file, so the test needs the source tree at the path it was
// compiled from.
const std::filesystem::path ContentFolder = std::filesystem::path(__FILE__).parent_path() / "../../../content";

using ForemanBuilderTest = crew::CrewBuildTest;

TEST_F(ForemanBuilderTest, TheForemanGetsTheTemplatesTheStageAndTheSpawnEffect) {
    auto loaded = WorkerCatalogue::Load(ContentFolder);
    ASSERT_TRUE(loaded) << loaded.Message();
    const game::WorkerFactory crew(loaded.Value());
    engine::Transform& truck = engine.CreateObject("Truck").GetTransform();
    engine::Transform& gate = engine.CreateObject("Gate").GetTransform();
    engine::Transform& spawn = engine.CreateObject("SpawnPoint").GetTransform();
    // Moved off the origin before the build, so that an effect which ignored the spawn point would
    // fail the position check below.
    spawn.SetPosition({-4, 0, 1});
    game::Prorab& foreman = game::ForemanBuilder::Build(engine, crew, loaded->Spawn, truck, gate, spawn);
    EXPECT_EQ(game::Prorab::Instance(), &foreman);
    EXPECT_EQ(foreman.Prefabs().size(), crew.Prefabs().size());
    engine::GameObject* fx = engine.Find("SpawnFX");
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->GetTransform().Parent(), &foreman.GetTransform());
    EXPECT_EQ(fx->GetTransform().Position(), spawn.Position() + loaded->Spawn.Position);
    auto* system = fx->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(system, nullptr);
    // Played with its children: the puff and the sparkles in it.
    ASSERT_EQ(loaded->Spawn.Children.size(), 1u);
    system->Play(true);
    // Particles are counted only after a step of the backend, since Play comes first and the step
    // lets time pass.
    backend.Step();
    EXPECT_GT(system->ParticleCount(), 0u);
    EXPECT_GT(fx->GetTransform().Child(0).GetGameObject().GetComponent<engine::ParticleSystem>()->ParticleCount(), 0u);
}

} // namespace
