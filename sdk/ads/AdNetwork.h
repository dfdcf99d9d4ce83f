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

    engine::Event<> SdkInitialized;

    // Each carries the ad unit it is about; failures carry an error code.
    engine::Event<std::string> BannerLoaded;

    engine::Event<std::string> InterstitialLoaded;
    engine::Event<std::string, int> InterstitialLoadFailed;
    engine::Event<std::string, int> InterstitialDisplayFailed;
    engine::Event<std::string> InterstitialHidden;
    engine::Event<std::string> InterstitialDisplayed;

    engine::Event<std::string> RewardedAdLoaded;
    engine::Event<std::string, int> RewardedAdLoadFailed;
    engine::Event<std::string, int> RewardedAdDisplayFailed;
    engine::Event<std::string> RewardedAdHidden;
    // The ad unit, the reward's label and amount.
    engine::Event<std::string, std::string, int> RewardedAdReceivedReward;

protected:
    AdNetwork() = default;
};

} // namespace sdk
