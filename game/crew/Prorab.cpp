#include "game/crew/Prorab.h"

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/routine/Wait.h"
#include "game/base/CollectionsExtensions.h"
#include "game/core/GameController.h"
#include "game/core/LevelsSystem.h"
#include "game/core/WorldsController.h"
#include "game/crew/Boosts.h"
#include "game/crew/Demontajnik.h"
#include "game/economy/CoinsSystem.h"
#include "game/economy/UpgradeSystem.h"
#include "game/structure/DestroyedObject.h"

#include <cassert>
#include <cmath>

namespace game {

void Prorab::SetPrefabs(std::vector<engine::Template> prefabs) {
    assert(!prefabs.empty() && "the foreman needs at least one worker type");
    m_Prefabs = std::move(prefabs);
}

void Prorab::SetStage(engine::Transform& truck, engine::Transform& gate, engine::Transform& spawnPosition) {
    m_Truck = &truck;
    m_Gate = &gate;
    m_SpawnPosition = &spawnPosition;
}

void Prorab::SetSpawnFX(engine::ParticleSystem* spawnFX) { m_SpawnFX = spawnFX; }

void Prorab::OnAwake() {
    if (GameController* controller = GameController::Instance()) {
        m_Subscriptions.push_back(controller->LevelSetUp.Subscribe([this] { SetupDemontajnikov(); }));
        m_Subscriptions.push_back(controller->LevelPassed.Subscribe([this] { OnLevelPassed(); }));
    }
    if (WorldsController* worlds = WorldsController::Instance())
        m_Subscriptions.push_back(worlds->WorldChanged.Subscribe([this] { OnWorldChanged(); }));
    if (UpgradeSystem* upgrades = UpgradeSystem::Instance())
        m_Subscriptions.push_back(upgrades->WorkersUpgraded.Subscribe([this] { OnWorkersUpgraded(); }));
}

const engine::Template& Prorab::GetPrefab() {
    assert(!m_Prefabs.empty() && "the foreman needs at least one worker type");
    const int count = static_cast<int>(m_Prefabs.size());
    int r = engine::Random::Current().Range(0, count);
    // Never the same type twice in a row, when there is a choice.
    if (r == m_LastType) r = r + 1 < count ? r + 1 : 0;
    m_LastType = r;
    return m_Prefabs[static_cast<size_t>(r)];
}

Demontajnik& Prorab::Hire(const engine::Template& prefab, bool atSpawn) {
    engine::Engine& engine = engine::Engine::Get();
    engine::GameObject& object =
        atSpawn ? engine.Instantiate(prefab, m_SpawnPosition ? m_SpawnPosition->Position() : glm::vec3(0.0f),
                                     glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
                : engine.Instantiate(prefab);
    Demontajnik* guy = object.GetComponent<Demontajnik>();
    assert(guy && "a worker template builds a Demontajnik on its root");
    const glm::vec3 truck = m_Truck ? m_Truck->Position() : glm::vec3(0.0f);
    const glm::vec3 gate = m_Gate ? m_Gate->Position() : glm::vec3(0.0f);
    guy->Init(truck, gate, atSpawn);
    m_GuysDelivered.push_back(guy->PiecesDelivered.Subscribe([this](Demontajnik* who, int count) {
        OnPiecesDelivered(who, count);
    }));
    m_Guys.emplace_back(guy);
    return *guy;
}

void Prorab::SetupDemontajnikov() {
    UpgradeSystem* upgrades = UpgradeSystem::Instance();
    assert(upgrades && "the crew size comes from the upgrade service");
    // The crew size is read anew every round.
    for (int i = 0; upgrades && i < upgrades->WorkersLevel(); ++i) Hire(GetPrefab(), false);
    m_CrewSetUp = true;
    // A release still running belongs to a crew that is gone; it must not
    // take from this one's list.
    if (m_Release.IsRunning()) StopRoutine(m_Release);
    m_Release = StartRoutine(Release());
}

engine::Routine Prorab::Release() {
    m_Unreleased = m_Guys;
    co_await engine::WaitSeconds(ReleaseSeconds);
    for (;;) {
        if (m_Unreleased.empty()) co_return;
        LevelsSystem* levels = LevelsSystem::Instance();
        DestroyedObject* structure = levels ? levels->CurrentLevelInstance() : nullptr;
        // An empty truck keeps the rest of the crew where it stands.
        if (!structure || !structure->CanGetPiece()) co_return;
        // Last created leaves first.
        if (Demontajnik* guy = m_Unreleased.back().Get()) guy->Activate();
        m_Unreleased.pop_back();
        co_await engine::WaitSeconds(ReleaseSeconds);
    }
}

void Prorab::OnWorkersUpgraded() {
    // Bought between levels (the win screen, the next structure sliding in):
    // the next set-up already counts the new worker, and a worker hired now
    // would join that crew a second time, released while already working.
    if (!m_CrewSetUp) {
        m_DemontajnikSpawned.Raise();
        return;
    }
    Hire(GetPrefab(), true);
    m_DemontajnikSpawned.Raise();
    if (engine::ParticleSystem* fx = m_SpawnFX.Get()) fx->Play(true);
}

uint64_t Prorab::PayFor(int worldIndex, int pieces) {
    const float power = std::pow(10.0f, static_cast<float>(worldIndex));
    const float amount = power * static_cast<float>(CoinsPerPiece * pieces);
    return static_cast<uint64_t>(amount);
}

int Prorab::ProfitMultiplier() {
    const Boosts* boosts = Boosts::Instance();
    return boosts ? boosts->ProfitMultiplier() : 1;
}

void Prorab::OnPiecesDelivered(Demontajnik* guy, int count) { PayForPieces(guy, count); }

void Prorab::PayForPieces(Demontajnik* guy, int count) {
    const int n = count * ProfitMultiplier();
    engine::ParticleSystem* coins = guy ? guy->MoneyGatheringFX() : nullptr;
    if (coins) coins->Emit(n);
    WorldsController* worlds = WorldsController::Instance();
    const uint64_t amount = PayFor(worlds ? worlds->CurrentWorldIndex() : 0, n);
    if (CoinsSystem* wallet = CoinsSystem::Instance()) wallet->Credit(amount);
    // The level counts pieces, not coins: double profit does not shorten it.
    if (LevelsSystem* levels = LevelsSystem::Instance()) levels->DecreaseLevelPiecesCount(count);
    if (Prorab* foreman = Instance(); foreman && guy)
        foreman->m_PiecePaid.Raise(coins ? coins->GetTransform().Position() : guy->GetTransform().Position(), amount);
}

void Prorab::RemoveCrew() {
    m_GuysDelivered.clear();
    m_CrewSetUp = false;
    CollectionsExtensions::DestroyAll(m_Guys);
}

void Prorab::OnLevelPassed() { RemoveCrew(); }

void Prorab::OnWorldChanged() {
    // A release still running ends at its next step.
    m_Unreleased.clear();
    RemoveCrew();
}

} // namespace game
