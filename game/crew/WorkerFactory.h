#pragma once

#include "engine/core/Template.h"
#include "game/base/WorkerCatalogue.h"
#include "game/crew/Demontajnik.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Engine;
class GameObject;
class ParticleSystem;
class Transform;
} // namespace engine

namespace game {

// Builds the crew's workers from the catalogue: one template per worker type,
// each a whole character (meshes and materials made once and shared by every
// worker of the run) with its animator, its effects and its double-speed
// trail, and the worker behaviour given the character's rig.
class WorkerFactory {
public:
    explicit WorkerFactory(const WorkerCatalogue& catalogue);

    // One per type, in the catalogue's order, named "Worker " + the type.
    const std::vector<engine::Template>& Prefabs() const { return m_Prefabs; }

    // Adds the worker behaviour (Demontajnik or a worker built on it) to a
    // built character's root; the character's rig is then set on it.
    using AddWorker = std::function<Demontajnik&(engine::GameObject& root)>;
    // The same worker types, one per type in the catalogue's order, with
    // another worker behaviour (the bonus squad's); named `namePrefix` + the type.
    std::vector<engine::Template> PrefabsWith(const AddWorker& addWorker, const std::string& namePrefix) const;

    // Creates `effect` as a child of `parent`, with its child effects.
    static engine::ParticleSystem& BuildEffect(engine::Engine& engine, const WorkerCatalogue::Effect& effect,
                                               const std::string& name, engine::Transform& parent);

private:
    struct Assets;
    struct Character {
        std::string TypeName;
        // Builds the type's character under a root and gives its rig.
        std::function<Demontajnik::Rig(engine::GameObject&)> Build;
    };

    std::vector<Character> m_Characters; // one a type
    std::vector<engine::Template> m_Prefabs;
};

} // namespace game
