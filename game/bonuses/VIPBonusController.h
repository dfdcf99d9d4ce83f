#pragma once

#include "engine/core/Ref.h"
#include "engine/event/Subscription.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "game/base/Singleton.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <optional>

namespace engine {
class Animator;
class Button;
class GameObject;
class Image;
class ParticleSystem;
class Transform;
} // namespace engine

namespace game {

class CoinsPanel;

// The VIP: a character who walks in with a bag of money, waits for 30 s and
// walks out again. A tap (while a rewarded ad is ready) opens the claim
// panel; a paid claim sends the bag onto the truck and pays its value
// through the coins panel. BonusKing decides when the VIP comes.
// Its object is the character.
class VIPBonusController final : public Singleton<VIPBonusController> {
public:
    static constexpr float WalkSeconds = 7.0f;
    static constexpr float WaitSeconds = 30.0f;
    static constexpr float FXDelaySeconds = 0.4f; // real time
    static constexpr float BagFlightSeconds = 1.0f;
    static constexpr float StandX = -0.5f;
    static constexpr float OffStageX = -5.0f;
    static constexpr float RewardFactorMin = 2.1f;
    static constexpr float RewardFactorMax = 2.2f;
    // The authored part that is the money bag.
    static constexpr const char* BagName = "Bag";

    // The authored parts of the character; set before the object wakes.
    struct Parts {
        engine::Ref<engine::Animator> Animator;
        engine::Ref<engine::Transform> Bag;
        engine::Ref<engine::Transform> Truck;
        engine::Ref<engine::ParticleSystem> MoneyGatheringFX;
        engine::Ref<engine::Image> Fill;
        engine::Ref<engine::GameObject> FillBack;
        engine::Ref<engine::GameObject> UI;
        engine::Ref<engine::Button> Button;
        engine::Ref<CoinsPanel> Coins;
        // The world canvas above the character (countdown, tap area); it
        // keeps facing the camera whichever way the character turns.
        engine::Ref<engine::Transform> Overhead;
    };
    void SetParts(Parts parts);

    // True while the character's object is active, also while it waits for
    // an ad off-stage or walks out.
    bool Shown() const;

    // The bag's value on this visit: drawn at its first read after Show
    // (the panel's label), so the label, the payout and whatever reports
    // the bag all see the one amount.
    uint64_t Reward() const;

    // Makes the character appear and walk in (BonusKing calls this only while
    // the character is hidden).
    void Show();
    // Makes the character walk out.
    void Hide();
    // The tap on the character: opens the claim panel when an ad is ready.
    void Click();
    // The claim panel's payout: the bag flies onto the truck and pays.
    void Claim();

    bool IsAdReady() const { return m_IsAdReady; }
    // The running 30-second countdown (not running outside the wait).
    const engine::Tween& Countdown() const { return m_Show; }

    // The bag's value for a base amount and a factor: multiplied in single
    // precision and cut towards zero.
    static uint64_t RewardFor(uint64_t base, float factor);

protected:
    void OnAwake() override;
    void Update() override;

private:
    engine::Routine DoShow();
    void PlayState(const char* state);
    // Turns the character about y, leaving the overhead canvas as it faces.
    void Turn(float yDegrees);
    void Land();

    Parts m_Parts;
    bool m_IsAdReady = true;
    glm::vec3 m_BagStartPosition{0.0f};
    engine::Tween m_Show;
    engine::Ref<engine::Animator> m_BagAnimator;
    // Set by a claim until the next appearance: a walk-in cut short by it
    // never starts the countdown.
    bool m_Claimed = false;
    // The visit's bag, once drawn.
    mutable std::optional<uint64_t> m_Reward;
    engine::Subscription m_Click;
};

} // namespace game
