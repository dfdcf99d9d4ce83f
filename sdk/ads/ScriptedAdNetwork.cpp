/*
 * Plays an ad network whose answers are set in advance, and logs each call made through the
 * network interface with its argument and time. Load outcomes come from a queue per format, then
 * from that format's default, and the answer is posted to m_Queue with the outcome's delay. Only
 * one full-screen ad can be up at a time; it stays in m_Showing until one of the player methods
 * ends it. Those methods fix the order of the reward and hidden events by the order in which they
 * post them.
 */
#include "sdk/ads/ScriptedAdNetwork.h"

#include "engine/core/Log.h"

namespace sdk {

void ScriptedAdNetwork::Record(const char* name, const std::string& argument) {
    m_Calls.push_back(Call{name, argument, CallbackQueue::Now()});
}

std::vector<ScriptedAdNetwork::Call> ScriptedAdNetwork::CallsNamed(const std::string& name) const {
    std::vector<Call> out;
    for (const Call& call : m_Calls)
        if (call.Name == name) out.push_back(call);
    return out;
}

void ScriptedAdNetwork::SetSdkKey(const std::string& key) {
    Record("SetSdkKey", key);
    m_Key = key;
}

void ScriptedAdNetwork::InitializeSdk() {
    Record("InitializeSdk", m_Key);
    m_InitRequested = true;
    // While held, the request is only remembered, and ReportInitialized answers it later.
    if (!m_HoldInit) ReportInitialized();
}

// Called before InitializeSdk it only lifts the hold, and the later request is then answered
// without waiting for another call.
void ScriptedAdNetwork::ReportInitialized() {
    m_HoldInit = false;
    if (m_InitRequested) m_Queue.Post([this] { m_SdkInitialized.Raise(); });
}

void ScriptedAdNetwork::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    Record("CreateBanner", adUnitId);
    m_Banners[adUnitId] = position;
}

// Looks up with find, so asking about a banner that was never created doesn't add one.
std::optional<AdNetwork::BannerPosition> ScriptedAdNetwork::BannerPositionOf(const std::string& adUnitId) const {
    auto it = m_Banners.find(adUnitId);
    if (it == m_Banners.end()) return std::nullopt;
    return it->second;
}

void ScriptedAdNetwork::ShowBanner(const std::string& adUnitId) {
    Record("ShowBanner", adUnitId);
    m_ShownBanner = adUnitId;
    LoadBannerNow();
}

void ScriptedAdNetwork::LoadBannerNow() {
    if (m_ShownBanner.empty()) return;
    // The unit is copied into the callback, so a ShowBanner for another unit before delivery
    // doesn't change which one this answer names.
    m_Queue.Post([this, unit = m_ShownBanner] { m_BannerLoaded.Raise(unit); });
}

void ScriptedAdNetwork::LoadInterstitial(const std::string& adUnitId) {
    Record("LoadInterstitial", adUnitId);
    Load(Format::Interstitial, adUnitId);
}

void ScriptedAdNetwork::LoadRewardedAd(const std::string& adUnitId) {
    Record("LoadRewardedAd", adUnitId);
    Load(Format::Rewarded, adUnitId);
}

// The outcome is taken at the request, not at the answer, so scripted outcomes match the order of
// the calls even when their delays differ. If a failure after 5 s and a fill after 1 s are queued,
// the first load fails at 5 s and the second fills at 1 s. Repeated loads of one unit are not
// merged: each uses up an outcome and gets an answer.
void ScriptedAdNetwork::Load(Format format, const std::string& adUnitId) {
    const size_t i = Index(format);
    LoadOutcome outcome = m_Default[i];
    if (!m_Script[i].empty()) {
        outcome = m_Script[i].front();
        m_Script[i].pop_front();
    }
    m_Queue.Post(
        [this, format, adUnitId, outcome] {
            const size_t k = Index(format);
            // Set before the event, so a listener can show the ad at once. A failed reload also
            // clears a unit that was ready.
            m_Ready[k][adUnitId] = outcome.Fills;
            if (format == Format::Interstitial) {
                if (outcome.Fills) m_InterstitialLoaded.Raise(adUnitId);
                else m_InterstitialLoadFailed.Raise(adUnitId, outcome.Error);
            } else {
                if (outcome.Fills) m_RewardedAdLoaded.Raise(adUnitId);
                else m_RewardedAdLoadFailed.Raise(adUnitId, outcome.Error);
            }
        },
        outcome.AfterSeconds);
}

bool ScriptedAdNetwork::IsInterstitialReady(const std::string& adUnitId) const {
    auto it = m_Ready[0].find(adUnitId);
    return it != m_Ready[0].end() && it->second;
}

bool ScriptedAdNetwork::IsRewardedAdReady(const std::string& adUnitId) const {
    auto it = m_Ready[1].find(adUnitId);
    return it != m_Ready[1].end() && it->second;
}

void ScriptedAdNetwork::ShowInterstitial(const std::string& adUnitId) {
    Record("ShowInterstitial", adUnitId);
    Show(Format::Interstitial, adUnitId);
}

void ScriptedAdNetwork::ShowRewardedAd(const std::string& adUnitId) {
    Record("ShowRewardedAd", adUnitId);
    Show(Format::Rewarded, adUnitId);
}

void ScriptedAdNetwork::Show(Format format, const std::string& adUnitId) {
    const size_t i = Index(format);
    const bool ready = format == Format::Interstitial ? IsInterstitialReady(adUnitId) : IsRewardedAdReady(adUnitId);
    // A display failure set by the test comes first and is used up by this show, even if the unit
    // was not ready anyway. Otherwise -23 reports both a missing ad and one already on screen. The
    // refused unit keeps its readiness.
    if (m_FailDisplay[i] || !ready || m_Showing) {
        const int error = m_FailDisplay[i].value_or(-23);
        m_FailDisplay[i].reset();
        m_Queue.Post([this, format, adUnitId, error] {
            if (format == Format::Interstitial) m_InterstitialDisplayFailed.Raise(adUnitId, error);
            else m_RewardedAdDisplayFailed.Raise(adUnitId, error);
        });
        return;
    }
    // A show uses up the loaded ad, so the unit needs another load before it can be shown again.
    m_Ready[i][adUnitId] = false;
    m_Showing = format;
    m_ShowingUnit = adUnitId;
    if (format == Format::Interstitial) m_Queue.Post([this, adUnitId] { m_InterstitialDisplayed.Raise(adUnitId); });
}

// Needs an ad on screen, since it reads m_Showing unchecked; its callers test that first. The
// screen is free at once, while the hidden event follows through the queue.
void ScriptedAdNetwork::Hide() {
    const Format format = *m_Showing;
    const std::string unit = m_ShowingUnit;
    m_Showing.reset();
    m_Queue.Post([this, format, unit] {
        if (format == Format::Interstitial) m_InterstitialHidden.Raise(unit);
        else m_RewardedAdHidden.Raise(unit);
    });
}

void ScriptedAdNetwork::WatchToEnd() {
    if (!m_Showing) {
        engine::Log::Warning("scripted ads: WatchToEnd with no ad on screen");
        return;
    }
    // Posted before Hide so that the reward arrives ahead of the hidden event: with equal delays
    // the queue keeps the order of posting.
    if (*m_Showing == Format::Rewarded)
        m_Queue.Post([this, unit = m_ShowingUnit] { m_RewardedAdReceivedReward.Raise(unit, "reward", 1); });
    Hide();
}

void ScriptedAdNetwork::CloseEarly() {
    if (!m_Showing) {
        engine::Log::Warning("scripted ads: CloseEarly with no ad on screen");
        return;
    }
    Hide();
}

void ScriptedAdNetwork::CloseThenReward() {
    if (!m_Showing || *m_Showing != Format::Rewarded) {
        engine::Log::Warning("scripted ads: CloseThenReward with no rewarded ad on screen");
        return;
    }
    const std::string unit = m_ShowingUnit;
    // Hide posts its event first, so here the reward arrives after the ad has been reported
    // hidden. A game that settles the reward on the hidden event alone would miss it.
    Hide();
    m_Queue.Post([this, unit] { m_RewardedAdReceivedReward.Raise(unit, "reward", 1); });
}

} // namespace sdk
