/*
 * Runs one visit of the character as a chain of tweens around a single routine. Show clears the
 * previous visit's state and starts DoShow, which waits for an ad, walks in and starts the
 * countdown; the countdown's end calls Hide. A claim takes the other path: Claim halts the
 * character and flies the bag, Land pays and then calls Hide. The two paths can overlap, so they
 * coordinate through m_Claimed, m_Show and the amount kept in m_Reward.
 */
#include "game/bonuses/VIPBonusController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/routine/Wait.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/economy/UpgradeSystem.h"
#include "game/motion/TweenExtensions.h"
#include "game/services/AdSystem.h"
#include "game/ui/CoinsPanel.h"

#include <glm/gtc/quaternion.hpp>

namespace game {

namespace {

// Claim shrinks the bag to 1 on every axis, so Show has to put this uneven scale back for the next
// visit.
const glm::vec3 BagShownScale{2.5f, 3.0f, 3.0f};
constexpr float BagArcKof = 0.25f;
constexpr float FacingIn = 90.0f;
constexpr float FacingOut = -90.0f;

} // namespace

void VIPBonusController::SetParts(Parts parts) { m_Parts = std::move(parts); }

bool VIPBonusController::Shown() const { return GetGameObject().ActiveSelf(); }

// The product is a float, so large bases lose their low digits: above 16,777,216 not every whole
// number can be represented. A base of 7 with a factor of 2.1 gives about 14.7, which is cut to
// 14.
uint64_t VIPBonusController::RewardFor(uint64_t base, float factor) {
    return static_cast<uint64_t>(static_cast<float>(base) * factor);
}

uint64_t VIPBonusController::Reward() const {
    // An amount already drawn is returned as it is; drawing again would let the payout differ from
    // the label. The member is mutable so that this const getter can store it.
    if (m_Reward) return *m_Reward;
    UpgradeSystem* upgrades = UpgradeSystem::Instance();
    const uint64_t base =
        upgrades ? upgrades->MostExpensiveUpgradeLastBought() : UpgradeSystem::DefaultMostExpensiveUpgrade;
    m_Reward = RewardFor(base, engine::Random::Current().Range(RewardFactorMin, RewardFactorMax));
    return *m_Reward;
}

void VIPBonusController::OnAwake() {
    GetGameObject().SetActive(false);
    if (engine::Button* button = m_Parts.Button.Get())
        m_Click = button->OnClick.Subscribe([this] { Click(); });
    else
        engine::Log::Warning("the VIP has no tap button: it can never be claimed");
    if (engine::Transform* bag = m_Parts.Bag.Get()) {
        // The flight to the truck moves the bag away, so its resting place is recorded here for
        // Show to restore.
        m_BagStartPosition = bag->LocalPosition();
        m_BagAnimator = bag->GetGameObject().GetComponent<engine::Animator>();
    }
}

void VIPBonusController::Update() {
    const AdSystem* ads = AdSystem::Instance();
    // Without an AdSystem this turns false, which makes Click do nothing and keeps DoShow in its
    // waiting loop.
    m_IsAdReady = ads && ads->IsRewardedReady();
}

void VIPBonusController::Show() {
    m_Claimed = false;
    m_Reward.reset(); // a new visit, a new bag
    if (engine::Transform* bag = m_Parts.Bag.Get()) {
        bag->SetLocalScale(BagShownScale);
        bag->SetLocalPosition(m_BagStartPosition);
        bag->GetGameObject().SetActive(true);
    }
    // Claim switched this animator and the tap button off; both must come back, or the next visit
    // would have a still bag and no way to tap.
    if (engine::Animator* bagAnimator = m_BagAnimator.Get()) bagAnimator->SetEnabled(true);
    if (engine::Button* button = m_Parts.Button.Get()) button->GetGameObject().SetActive(true);
    GetGameObject().SetActive(true);
    PlayState("Walk");
    StartRoutine(DoShow());
}

engine::Routine VIPBonusController::DoShow() {
    // Walking on the spot off-stage until an ad could pay for the bag. The
    // readiness is the one last seen on stage (ready before the first visit).
    while (!m_IsAdReady) co_await engine::NextFrame{};
    if (m_Claimed) co_return;
    Turn(FacingIn);
    // After an earlier visit the character stands at OffStageX, so this covers x from -5 to -0.5
    // in 7 seconds, facing along +x.
    co_await engine::tween::MoveX(GetTransform(), StandX, WalkSeconds);
    PlayState("Idle");
    // A claim stopped the walk where it was; the bag's flight takes it from here.
    if (m_Claimed) co_return;
    if (engine::GameObject* back = m_Parts.FillBack.Get()) back->SetActive(true);
    engine::Ref<engine::Image> fill = m_Parts.Fill.Get();
    m_Show = engine::tween::Float(
                 1.0f, 0.0f, WaitSeconds,
                 [fill](float amount) {
                     if (engine::Image* image = fill.Get()) image->SetFillAmount(amount);
                 },
                 this)
                 .OnComplete([this] {
                     // The handle is emptied before Hide runs, so the Kill in there does not act
                     // on the tween that is just completing.
                     m_Show = {};
                     Hide();
                 });
}

// Reached from the countdown's end and from Land, possibly both in one visit, so every step here
// has to tolerate being repeated.
void VIPBonusController::Hide() {
    m_Show.Kill();
    m_Show = {};
    // Ends a DoShow that is still waiting or walking, which could otherwise go on to start a
    // countdown during the walk-out.
    StopAllRoutines();
    if (engine::GameObject* back = m_Parts.FillBack.Get()) back->SetActive(false);
    // A walk-out already under way (the countdown ended while the bag flew)
    // gives way to this one, so two moves never pull at the character.
    engine::tween::KillAll(GetTransform());
    Turn(FacingOut);
    PlayState("Walk");
    // The object stays active until the walk ends, so Shown remains true for these 7 seconds.
    engine::tween::MoveX(GetTransform(), OffStageX, WalkSeconds).OnComplete([this] { GetGameObject().SetActive(false); });
}

void VIPBonusController::Click() {
    if (!m_IsAdReady) return;
    if (engine::GameObject* ui = m_Parts.UI.Get()) ui->SetActive(true);
}

void VIPBonusController::Claim() {
    // Set before the walk tween is killed, so that DoShow finds the flag when it resumes and
    // leaves without starting a countdown. A countdown already running is not stopped here.
    m_Claimed = true;
    engine::tween::KillAll(GetTransform());
    if (engine::Button* button = m_Parts.Button.Get()) button->GetGameObject().SetActive(false);
    // The tweens below drive the bag's scale and position, so its animator must not write to them
    // as well.
    if (engine::Animator* bagAnimator = m_BagAnimator.Get()) bagAnimator->SetEnabled(false);

    // The delayed call keeps a Ref and looks it up again when it fires, as the effect may be gone
    // by then.
    engine::Ref<engine::ParticleSystem> fx = m_Parts.MoneyGatheringFX.Get();
    engine::tween::DelayReal(
        FXDelaySeconds,
        [fx] {
            if (engine::ParticleSystem* system = fx.Get()) system->Play();
        },
        this);

    engine::Transform* bag = m_Parts.Bag.Get();
    engine::Transform* truck = m_Parts.Truck.Get();
    // The ad has already been watched at this point, so a missing part skips the flight but not
    // the payment.
    if (!bag || !truck) {
        engine::Log::Error("the VIP has no bag or no truck to send it to; paying at once");
        Land();
        return;
    }
    engine::tween::Scale(*bag, glm::vec3(1.0f), BagFlightSeconds);
    TweenExtensions::DOMoveBizierVertical(*bag, truck->Position(), BagFlightSeconds, false, BagArcKof, {},
                                          engine::PathType::Linear)
        .OnComplete([this] { Land(); });
}

void VIPBonusController::Land() {
    if (engine::Transform* bag = m_Parts.Bag.Get()) bag->GetGameObject().SetActive(false);
    if (CoinsPanel* coins = m_Parts.Coins.Get()) coins->AddCoins(Reward());
    else engine::Log::Error("the VIP has no coins panel to pay the bag through");
    // Runs even when there was no panel to pay through, so the character leaves in either case.
    Hide();
}

void VIPBonusController::PlayState(const char* state) {
    if (engine::Animator* animator = m_Parts.Animator.Get()) animator->Play(state);
}

void VIPBonusController::Turn(float yDegrees) {
    engine::Transform* overhead = m_Parts.Overhead.Get();
    // The overhead canvas's rotation is read before the character turns and written back
    // afterwards; reading it later would pick up the turned value. Without a canvas, the identity
    // quaternion (w first) is just a placeholder.
    const glm::quat facing = overhead ? overhead->Rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    GetTransform().SetRotation(glm::angleAxis(glm::radians(yDegrees), glm::vec3(0.0f, 1.0f, 0.0f)));
    if (overhead) overhead->SetRotation(facing);
}

} // namespace game
