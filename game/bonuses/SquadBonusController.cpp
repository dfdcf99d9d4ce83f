/*
 * Spawns a squad of workers, pays for what they deliver and removes them when they leave.
 * ApplyBonus starts SpawnGuys, which adds workers while the level has pieces to take and otherwise
 * waits a frame at a time. Each worker's events lead back here: a delivery pays and may send it to
 * the exit, and its arrival there destroys it. m_Guys and m_Links share indexes, so both must
 * change together.
 */
#include "game/bonuses/SquadBonusController.h"

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/routine/Wait.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/base/CollectionsExtensions.h"
#include "game/bonuses/SquadBonusDemontajnik.h"
#include "game/core/GameController.h"
#include "game/core/LevelsSystem.h"
#include "game/core/WorldsController.h"
#include "game/crew/Boosts.h"
#include "game/crew/Prorab.h"
#include "game/economy/CoinsSystem.h"
#include "game/economy/SaveSystem.h"
#include "game/economy/UpgradeSystem.h"
#include "game/structure/DestroyedObject.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

namespace game {

void SquadBonusController::SetParts(Parts parts) {
    assert(!parts.Prefabs.empty() && "the squad needs at least one worker template");
    m_Parts = std::move(parts);
    // Reads m_Parts because parts has just been moved from.
    SetOffer(m_Parts.Fill.Get(), OfferSeconds);
}

void SquadBonusController::OnAwake() {
    BonusController::OnAwake();
    // Subscribed at wake-up rather than at the button's first showing: the
    // button starts hidden, and a squad must be cleared by a win whatever
    // the button did before.
    if (GameController* controller = GameController::Instance())
        m_Subscriptions.push_back(controller->LevelPassed.Subscribe([this] { OnLevelPassed(); }));
    if (WorldsController* worlds = WorldsController::Instance())
        m_Subscriptions.push_back(worlds->WorldChanged.Subscribe([this] { OnWorldChanged(); }));
}

// Level 16 gives 12.8, rounded up to 13; level 10 gives 8, raised to the minimum of 12.
int SquadBonusController::SquadSizeFor(int workersLevel) {
    const float share = CrewShare * static_cast<float>(workersLevel);
    return std::max(MinSquadSize, static_cast<int>(std::ceil(share)));
}

void SquadBonusController::UpdateSquadSize() {
    UpgradeSystem* upgrades = UpgradeSystem::Instance();
    // With no upgrade system the crew counts as level 1, which yields the minimum squad.
    m_SquadSize = SquadSizeFor(upgrades ? upgrades->WorkersLevel() : 1);
    if (engine::Text* text = m_Parts.SquadSizeText.Get()) text->SetText("+" + std::to_string(m_SquadSize));
}

void SquadBonusController::OnShow() { UpdateSquadSize(); }

void SquadBonusController::ApplyBonus() {
    // Not on the button's own object: its slide-out deactivates it 0.25 s
    // from now, which would stop the spawning.
    GameController* controller = GameController::Instance();
    assert(controller && "the squad is spawned by a routine on the game controller");
    if (controller) controller->StartRoutine(SpawnGuys());
}

// The bonus stays active only while workers are still being spawned: it ends with the last one
// created, not when the squad has left.
engine::Routine SquadBonusController::SpawnGuys() {
    int i = 1;
    // The loop creates a worker before it checks the count, so a size below 1 has to be turned
    // away here.
    if (m_SquadSize < 1) {
        SetBonusActive(false);
        co_return;
    }
    for (;;) {
        for (;;) {
            const LevelsSystem* levels = LevelsSystem::Instance();
            const DestroyedObject* structure = levels ? levels->CurrentLevelInstance() : nullptr;
            const GameController* controller = GameController::Instance();
            // Checked again before every worker, so a squad can be split over several frames; i
            // keeps the count across the waits.
            if (!structure || !structure->CanGetPiece() || !controller || !controller->LevelInProgress()) break;

            engine::Engine& engine = engine::Engine::Get();
            const glm::vec3 at = m_Parts.SpawnPosition ? m_Parts.SpawnPosition->Position() : glm::vec3(0.0f);
            engine::GameObject& object = engine.Instantiate(GetPrefab(), at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            auto* guy = object.GetComponent<SquadBonusDemontajnik>();
            assert(guy && "a squad template builds a SquadBonusDemontajnik on its root");
            // Asserts may be compiled out, so this path also removes the object and ends the bonus
            // rather than leaving it active.
            if (!guy) {
                engine.Destroy(object);
                SetBonusActive(false);
                co_return;
            }
            // A missing truck or gate falls back to the world origin, a missing exit to the
            // worker's own spawn point.
            guy->Init(m_Parts.Truck ? m_Parts.Truck->Position() : glm::vec3(0.0f),
                      m_Parts.Gate ? m_Parts.Gate->Position() : glm::vec3(0.0f), m_Parts.Exit ? m_Parts.Exit->Position() : at);
            if (engine::ParticleSystem* fx = m_Parts.SpawnFX.Get()) fx->Play(true);
            Links links;
            // The event passes the base type; the cast holds because this subscription is made on
            // a squad worker.
            links.Delivered = guy->PiecesDelivered.Subscribe([this](Demontajnik* who, int count) {
                OnPiecesDelivered(static_cast<SquadBonusDemontajnik*>(who), count);
            });
            links.Exited = guy->ExitReached.Subscribe([this](SquadBonusDemontajnik* who) { OnExitReached(who); });
            m_Guys.emplace_back(guy);
            m_Links.push_back(std::move(links));

            // i starts at 1, so for a squad of 12 the twelfth worker takes it to 13 and ends the
            // routine. The size is read afresh each time, so an update during a wait changes how
            // many are still to come.
            if (++i > m_SquadSize) {
                SetBonusActive(false);
                co_return;
            }
        }
        // No piece to take (or between levels): try again next frame.
        co_await engine::NextFrame();
    }
}

const engine::Template& SquadBonusController::GetPrefab() {
    assert(!m_Parts.Prefabs.empty() && "the squad needs at least one worker template");
    const int count = static_cast<int>(m_Parts.Prefabs.size());
    // With three templates, drawing 1 after 1 gives 2, and drawing 2 after 2 wraps to 0. A single
    // template simply repeats. m_LastType starts at 0, so the first worker ever spawned is not
    // template 0 if there are others.
    int r = engine::Random::Current().Range(0, count);
    // Never the same look twice in a row, when there is a choice.
    if (r == m_LastType) r = r + 1 < count ? r + 1 : 0;
    m_LastType = r;
    return m_Parts.Prefabs[static_cast<size_t>(r)];
}

void SquadBonusController::OnPiecesDelivered(SquadBonusDemontajnik* guy, int count) {
    // The squad's pieces pay as the crew's do.
    Prorab::PayForPieces(guy, count);
    SaveSystem::SaveSoonIfRunning(); // a bonus's pay must outlive a crash
    // A worker still holding pieces carries on, and the same test runs again at its next delivery.
    if (guy && guy->FreeHands()) guy->GoToExit();
}

// The entry leaves both lists before the object is destroyed, so Guys() no longer lists a worker
// on its way out. A worker not found in the list is still destroyed.
void SquadBonusController::OnExitReached(SquadBonusDemontajnik* guy) {
    for (size_t k = 0; k < m_Guys.size(); ++k) {
        if (m_Guys[k].Get() != guy) continue;
        m_Guys.erase(m_Guys.begin() + static_cast<std::ptrdiff_t>(k));
        // Unsubscribing here, inside the worker's own raise, is safe.
        m_Links.erase(m_Links.begin() + static_cast<std::ptrdiff_t>(k));
        break;
    }
    if (guy) engine::Destroy(guy->GetGameObject());
}

void SquadBonusController::ClearSquad() {
    // Mid-trip workers vanish with what they carry, unpaid.
    m_Links.clear();
    // The subscriptions are already gone, so nothing a worker raises while being destroyed can
    // reach the pay or exit handlers.
    CollectionsExtensions::DestroyAll(m_Guys);
}

void SquadBonusController::OnLevelPassed() { ClearSquad(); }

void SquadBonusController::OnWorldChanged() {
    // Refreshes the label too, so a button already on offer shows the new size without waiting for
    // its next OnShow.
    UpdateSquadSize();
    ClearSquad();
}

} // namespace game
