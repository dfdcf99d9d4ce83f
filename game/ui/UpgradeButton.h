#pragma once

#include "engine/core/Ref.h"
#include "engine/event/Subscription.h"
#include "engine/tween/Tween.h"
#include "engine/ui/TextStyle.h"
#include "game/economy/UpgradeSystem.h"
#include "game/ui/ScalableButton.h"

#include <cstdint>
#include <glm/glm.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Image;
class ParticleSystem;
class RectTransform;
class SpriteAtlas;
class Text;
class Transform;
} // namespace engine

namespace game {

class RewardedAdButton;

// One of the three buttons at the bottom of the play screen that sells a
// step of an upgrade track. A player who keeps buying and runs short is
// offered the next step for a rewarded ad, at most once every 15 s.
class UpgradeButton final : public ScalableButton {
public:
    using Type = UpgradeSystem::Track;

    static constexpr float FreeOfferSeconds = 10.0f;   // real time
    static constexpr float FreeOfferCooldown = 15.0f;  // game time, from the start of an offer
    static constexpr float CantUpgradeScale = 0.9f;
    static constexpr float LookSeconds = 0.1f;
    static constexpr float SlideSeconds = 0.5f;
    static constexpr float AwayFactor = -2.75f;
    static constexpr float ShakeSeconds = 0.1f;
    static constexpr glm::vec2 ShakeStrength{30.0f, 0.0f};

    // The authored parts, set before the button starts. Sprites are names in
    // `atlas` (the interface's own when null). The effect may be null.
    struct Parts {
        UpgradeButton::Type Track = UpgradeButton::Type::Speed;
        engine::Ref<engine::ParticleSystem> UpgradeFX;
        engine::Ref<engine::Text> Price;
        engine::Ref<engine::Text> Level;
        engine::Ref<engine::GameObject> CanUpgrade;
        engine::Ref<engine::GameObject> DollarIcon;
        engine::Ref<engine::Image> Back;
        engine::Ref<RewardedAdButton> AdIcon;
        std::shared_ptr<const engine::SpriteAtlas> Atlas;
        std::string CanUpgradeBack;
        std::string CantUpgradeBack;
        engine::TextStyle CanUpgradePriceMat;
        engine::TextStyle CantUpgradePriceMat;
        // The background's colour in each state; none keeps the authored one.
        std::optional<glm::vec4> CanUpgradeTint;
        std::optional<glm::vec4> CantUpgradeTint;
    };
    void SetParts(Parts parts);

    Type GetType() const { return m_Parts.Track; }
    bool LastCanUpgrade() const { return m_LastCanUpgrade; }
    bool FreeUpgradeActive() const { return m_FreeUpgradeActive; }
    float NextFreeUpgradeTime() const { return m_NextFreeUpgradeTime; }
    float StartY() const { return m_StartY; }
    engine::RectTransform& Rect();

    // The placement of the ad that pays for each track's free step.
    static const char* PlacementOf(Type type);

protected:
    void Start() override;
    void OnVisualStateChanged(State state, bool instant) override;

private:
    void UpdateView();
    void Upgrade();
    void OnAdRewarded();
    void OnUpgradeInRowChanged(int32_t count);
    void OnWorldChanged();
    void Activate(bool active);
    void Shake();

    // The button's track, read from the upgrades service (a maxed track,
    // price 0 and level 0 without one).
    bool TrackMax() const;
    uint64_t TrackPrice() const;
    int TrackLevel() const;
    bool TryUpgrade(bool free) const;

    Parts m_Parts;
    bool m_LastCanUpgrade = true;
    float m_StartY = 0.0f;
    bool m_FreeUpgradeActive = false;
    float m_NextFreeUpgradeTime = 0.0f;
    engine::Ref<engine::RectTransform> m_Rect;
    // The labels as last written: they are formatted again only when one changes.
    struct Shown {
        bool Max = false;
        uint64_t Price = 0;
        int Level = 0;
        bool Free = false;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    std::optional<Shown> m_Shown;
    // The refused-purchase shake of the rect's anchored x, and where it rests.
    engine::Tween m_Shake;
    float m_ShakeFromX = 0.0f;
    std::vector<engine::Subscription> m_Subscriptions;
};

} // namespace game
