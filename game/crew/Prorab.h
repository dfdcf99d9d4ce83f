#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/event/Event.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineHandle.h"
#include "game/base/Singleton.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {
class ParticleSystem;
class Transform;
} // namespace engine

namespace game {

class Demontajnik;

// The foreman: owns the crew of the running level. At each level start it
// creates one worker per workers-upgrade level at the truck and releases
// them towards the gate one after another; a workers upgrade bought during
// the level adds one more, who comes in from the spawn point and starts at
// once. It pays for every placed piece, counts the piece down towards the
// win, and removes the whole crew when the level is won or the world changes.
class Prorab final : public Singleton<Prorab> {
public:
    // The pause between two releases, and before the first.
    static constexpr float ReleaseSeconds = 0.3f;
    // Coins a placed piece earns in the first world; each world pays ten times the one before.
    static constexpr int CoinsPerPiece = 4;

    // Authored scene data: the worker types (at least one) and the stage.
    void SetPrefabs(std::vector<engine::Template> prefabs);
    void SetStage(engine::Transform& truck, engine::Transform& gate, engine::Transform& spawnPosition);
    void SetSpawnFX(engine::ParticleSystem* spawnFX);

    // On the game flow's LevelSetUp: the structure stands, the crew comes.
    void SetupDemontajnikov();

    // Coins for `pieces` (double profit already counted in) placed in world
    // `worldIndex`: 10^worldIndex in single precision, times 4 per piece,
    // the fraction dropped.
    static uint64_t PayFor(int worldIndex, int pieces);
    // A worker of the crew placed `count` pieces (each worker's
    // PiecesDelivered comes here): PayForPieces.
    void OnPiecesDelivered(Demontajnik* guy, int count);
    // Pays for `count` pieces `guy` placed, the crew's and the bonus squad's
    // alike: its coins burst, the coins (double profit counted in), the
    // level's count, and PiecePaid on the foreman, when there is one.
    static void PayForPieces(Demontajnik* guy, int count);

    // The crew of the running level, in creation order.
    const std::vector<engine::Ref<Demontajnik>>& Guys() const { return m_Guys; }
    // Still waiting at the truck for their release.
    const std::vector<engine::Ref<Demontajnik>>& Unreleased() const { return m_Unreleased; }
    const std::vector<engine::Template>& Prefabs() const { return m_Prefabs; }
    int LastType() const { return m_LastType; }

    // A workers upgrade was bought: a worker joined the running level, or
    // the next level's crew will have one more.
    engine::Event<> DemontajnikSpawned{m_DemontajnikSpawned};
    // After each payment: where its coins burst in the scene, and how many were paid.
    engine::Event<glm::vec3, uint64_t> PiecePaid{m_PiecePaid};

protected:
    void OnAwake() override;

private:
    engine::Signal<> m_DemontajnikSpawned;
    engine::Signal<glm::vec3, uint64_t> m_PiecePaid;

    const engine::Template& GetPrefab();
    Demontajnik& Hire(const engine::Template& prefab, bool atSpawn);
    engine::Routine Release();
    void OnLevelPassed();
    void OnWorldChanged();
    void OnWorkersUpgraded();
    void RemoveCrew();

    // How many times a delivered piece pays now (the double-profit bonus).
    static int ProfitMultiplier();

    std::vector<engine::Template> m_Prefabs;
    engine::Ref<engine::Transform> m_Truck;
    engine::Ref<engine::Transform> m_Gate;
    engine::Ref<engine::Transform> m_SpawnPosition;
    engine::Ref<engine::ParticleSystem> m_SpawnFX;

    std::vector<engine::Ref<Demontajnik>> m_Guys;
    std::vector<engine::Subscription> m_GuysDelivered; // one per entry of m_Guys
    int m_LastType = 0;
    std::vector<engine::Ref<Demontajnik>> m_Unreleased;
    engine::RoutineHandle m_Release;
    // From the set-up until the crew is removed: only then does a bought
    // worker join the running level.
    bool m_CrewSetUp = false;

    std::vector<engine::Subscription> m_Subscriptions;
};

} // namespace game
