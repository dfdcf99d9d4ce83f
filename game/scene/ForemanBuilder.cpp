/*
 * Assembles the foreman on a new object: worker prefabs, the three stage points he works between,
 * and the spawn effect, which is built last because it needs his transform.
 */
#include "game/scene/ForemanBuilder.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "game/crew/Prorab.h"
#include "game/crew/WorkerFactory.h"

namespace game {

Prorab& ForemanBuilder::Build(engine::Engine& engine, const WorkerFactory& crew,
                              const WorkerCatalogue::Effect& spawnEffect, engine::Transform& truck,
                              engine::Transform& gate, engine::Transform& spawn) {
    engine::GameObject& object = engine.CreateObject("Prorab");
    Prorab& foreman = object.AddComponent<Prorab>();
    foreman.SetPrefabs(crew.Prefabs());
    foreman.SetStage(truck, gate, spawn);
    engine::ParticleSystem& fx = WorkerFactory::BuildEffect(engine, spawnEffect, "SpawnFX", object.GetTransform());
    // The authored position is an offset from the spawn point: (0, 1, 0) with a spawn at (2, 0, 3)
    // gives (2, 1, 3).
    fx.GetTransform().SetPosition(spawn.Position() + spawnEffect.Position);
    foreman.SetSpawnFX(&fx);
    return foreman;
}

} // namespace game
