#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/event/Subscription.h"
#include "engine/tween/Tween.h"

#include <cstdint>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
} // namespace engine

namespace game {

class CoinsPanel;
class CollectX3Button;
class MapPanel;
class MapScreen;
class RateUsScreen;
class WorldProgress;

// The reward panel of a won level. Taking the reward (or three times it for
// a rewarded ad) closes it; the world bar then fills, and one follow-up runs
// (unlocking the next world on the map, the rate-us question, or an
// interstitial) before the next level starts.
class WinScreen final : public engine::Component {
public:
    static constexpr float ShadeAlpha = 150.0f / 255.0f;
    static constexpr float ShadeFadeSeconds = 1.0f;
    static constexpr float MinRewardFactor = 1.05f;
    static constexpr float MaxRewardFactor = 1.1f;
    static constexpr const char* InterstitialPlacement = "after_level";
    // The reward counts up from 0 to its amount as the panel opens (real
    // time, like the win's own second), ending on its exact text.
    static constexpr float CountUpSeconds = 0.6f;

    // Authored parts, set before it starts. The rate-us screen may be null
    // (then the service's instance is asked).
    struct Parts {
        engine::Ref<engine::Image> Shade;
        engine::Ref<engine::GameObject> Content;
        engine::Ref<engine::Button> Close;
        engine::Ref<engine::Text> Money;
        engine::Ref<CollectX3Button> CollectX3;
        engine::Ref<CoinsPanel> CoinPanel;
        engine::Ref<engine::GameObject> Confetti;
        engine::Ref<WorldProgress> Progress;
        engine::Ref<MapScreen> Map;
        engine::Ref<MapPanel> MapButton;
        engine::Ref<RateUsScreen> RateUs;
    };
    void SetParts(Parts parts);

    void Show();
    void UpdateView();
    void Next();
    void Close();

    uint64_t LastReward() const { return m_LastReward; }
    // The reward for a base amount and a drawn factor: their single-precision
    // product, the fraction dropped.
    static uint64_t RewardFor(uint64_t base, float factor);

protected:
    void Start() override;

private:
    void AfterProgress();
    void ShowMoney(uint64_t amount);

    Parts m_Parts;
    uint64_t m_LastReward = 0;
    engine::Tween m_CountUp;
    std::vector<engine::Subscription> m_Subscriptions;
};

} // namespace game
