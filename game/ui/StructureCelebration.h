#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/event/Subscription.h"
#include "engine/render/Aabb.h"
#include "engine/render/ParticleSystem.h"

#include <vector>

namespace engine {
class Engine;
}

namespace game {

// The second between the last piece and the win screen: a shower of
// confetti and gold sparks over the finished structure, in waves that end
// as the win screen opens, and the sparks' sound. Decoration only: it
// waits for nothing and nothing waits for it.
class StructureCelebration final : public engine::Component {
public:
    // The confetti's last wave lands by then; the win screen comes at 1 s.
    static constexpr float Seconds = 1.1f;

    // Its object in the first scene, with the particle systems, listening
    // for LevelsSystem's finished structures.
    static StructureCelebration& Build(engine::Engine& engine);

    // Plays over the box (world space) a finished structure fills.
    void Celebrate(const engine::Aabb& structure);
    const std::vector<engine::Ref<engine::ParticleSystem>>& Systems() const { return m_Systems; }

protected:
    void Start() override;

private:
    void OnStructureCompleted();

    std::vector<engine::Ref<engine::ParticleSystem>> m_Systems; // confetti colours, then the sparks
    std::vector<engine::ParticleSystem::Settings> m_Looks;     // each one's, before it is fitted to a structure
    engine::Subscription m_Completed;
};

} // namespace game
