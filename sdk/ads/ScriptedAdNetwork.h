#pragma once

#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/CallbackQueue.h"

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sdk {

// The ad network of tests: every answer is scripted, every call recorded.
// Answers come through the same later-frame queue as on the desktop, so a
// test sees the timing the game sees.
//
// By default the SDK starts on the next frame and every load fills on the
// next frame; a test queues other outcomes per format (fail or fill after N
// seconds) and plays the player while an ad is up (watch to the end, close
// early, or the network's own odd order: hidden first, reward after).
class ScriptedAdNetwork final : public AdNetwork {
public:
    enum class Format { Interstitial, Rewarded };
    struct LoadOutcome {
        bool Fills = true;
        double AfterSeconds = 0;
        int Error = 204; // for a failure
    };
    struct Call {
        std::string Name; // "SetSdkKey", "InitializeSdk", "CreateBanner", "ShowBanner", "LoadInterstitial",
                          // "ShowInterstitial", "LoadRewardedAd", "ShowRewardedAd"
        std::string Argument; // the key or the ad unit
        double RealTime = 0;
    };

    // Start-up: held until ReportInitialized, or answered on the next frame.
    void HoldInitialization() { m_HoldInit = true; }
    void ReportInitialized();

    // Outcomes of the next loads of a format, in order; when none is queued
    // the default outcome answers.
    void QueueLoad(Format format, LoadOutcome outcome) { m_Script[Index(format)].push_back(outcome); }
    void SetDefaultLoad(Format format, LoadOutcome outcome) { m_Default[Index(format)] = outcome; }
    // The next show of the format fails with this error instead.
    void FailNextDisplay(Format format, int error = -23) { m_FailDisplay[Index(format)] = error; }
    // A new banner answer; the SDK reloads banners on its own.
    void LoadBannerNow();

    // The player, while an ad is up.
    void WatchToEnd();      // rewarded: the reward, then hidden; interstitial: hidden
    void CloseEarly();      // hidden, no reward
    void CloseThenReward(); // rewarded: hidden first, the reward after it
    bool IsShowing(Format format) const { return m_Showing && *m_Showing == format; }

    const std::vector<Call>& Calls() const { return m_Calls; }
    std::vector<Call> CallsNamed(const std::string& name) const;
    const std::string& SdkKey() const { return m_Key; }

    void SetSdkKey(const std::string& key) override;
    void InitializeSdk() override;
    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void ShowBanner(const std::string& adUnitId) override;
    void LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialReady(const std::string& adUnitId) const override;
    void ShowInterstitial(const std::string& adUnitId) override;
    void LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) const override;
    void ShowRewardedAd(const std::string& adUnitId) override;

    std::optional<BannerPosition> BannerPositionOf(const std::string& adUnitId) const;

private:
    static size_t Index(Format format) { return format == Format::Interstitial ? 0 : 1; }
    void Record(const char* name, const std::string& argument);
    void Load(Format format, const std::string& adUnitId);
    void Show(Format format, const std::string& adUnitId);
    void Hide();

    bool m_HoldInit = false;
    bool m_InitRequested = false;
    std::string m_Key;
    std::deque<LoadOutcome> m_Script[2];
    LoadOutcome m_Default[2];
    std::optional<int> m_FailDisplay[2];
    std::map<std::string, bool> m_Ready[2];
    std::map<std::string, BannerPosition> m_Banners;
    std::string m_ShownBanner;
    std::optional<Format> m_Showing;
    std::string m_ShowingUnit;
    std::vector<Call> m_Calls;
    CallbackQueue m_Queue;
};

} // namespace sdk
