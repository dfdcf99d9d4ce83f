#pragma once

#include "engine/event/Event.h"
#include "engine/event/Subscription.h"
#include "game/base/Singleton.h"
#include "game/base/ISaveData.h"
#include "game/base/SaveFields.h"
#include "game/base/ISaveable.h"
#include "game/base/SaveJson.h"
#include "sdk/ads/AdBuildSettings.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sdk {
class AdNetwork;
}

namespace game {

struct AdSystemSaveData;

// The one way the game shows ads. It starts the ad SDK, keeps the banner up
// and one interstitial and one rewarded ad loaded (a failed load is retried
// after 2, 4, 8 ... 64 s), paces interstitials (none in the first 120 s of a
// first start, none within a period of the last one or of a granted
// reward), hands a rewarded ad's reward back to whoever asked, and raises an
// event for every step so analytics can follow.
class AdSystem final : public Singleton<AdSystem>, public ISaveable<AdSystemSaveData> {
public:
    using SaveData = AdSystemSaveData;

    // Build settings (sdk/CMakeLists.txt).
    static constexpr std::string_view RewardedAdUnitId = sdk::AdBuildSettings::RewardedAdUnitId;
    static constexpr std::string_view InterstitialAdUnitId = sdk::AdBuildSettings::InterstitialAdUnitId;
    static constexpr std::string_view BannerAdUnitId = sdk::AdBuildSettings::BannerAdUnitId;
    static constexpr std::string_view SdkKey = sdk::AdBuildSettings::SdkKey;

    static constexpr double FirstPlayHoldSeconds = 120;
    static constexpr int DefaultInterstitialPeriod = 60;
    static constexpr int MaxRetryExponent = 6;

    // Authored on the scene object, before it wakes.
    void SetNetwork(std::shared_ptr<sdk::AdNetwork> network) { m_Network = std::move(network); }
    sdk::AdNetwork* Network() const { return m_Network.get(); }
    void SetInterstitialPeriod(int seconds) { m_InterstitialPeriod = seconds; }
    int InterstitialPeriod() const { return m_InterstitialPeriod; }

    // True when this call showed an interstitial.
    bool ShowInterstitial(const std::string& placement);
    // Starts a rewarded ad if one is ready; `applyReward` runs when (and
    // only if) the reward is granted, on a later frame.
    void ShowRewarded(const std::string& placement, std::function<void()> applyReward);
    bool IsRewardedReady() const;
    bool IsInterstitialReady() const;
    void LoadInterstitial();
    void LoadRewardedAd();

    // Seconds before the next load after `attempt` failures in a row.
    static double RetryDelay(int attempt);

    bool FirstPlay() const { return m_FirstPlay; }
    double NextInterstitialTime() const { return m_NextInterstitialTime; }
    int LoadInterstitialRetryAttempt() const { return m_LoadInterstitialRetryAttempt; }
    int LoadRewardedRetryAttempt() const { return m_LoadRewardedRetryAttempt; }
    const std::optional<std::string>& LastRewardPlacement() const { return m_LastRewardPlacement; }

    SaveData Serialize() const override;
    void Deserialize(const SaveData& record) override;

    engine::Event<std::string, bool> RewardedRequested{m_RewardedRequested}; // placement, an ad was started
    engine::Event<std::string> RewardedStarted{m_RewardedStarted};
    engine::Event<std::string, bool> RewardedWatched{m_RewardedWatched};   // placement, rewarded (false: closed first)
    engine::Event<std::string, bool> InterstitialRequested{m_InterstitialRequested}; // placement, shown
    engine::Event<std::string> InterstitialStarted{m_InterstitialStarted};
    engine::Event<std::string> InterstitialWatched{m_InterstitialWatched};
    engine::Event<> BannerWatched{m_BannerWatched};
    // Raised whenever IsRewardedReady may have turned: the network answered
    // about rewarded ads (or started), or this system asked it to load or
    // show one, or the system is going. Readiness changes no other way, so
    // what follows it need not ask every frame.
    engine::Event<> RewardedReadinessMayChange{m_RewardedReadinessMayChange};

protected:
    void OnAwake() override;
    // Asks for the "upgrade" interstitial while the game flow has one due
    // (more than three upgrades since the last); only one actually shown
    // resets the count, so until then the request repeats every frame.
    void Update() override;
    void OnDestroy() override;

private:
    engine::Signal<std::string, bool> m_RewardedRequested;
    engine::Signal<std::string> m_RewardedStarted;
    engine::Signal<std::string, bool> m_RewardedWatched;
    engine::Signal<std::string, bool> m_InterstitialRequested;
    engine::Signal<std::string> m_InterstitialStarted;
    engine::Signal<std::string> m_InterstitialWatched;
    engine::Signal<> m_BannerWatched;
    engine::Signal<> m_RewardedReadinessMayChange;

    void OnSdkInitialized();
    void InitializeBanner();
    void InitializeRewarded();
    void InitializeInterstitial();
    // Keeps a format loaded: `attempt` counts its failed loads in a row and
    // `load` asks for it again.
    void FollowLoading(const engine::Event<std::string>& loaded, const engine::Event<std::string, int>& loadFailed,
                       const engine::Event<std::string, int>& displayFailed, int& attempt, void (AdSystem::*load)());
    void OnRewardedHidden();
    void OnRewardReceived();
    void OnInterstitialDisplayed();
    void HoldInterstitialsFor(double seconds);
    static double Now();

    std::shared_ptr<sdk::AdNetwork> m_Network;
    bool m_SdkInitialized = false;
    int m_InterstitialPeriod = DefaultInterstitialPeriod;
    bool m_FirstPlay = true;
    double m_NextInterstitialTime = 0;
    std::function<void()> m_ApplyRewardCallback;
    std::optional<std::string> m_LastRewardPlacement;
    std::optional<std::string> m_LastInterstitialPlacement;
    int m_LoadInterstitialRetryAttempt = 0;
    int m_LoadRewardedRetryAttempt = 0;
    std::vector<engine::Subscription> m_Subscriptions;
};

struct AdSystemSaveData : ISaveData, SaveFields<AdSystemSaveData> {
    bool FirstPlay = false;

    static constexpr auto Fields() { return std::tuple{SaveField{"FirstPlay", &AdSystemSaveData::FirstPlay}}; }
};

} // namespace game
