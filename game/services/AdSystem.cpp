/*
 * Connects the ad network's callbacks to the game's own ad events and decides when an ad may be
 * shown. OnAwake subscribes and then starts the SDK, whose ready report sets up the banner,
 * rewarded and interstitial ads; from then on the network's answers drive the loading.
 * ShowInterstitial and ShowRewarded note the placement before handing over to the network, because
 * the callbacks that follow read it back to label their events. Both formats meet in
 * m_NextInterstitialTime, the earliest time for the next interstitial, which a shown interstitial
 * or a granted reward can push forward.
 */
#include "game/services/AdSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "game/core/GameController.h"
#include "sdk/ads/AdNetwork.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// The unit ids as the network takes them, made once: readiness is asked
// every frame, and an id longer than a short string would be an
// allocation each time.
const std::string& RewardedUnit() {
    static const std::string id(AdSystem::RewardedAdUnitId);
    return id;
}
const std::string& InterstitialUnit() {
    static const std::string id(AdSystem::InterstitialAdUnitId);
    return id;
}

} // namespace

double AdSystem::Now() { return engine::Time::Current().Now(); }

// Two to the power of the attempt, clamped to 0..MaxRetryExponent: attempt 1 gives 2 s, attempt 3
// gives 8 s, and attempt 9 is cut to 6 and gives 64 s.
double AdSystem::RetryDelay(int attempt) { return std::ldexp(1.0, std::clamp(attempt, 0, MaxRetryExponent)); }

void AdSystem::Update() {
    GameController* flow = GameController::Instance();
    // The order of the conditions matters: no ad is asked for unless one is due, and the flow is
    // told only after ShowInterstitial returned true.
    if (flow && flow->UpgradeInterstitialDue() && ShowInterstitial("upgrade")) flow->UpgradeInterstitialShown();
}

void AdSystem::OnAwake() {
    if (m_Network) {
        sdk::AdNetwork& n = *m_Network;
        // Generic in its arguments because the events below carry different ones, from none to two
        // strings and an int; none of them is needed here.
        auto mayChange = [this](auto&&...) { m_RewardedReadinessMayChange.Raise(); };
        m_Subscriptions.push_back(n.SdkInitialized.Subscribe(mayChange));
        m_Subscriptions.push_back(n.RewardedAdLoaded.Subscribe(mayChange));
        m_Subscriptions.push_back(n.RewardedAdLoadFailed.Subscribe(mayChange));
        m_Subscriptions.push_back(n.RewardedAdDisplayFailed.Subscribe(mayChange));
        m_Subscriptions.push_back(n.RewardedAdHidden.Subscribe(mayChange));
        m_Subscriptions.push_back(n.RewardedAdReceivedReward.Subscribe(mayChange));
        // Subscribed before InitializeSdk, so a ready report raised during that call is caught
        // too.
        m_Subscriptions.push_back(m_Network->SdkInitialized.Subscribe([this] { OnSdkInitialized(); }));
        m_Network->SetSdkKey(std::string(SdkKey));
        m_Network->InitializeSdk();
    } else {
        engine::Log::Error("AdSystem has no ad network; the game runs without ads");
    }
    // Clearing the flag here means a save taken from now on holds false, and a start that restores
    // it before waking skips the hold. The hold runs from this wake-up, not from the first level.
    if (m_FirstPlay) {
        m_FirstPlay = false;
        m_NextInterstitialTime = Now() + FirstPlayHoldSeconds;
    }
}

void AdSystem::OnSdkInitialized() {
    // A second report would subscribe every callback twice.
    if (m_SdkInitialized) return;
    // Set before the formats are set up, so a report arriving during the setup is ignored as well.
    m_SdkInitialized = true;
    InitializeBanner();
    InitializeRewarded();
    InitializeInterstitial();
}

void AdSystem::InitializeBanner() {
    m_Network->CreateBanner(std::string(BannerAdUnitId), sdk::AdNetwork::BannerPosition::BottomCenter);
    m_Network->ShowBanner(std::string(BannerAdUnitId));
    m_Subscriptions.push_back(m_Network->BannerLoaded.Subscribe([this](const std::string&) { m_BannerWatched.Raise(); }));
}

// A load resets the retries; a failed load tries again after a delay that
// doubles with each failure in a row, a failed display at once. Retries count
// real time, as a network does, and die with this object.
void AdSystem::FollowLoading(const engine::Event<std::string>& loaded,
                             const engine::Event<std::string, int>& loadFailed,
                             const engine::Event<std::string, int>& displayFailed, int& attempt,
                             void (AdSystem::*load)()) {
    // The handlers keep a reference to the counter long after this call returns, so `attempt` must
    // be a member of this object; a caller's local would dangle.
    m_Subscriptions.push_back(loaded.Subscribe([&attempt](const std::string&) { attempt = 0; }));
    m_Subscriptions.push_back(loadFailed.Subscribe([this, &attempt, load](const std::string&, int) {
        // Counted before the delay is computed, so the first failure waits 2 s rather than 1 s.
        ++attempt;
        engine::tween::DelayReal(static_cast<float>(RetryDelay(attempt)), [this, load] { (this->*load)(); }, this);
    }));
    m_Subscriptions.push_back(displayFailed.Subscribe([this, load](const std::string&, int) { (this->*load)(); }));
}

void AdSystem::InitializeRewarded() {
    sdk::AdNetwork& n = *m_Network;
    // The followers go in before the first load is requested below, so even an immediate answer is
    // counted or retried.
    FollowLoading(n.RewardedAdLoaded, n.RewardedAdLoadFailed, n.RewardedAdDisplayFailed, m_LoadRewardedRetryAttempt,
                  &AdSystem::LoadRewardedAd);
    m_Subscriptions.push_back(n.RewardedAdHidden.Subscribe([this](const std::string&) { OnRewardedHidden(); }));
    m_Subscriptions.push_back(n.RewardedAdReceivedReward.Subscribe(
        [this](const std::string&, const std::string&, int) { OnRewardReceived(); }));
    LoadRewardedAd();
}

void AdSystem::InitializeInterstitial() {
    sdk::AdNetwork& n = *m_Network;
    FollowLoading(n.InterstitialLoaded, n.InterstitialLoadFailed, n.InterstitialDisplayFailed,
                  m_LoadInterstitialRetryAttempt, &AdSystem::LoadInterstitial);
    // Closing an interstitial requests the next one straight away, which leaves the whole hold
    // period for loading it.
    m_Subscriptions.push_back(n.InterstitialHidden.Subscribe([this](const std::string&) { LoadInterstitial(); }));
    m_Subscriptions.push_back(n.InterstitialDisplayed.Subscribe([this](const std::string&) { OnInterstitialDisplayed(); }));
    LoadInterstitial();
}

void AdSystem::LoadInterstitial() {
    if (m_Network) m_Network->LoadInterstitial(InterstitialUnit());
}

void AdSystem::LoadRewardedAd() {
    if (!m_Network) return;
    m_Network->LoadRewardedAd(RewardedUnit());
    m_RewardedReadinessMayChange.Raise();
}

void AdSystem::OnDestroy() { m_RewardedReadinessMayChange.Raise(); }

bool AdSystem::IsRewardedReady() const { return m_Network && m_Network->IsRewardedAdReady(RewardedUnit()); }

bool AdSystem::IsInterstitialReady() const {
    return m_Network && m_Network->IsInterstitialReady(InterstitialUnit());
}

void AdSystem::HoldInterstitialsFor(double seconds) {
    // Taking the later time means a new hold never shortens a running one: with a hold until 120,
    // a 60 s hold asked for at 30 would end at 90, so 120 stays.
    m_NextInterstitialTime = std::max(m_NextInterstitialTime, Now() + seconds);
}

bool AdSystem::ShowInterstitial(const std::string& placement) {
    // During a hold the request is refused without an event. InterstitialRequested with false
    // therefore means that no ad was loaded, not that it was too early.
    if (m_NextInterstitialTime > Now()) return false;
    if (!IsInterstitialReady()) {
        m_InterstitialRequested.Raise(placement, false);
        engine::Log::Info("Interstitial Ad doesn't ready");
        return false;
    }
    // The network's display callback brings no placement, so it is stored before the call that can
    // trigger it.
    m_LastInterstitialPlacement = placement;
    m_Network->ShowInterstitial(InterstitialUnit());
    m_InterstitialRequested.Raise(placement, true);
    // The period counts from this call, not from the closing of the ad: shown at 200 with a period
    // of 60, the next one is possible from 260.
    HoldInterstitialsFor(m_InterstitialPeriod);
    return true;
}

void AdSystem::OnInterstitialDisplayed() {
    // A copy, so both events carry the same placement even if a handler of the first one changes
    // the stored value.
    const std::string placement = m_LastInterstitialPlacement.value_or("");
    m_InterstitialStarted.Raise(placement);
    m_InterstitialWatched.Raise(placement);
}

void AdSystem::ShowRewarded(const std::string& placement, std::function<void()> applyReward) {
    bool success = false;
    if (IsRewardedReady()) {
        // The callback and the placement must be in place before ShowRewardedAd, since
        // OnRewardReceived and OnRewardedHidden depend on them. When no ad is ready, `applyReward`
        // is dropped without being run.
        m_ApplyRewardCallback = std::move(applyReward);
        m_LastRewardPlacement = placement;
        m_RewardedStarted.Raise(placement);
        m_Network->ShowRewardedAd(RewardedUnit());
        m_RewardedReadinessMayChange.Raise();
        success = true;
    }
    m_RewardedRequested.Raise(placement, success);
}

void AdSystem::OnRewardReceived() {
    if (m_ApplyRewardCallback) m_ApplyRewardCallback();
    // A rewarded ad holds interstitials off for a full period.
    HoldInterstitialsFor(m_InterstitialPeriod);
    m_RewardedWatched.Raise(m_LastRewardPlacement.value_or(""), true);
    // An empty placement tells OnRewardedHidden that the reward has been reported, so closing the
    // ad afterwards raises no second RewardedWatched.
    m_LastRewardPlacement.reset();
}

void AdSystem::OnRewardedHidden() {
    // A placement still set means that no reward has come before the closing, so the ad counts as
    // cancelled. The next ad is loaded in either case.
    if (m_LastRewardPlacement) m_RewardedWatched.Raise(*m_LastRewardPlacement, false);
    LoadRewardedAd();
}

AdSystem::SaveData AdSystem::Serialize() const {
    SaveData record;
    // Nothing but the first-play flag is kept between runs; holds, placements and retry counts
    // begin anew with each object.
    record.FirstPlay = m_FirstPlay;
    return record;
}

void AdSystem::Deserialize(const SaveData& record) { m_FirstPlay = record.FirstPlay; }

} // namespace game
