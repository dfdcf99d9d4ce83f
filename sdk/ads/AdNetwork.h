#pragma once

#include "engine/event/Event.h"

#include <string>

namespace sdk {

// The ad-mediation SDK as the game uses it: a key and a start, one banner,
// and load / is-ready / show for interstitial and rewarded ad units. Called
// on the main thread only; every answer comes back as one of the events
// below on a later frame, never from inside the call that caused it.
class AdNetwork {
public:
    enum class BannerPosition { BottomCenter };

    virtual ~AdNetwork() = default;
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    virtual void SetSdkKey(const std::string& key) = 0;
    // Answers with SdkInitialized; nothing loads before that.
    virtual void InitializeSdk() = 0;

    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;

    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void ShowInterstitial(const std::string& adUnitId) = 0;

    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

    engine::Event<> SdkInitialized{m_SdkInitialized};

    // Each carries the ad unit it is about; failures carry an error code.
    engine::Event<std::string> BannerLoaded{m_BannerLoaded};

    engine::Event<std::string> InterstitialLoaded{m_InterstitialLoaded};
    engine::Event<std::string, int> InterstitialLoadFailed{m_InterstitialLoadFailed};
    engine::Event<std::string, int> InterstitialDisplayFailed{m_InterstitialDisplayFailed};
    engine::Event<std::string> InterstitialHidden{m_InterstitialHidden};
    engine::Event<std::string> InterstitialDisplayed{m_InterstitialDisplayed};

    engine::Event<std::string> RewardedAdLoaded{m_RewardedAdLoaded};
    engine::Event<std::string, int> RewardedAdLoadFailed{m_RewardedAdLoadFailed};
    engine::Event<std::string, int> RewardedAdDisplayFailed{m_RewardedAdDisplayFailed};
    engine::Event<std::string> RewardedAdHidden{m_RewardedAdHidden};
    // The ad unit, the reward's label and amount.
    engine::Event<std::string, std::string, int> RewardedAdReceivedReward{m_RewardedAdReceivedReward};

protected:
    engine::Signal<> m_SdkInitialized;
    engine::Signal<std::string> m_BannerLoaded;
    engine::Signal<std::string> m_InterstitialLoaded;
    engine::Signal<std::string, int> m_InterstitialLoadFailed;
    engine::Signal<std::string, int> m_InterstitialDisplayFailed;
    engine::Signal<std::string> m_InterstitialHidden;
    engine::Signal<std::string> m_InterstitialDisplayed;
    engine::Signal<std::string> m_RewardedAdLoaded;
    engine::Signal<std::string, int> m_RewardedAdLoadFailed;
    engine::Signal<std::string, int> m_RewardedAdDisplayFailed;
    engine::Signal<std::string> m_RewardedAdHidden;
    engine::Signal<std::string, std::string, int> m_RewardedAdReceivedReward;

    AdNetwork() = default;
};

} // namespace sdk
