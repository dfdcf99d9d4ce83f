#pragma once

#include "game/base/WorkerCatalogue.h"

namespace engine {
class Engine;
class Transform;
} // namespace engine

namespace game {

class Prorab;
class WorkerFactory;

// Puts the foreman into the scene being built: he sends the crew's workers
// from the truck to the gate, each coming in at the spawn point with the
// catalogue's spawn effect played there.
class ForemanBuilder {
public:
    static Prorab& Build(engine::Engine& engine, const WorkerFactory& crew, const WorkerCatalogue::Effect& spawnEffect,
                         engine::Transform& truck, engine::Transform& gate, engine::Transform& spawn);
};

} // namespace game
