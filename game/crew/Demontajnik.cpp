/*
 * Runs one worker as a chain of routines. StartMoving picks a trip or the final fall, and a
 * finished trip calls StartMoving again, so work goes on until the structure has no piece to give.
 * Pieces join m_InHands at the back and are placed from the front. Routines are suspended between
 * frames while pieces and structures may vanish, so both are held through Ref and tested again
 * after waits. Upgrades act on looks through subscriptions, while walking reads its speed every
 * frame.
 */
#include "game/crew/Demontajnik.h"

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/routine/Wait.h"
#include "engine/tween/Tweens.h"
#include "game/base/CollectionsExtensions.h"
#include "game/core/LevelsSystem.h"
#include "game/crew/Boosts.h"
#include "game/crew/Vector3Extensions.h"
#include "game/economy/UpgradeSystem.h"
#include "game/motion/TweenExtensions.h"
#include "game/structure/DestroyedObject.h"
#include "game/structure/Piece.h"

#include <algorithm>
#include <cassert>

namespace game {

namespace {

// Null when there is no levels service or no level. Asked anew at each use, because the structure
// can change while a worker walks.
DestroyedObject* CurrentStructure() {
    LevelsSystem* levels = LevelsSystem::Instance();
    return levels ? levels->CurrentLevelInstance() : nullptr;
}

UpgradeSystem& Upgrades() {
    UpgradeSystem* upgrades = UpgradeSystem::Instance();
    assert(upgrades && "workers run only in a scene with the upgrade service");
    return *upgrades;
}

// Horizontal look direction from `from` to `to`.
glm::vec3 Flat(const glm::vec3& from, const glm::vec3& to) { return Vector3Extensions::WithY(to - from, 0.0f); }

} // namespace

Demontajnik::Demontajnik()
    : m_FallID(engine::Animator::StringToHash("Fall")), m_SpeedID(engine::Animator::StringToHash("Speed")) {}

void Demontajnik::SetRig(const Rig& rig) {
    m_Hands = rig.Hands;
    m_Animator = rig.Animator;
    m_SpeedUpFX = rig.SpeedUpFX;
    m_StrengthUpFX = rig.StrengthUpFX;
    m_DoubleSpeedTrail = rig.DoubleSpeedTrail;
    m_MoneyGatheringFX = rig.MoneyGatheringFX;
    m_LandingFX = rig.LandingFX;
    m_BodyMaterials = rig.BodyMaterials;
    m_Body = rig.Body;
    m_SpeedModifier = rig.SpeedModifier;
}

void Demontajnik::Init(const glm::vec3& truck, const glm::vec3& gate, bool active) {
    m_Truck = truck;
    m_Gate = gate;
    m_MustBeActive = active;

    UpgradeSystem& upgrades = Upgrades();
    // Cleared first, so a repeated Init would not leave the worker answering each upgrade twice.
    m_Subscriptions.clear();
    m_Subscriptions.push_back(upgrades.SpeedUpgraded.Subscribe([this] { OnSpeedUpgraded(); }));
    m_Subscriptions.push_back(upgrades.StrengthUpgraded.Subscribe([this] { OnStrengthUpgraded(); }));
    m_Boosts = Boosts::Instance();
    if (Boosts* boosts = m_Boosts.Get())
        m_Subscriptions.push_back(boosts->Changed.Subscribe([this] { ShowDoubleSpeedTrail(DoubleSpeedActive()); }));

    // A bonus may already be running when the worker is created, and Changed is not raised again
    // for it.
    ShowDoubleSpeedTrail(DoubleSpeedActive());
    SetAnimationSpeed();
    UpdateBody();
}

// Relies on Init having run: it decides here between working at once and waiting at the truck,
// turned to the gate.
void Demontajnik::Start() {
    if (m_MustBeActive) {
        m_Active = true;
        StartMoving();
        return;
    }
    engine::Transform& t = GetTransform();
    t.SetPosition(m_Truck);
    t.SetRotation(engine::LookRotation(Flat(t.Position(), m_Gate)));
}

void Demontajnik::Activate() {
    // One release per worker: a second would start a second round of trips
    // sharing these hands.
    if (m_Released || m_MustBeActive) return;
    m_Released = true;
    // GateRnd also scatters in height, so the landing point is put back at height zero.
    const glm::vec3 landing = Vector3Extensions::WithY(GateRnd(), 0.0f);
    TweenExtensions::DOMoveBizierVertical(GetTransform(), landing, HopSeconds, false, HopKof, {},
                                          engine::PathType::Linear)
        .OnComplete([this] {
            m_Active = true;
            StartMoving();
        });
}

void Demontajnik::StartMoving() {
    // Checked only between trips: a worker told to leave still places what it carries.
    if (m_Leaving) return;
    DestroyedObject* structure = CurrentStructure();
    if (structure && structure->CanGetPiece()) StartRoutine(GetPiecesFromTruck());
    else StartRoutine(MoveToTruck());
}

engine::Routine Demontajnik::GetPiecesFromTruck() {
    PlayFromRandomPhase("Walk");
    co_await MoveToGate();
    co_await WaitForRotateTo(m_Truck);

    // Strength is read at every piece: an upgrade bought meanwhile counts.
    for (int taken = 0; taken < Upgrades().Strength(); ++taken) {
        // Another worker may have taken the last piece since StartMoving looked, so null is
        // ordinary here. With strength 3 and two pieces left, the third try ends the loop and the
        // worker sets off with two.
        DestroyedObject* structure = CurrentStructure();
        Piece* next = structure ? structure->GetPiece() : nullptr;
        if (!next) break;
        engine::Ref<Piece> piece(next);
        // Listed before the flight, so OnDestroy also removes a piece still in the air.
        m_InHands.push_back(piece);
        engine::Transform& pt = next->GetTransform();
        engine::tween::Scale(pt, next->ScaleInHands, PieceScaleSeconds);
        const glm::vec3 hands = m_Hands ? m_Hands->Position() : GetTransform().Position();
        co_await TweenExtensions::DOMoveBizierVertical(pt, hands, PieceFlightSeconds, false, PieceFlightKof, {},
                                                       engine::PathType::Linear);
        // Someone may have removed the piece in flight; it is no longer ours to hold.
        if (Piece* landed = piece.Get()) {
            // Parented so that the piece travels with the worker; the zero local position closes
            // any gap left by the flight.
            landed->GetTransform().SetParent(m_Hands ? m_Hands.Get() : &GetTransform(), true);
            landed->GetTransform().SetLocalPosition(glm::vec3(0.0f));
        }
    }

    while (!m_InHands.empty()) {
        // A piece removed while carried leaves an empty Ref. It is dropped here because
        // MoveToPiece uses the front piece without a test.
        if (!m_InHands.front()) {
            m_InHands.pop_front();
            continue;
        }
        co_await MoveToPiece();
    }

    co_await MoveToGate();
    StartMoving();
}

engine::Routine Demontajnik::MoveToPiece() {
    // Copied before the walk, so the worker can finish it even if the piece vanishes on the way;
    // WorkWithPiece tests for that.
    const glm::vec3 target = m_InHands.front()->TargetPosition;
    PlayFromRandomPhase("Walk");
    RotateTo(target);
    co_await MoveTo(target, PieceOffset);
    co_await WorkWithPiece();
}

engine::Routine Demontajnik::WorkWithPiece() {
    engine::Ref<Piece> piece = m_InHands.front();
    // Taken off the list before the growth, so that OnDestroy does not remove a piece already
    // placed in the structure.
    m_InHands.pop_front();
    DestroyedObject* structure = CurrentStructure();
    if (!piece) co_return;
    if (!structure) {
        // The structure went away while we carried the piece: nowhere to
        // put it, and nobody else holds it.
        engine::Destroy(piece->GetGameObject());
        co_return;
    }
    engine::Ref<DestroyedObject> into(structure);
    piece->Restore(structure->GetTransform());
    PuffAt(piece->GetTransform().Position());
    co_await piece->Dismantle();

    // Placed pieces belong to the structure; when it was removed during the
    // growth, they went with it and there is nothing to report.
    if (!into || !piece || into.Get() != CurrentStructure()) co_return;
    into->CombineMeshes(piece.Get());
    // Raised last, as a listener may react by removing the crew; nothing of this worker is used
    // afterwards.
    m_PiecesDelivered.Raise(this, 1);
}

void Demontajnik::PuffAt(const glm::vec3& where) {
    engine::ParticleSystem* puff = m_LandingFX.Get();
    if (!puff) return;
    // Its dust stays where it was thrown up (world space), so the effect
    // can move on and start again for the next piece while the last settles.
    puff->GetTransform().SetPosition(where);
    puff->Stop(true, false);
    puff->Play(true);
}

engine::Routine Demontajnik::MoveToGate() {
    const glm::vec3 at = GetTransform().Position();
    const float dx = at.x - m_Gate.x;
    const float dz = at.z - m_Gate.z;
    // Squares are compared, which saves a root, and height is ignored. Being off by 0.2 and 0.1
    // gives 0.05, within 0.0625, so the worker counts as there and skips the turn, the walk and
    // the Idle state.
    if (dx * dx + dz * dz <= GateRadius * GateRadius) co_return;
    RotateTo(m_Gate);
    co_await MoveTo(GateRnd(), 0.0f);
    PlayState("Idle");
}

engine::Routine Demontajnik::MoveToTruck() {
    co_await MoveToGate();
    co_await WaitForRotateTo(m_Truck);
    if (m_Animator) m_Animator->SetTrigger(m_FallID);
    // The chain ends here, since StartMoving is not called again. Upgrades bought from now on no
    // longer play effects on this worker.
    m_Active = false;
}

// The target is taken by value because the routine outlives the call; a reference to a temporary,
// such as GateRnd's result, would dangle after the first wait.
engine::Routine Demontajnik::MoveTo(glm::vec3 target, float offset) {
    engine::Transform& t = GetTransform();
    // For a target at x 4, z 2 and offset 0.5 the goal is x 4.5, z 1.5. Keeping the worker's own
    // height makes the walk level.
    const glm::vec3 goal(target.x + offset, t.Position().y, target.z - offset);
    const engine::Time& time = engine::Time::Current();
    for (;;) {
        const glm::vec3 at = t.Position();
        if (Vector3Extensions::ApproximatelyXZ(at, goal)) co_return;
        const float step = time.DeltaTime() * WalkSpeed();
        const glm::vec3 toGoal = goal - at;
        const float distance = glm::length(toGoal);
        // The last step lands exactly on the goal instead of swinging past it: with a step of 0.06
        // and 0.05 left, the goal itself is set. The zero test guards the division.
        t.SetPosition(distance <= step || distance == 0.0f ? goal : at + toGoal / distance * step);
        co_await engine::NextFrame();
    }
}

engine::Tween Demontajnik::RotateTo(const glm::vec3& target) {
    engine::Transform& t = GetTransform();
    // Read once as the turn starts, so a bonus beginning mid-turn does not change it. A multiplier
    // of 2 gives 0.15 seconds.
    const float seconds = TurnSeconds / SpeedMultiplier();
    return engine::tween::RotateToward(t, Flat(t.Position(), target), seconds);
}

engine::Routine Demontajnik::WaitForRotateTo(glm::vec3 target) { co_await RotateTo(target); }

bool Demontajnik::DoubleSpeedActive() const {
    const Boosts* boosts = m_Boosts.Get();
    return boosts && boosts->SpeedBoosted();
}

float Demontajnik::SpeedMultiplier() const {
    const Boosts* boosts = m_Boosts.Get();
    return boosts ? boosts->SpeedMultiplier() : 1.0f;
}

glm::vec3 Demontajnik::GateRnd() const {
    // The offset stays within GateRadius, so a worker that walks here passes the distance test in
    // MoveToGate.
    return m_Gate + engine::Random::Current().InsideUnitSphere() * GateRadius;
}

float Demontajnik::WalkSpeed() const { return SpeedMultiplier() * Upgrades().Speed() * m_SpeedModifier; }

void Demontajnik::PlayFromRandomPhase(const char* state) {
    // Workers released together must not step in unison.
    const float phase = engine::Random::Current().Range(0.0f, 1.0f);
    if (m_Animator) m_Animator->Play(state, 0, phase);
}

void Demontajnik::PlayState(const char* state) {
    if (m_Animator) m_Animator->Play(state, 0);
}

void Demontajnik::SetAnimationSpeed() {
    if (!m_Animator) return;
    // With modifier 1, speed 4 gives 3, while speed 10 gives 7.5 and is held to 7.
    m_Animator->SetFloat(m_SpeedID,
                         std::min(MaxAnimationSpeed, Upgrades().Speed() * m_SpeedModifier * AnimationSpeedFactor));
}

void Demontajnik::UpdateBody() {
    engine::MeshRenderer* body = m_Body.Get();
    if (!body || m_BodyMaterials.empty()) return;
    const int level = Upgrades().StrengthLevel();
    // With three materials, level 1 takes index 0, level 3 takes 2, and level 5 stays at 2. Level
    // 0 is raised to index 0 before the cast, as a negative number would turn into a huge size.
    const size_t index = std::min(m_BodyMaterials.size() - 1, static_cast<size_t>(std::max(level - 1, 0)));
    std::vector<std::shared_ptr<engine::Material>> materials = body->Materials();
    // Only slot 0 shows strength; other slots keep their materials. A body without any gets one
    // slot to fill.
    if (materials.empty()) materials.resize(1);
    materials[0] = m_BodyMaterials[index];
    body->SetMaterials(std::move(materials));
}

void Demontajnik::ShowDoubleSpeedTrail(bool show) {
    if (engine::GameObject* trail = m_DoubleSpeedTrail.Get()) trail->SetActive(show);
}

void Demontajnik::OnSpeedUpgraded() {
    if (!m_Active) return;
    if (m_SpeedUpFX) m_SpeedUpFX->Play(true);
    SetAnimationSpeed();
}

void Demontajnik::OnStrengthUpgraded() {
    if (!m_Active) return;
    if (m_StrengthUpFX) m_StrengthUpFX->Play(true);
    UpdateBody();
}

void Demontajnik::OnDestroy() {
    // Carried pieces are ours: they leave with us, not back to the truck.
    CollectionsExtensions::DestroyAll(m_InHands);
    // The callbacks hold a bare pointer to this worker, so they must not outlive it.
    m_Subscriptions.clear();
}

} // namespace game
