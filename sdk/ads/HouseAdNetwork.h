#pragma once

#include "engine/core/Random.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/CallbackQueue.h"
#include "sdk/ads/HouseAdCard.h"
#include "sdk/ads/HouseAdSettings.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sdk {

// The ad network of desktop builds: it serves our own promotional cards, at
// the fill rate and with the latency of its settings, so that everything
// the game does around ads (pacing, retries, rewards) runs for real.
//
// A full-screen ad stays up until the player closes it. An interstitial
// counts down InterstitialSeconds before its close button appears. A
// rewarded ad can be closed at any time, but only one watched for its whole
// RewardedSeconds grants the reward; closing it early grants nothing. The
// banner, once shown, loads a new card every BannerRefreshSeconds.
//
// The network only keeps the state; the game's overlay object draws it and
// passes the player's close tap back (CloseFullScreenAd).
class HouseAdNetwork final : public AdNetwork {
public:
    enum class Format { Interstitial, Rewarded };

    // Error codes of the failure callbacks.
    static constexpr int NoFill = 204;
    static constexpr int NotInitialized = -1;
    static constexpr int NotLoaded = -2;
    static constexpr int AnotherAdShowing = -3;

    // What is on screen now, for the overlay.
    struct FullScreenAd {
        bool Shown = false;
        Format Kind = Format::Interstitial;
        HouseAdCard Card;
        double Seconds = 0;          // the whole countdown
        double SecondsLeft = 0;      // of the countdown; 0 once it has run out
        bool CloseAvailable = false;
        bool RewardEarned = false;   // rewarded only: watched to the end
    };
    struct BannerAd {
        bool Shown = false; // asked to show and has a card
        HouseAdCard Card;
        BannerPosition Position = BannerPosition::BottomCenter;
    };

    // `cards` are the ads it serves, in turn (at least one); `seed` makes
    // its fills repeatable.
    HouseAdNetwork(HouseAdSettings settings, std::vector<HouseAdCard> cards, uint64_t seed);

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

    // Later loads and shows follow new settings; what is under way keeps its own.
    const HouseAdSettings& Settings() const { return m_Settings; }
    void SetSettings(const HouseAdSettings& settings) { m_Settings = settings; }

    bool IsInitialized() const { return m_Initialized; }
    FullScreenAd FullScreen() const;
    BannerAd Banner() const;
    // What an overlay asks every frame, without copying a card: whether a
    // full-screen ad is up, and the banner's card while the banner shows
    // (Banner().Card when Banner().Shown, else none).
    bool FullScreenShown() const { return m_Showing.has_value(); }
    const HouseAdCard* ShownBannerCard() const { return m_BannerShown && m_BannerCard ? &*m_BannerCard : nullptr; }
    // Counts the banner's changes (shown, a card loaded or swapped): an
    // overlay that drew it under the same count need not look again.
    uint64_t BannerChanges() const { return m_BannerChanges; }
    // The player's tap on the close button; ignored while there is none.
    void CloseFullScreenAd();
    // The player's tap on the ad's call to action: counted, and once the
    // countdown has run out it leaves the ad as the close button does (a
    // rewarded ad is never left early through it).
    void ClickFullScreenAd();
    uint64_t Clicks() const { return m_Clicks; }

    // The worlds the player is in or about to reach: from now on only cards
    // promoting one of them are served (every card when none does), and a
    // banner showing another card takes one of them at once.
    void SetAudience(std::vector<std::string> worlds);
    const std::vector<std::string>& Audience() const { return m_Audience; }

private:
    enum class UnitState { Empty, Loading, Ready };
    struct Unit {
        UnitState State = UnitState::Empty;
        HouseAdCard Card;
    };
    struct Showing {
        std::string AdUnit;
        Format Kind = Format::Interstitial;
        HouseAdCard Card;
        double ShownAt = 0;
        uint64_t Serial = 0;
        bool RewardEarned = false;
    };

    void Load(Format format, const std::string& adUnitId);
    bool IsReady(Format format, const std::string& adUnitId) const;
    void Show(Format format, const std::string& adUnitId);
    void LoadBanner(uint64_t serial);
    const HouseAdCard& NextCard();
    bool ForAudience(const HouseAdCard& card) const;
    double Countdown(Format format) const;
    std::map<std::string, Unit>& Units(Format format) { return format == Format::Interstitial ? m_Interstitials : m_Rewarded; }

    HouseAdSettings m_Settings;
    std::vector<HouseAdCard> m_Cards;
    size_t m_NextCard = 0;
    engine::Random m_Random;
    std::string m_SdkKey;
    bool m_Initializing = false;
    bool m_Initialized = false;
    std::map<std::string, Unit> m_Interstitials;
    std::map<std::string, Unit> m_Rewarded;
    std::optional<Showing> m_Showing;
    uint64_t m_NextSerial = 1;
    std::string m_BannerUnit;
    BannerPosition m_BannerPosition = BannerPosition::BottomCenter;
    bool m_BannerShown = false;
    std::optional<HouseAdCard> m_BannerCard;
    uint64_t m_BannerChanges = 0;
    uint64_t m_BannerSerial = 0; // a newer ShowBanner replaces the refresh cycle
    std::vector<std::string> m_Audience;
    uint64_t m_Clicks = 0;
    CallbackQueue m_Queue;
};

} // namespace sdk
