/*
 * Simulates an ad network on one machine: calls change the state at once, while answers go through
 * m_Queue and reach the listeners in a later frame. SetSdkKey must come before InitializeSdk, and
 * loads and banners are refused until the start has been answered. A full-screen unit goes from
 * Empty to Loading to Ready, and showing it empties it again, so each show needs a load of its
 * own. Banner and full-screen loads draw on the same random generator and the same card rotation,
 * so the order of the answers decides what each one gets. Callbacks capture this and references to
 * member events, which holds because the queue is itself a member.
 */
#include "sdk/ads/HouseAdNetwork.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace sdk {

namespace {

constexpr size_t SdkKeyLength = 86;

// Checks only the form of the key. The explicit ranges don't depend on the locale and also work
// for negative char values, which std::isalnum does not accept.
bool IsSdkKey(const std::string& key) {
    return key.size() == SdkKeyLength && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
           });
}

const char* FormatName(HouseAdNetwork::Format format) {
    return format == HouseAdNetwork::Format::Interstitial ? "interstitial" : "rewarded";
}

} // namespace

HouseAdNetwork::HouseAdNetwork(HouseAdSettings settings, std::vector<HouseAdCard> cards, uint64_t seed)
    : m_Settings(settings), m_Cards(std::move(cards)), m_Random(seed) {
    // NextCard takes a remainder by m_Cards.size() and falls back on m_Cards[0], so the list must
    // never be empty.
    if (m_Cards.empty()) m_Cards.push_back(HouseAdCard{"", "", "Build it all in Piecework", glm::vec4(1.0f)});
}

void HouseAdNetwork::SetSdkKey(const std::string& key) { m_SdkKey = key; }

// A call during or after a start does nothing and raises no second event. A malformed key sets
// neither flag, so the start can be tried again after another SetSdkKey; until then loads fail
// with NotInitialized.
void HouseAdNetwork::InitializeSdk() {
    if (m_Initializing || m_Initialized) return;
    if (!IsSdkKey(m_SdkKey)) {
        // The key is a build setting; a bad one means a broken build, and
        // the game simply runs without ads.
        engine::Log::Error("the ad SDK key is not 86 letters, digits, '-' or '_'; ads stay off");
        return;
    }
    m_Initializing = true;
    m_Queue.Post(
        [this] {
            // Both flags change before the event, so a listener that loads an ad straight from it
            // is not refused.
            m_Initializing = false;
            m_Initialized = true;
            m_SdkInitialized.Raise();
        },
        m_Settings.InitSeconds);
}

void HouseAdNetwork::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    m_BannerUnit = adUnitId;
    m_BannerPosition = position;
}

void HouseAdNetwork::ShowBanner(const std::string& adUnitId) {
    // m_BannerUnit is empty until CreateBanner, so an empty id would match it without the first
    // test.
    if (adUnitId.empty() || adUnitId != m_BannerUnit) {
        engine::Log::Warning("no banner was created for ad unit '", adUnitId, "'");
        return;
    }
    // The request is not remembered: the caller has to call ShowBanner again after the start.
    if (!m_Initialized) {
        engine::Log::Warning("the banner was asked for before the ad SDK started; it stays hidden");
        return;
    }
    if (m_BannerShown) return;
    m_BannerShown = true;
    ++m_BannerChanges;
    LoadBanner(++m_BannerSerial);
}

// One round of the refresh cycle: wait for the latency, maybe take a card, then post the next
// round whether or not there was a fill. The latency adds to the interval: with 1 s latency and 30
// s refresh, answers come about 1, 32 and 63 seconds after the show.
void HouseAdNetwork::LoadBanner(uint64_t serial) {
    m_Queue.Post(
        [this, serial] {
            if (serial != m_BannerSerial || !m_BannerShown) return;
            // Without a fill the banner keeps its last card, as banners do.
            if (m_Random.Value01() < m_Settings.FillRate) {
                m_BannerCard = NextCard();
                ++m_BannerChanges;
                m_BannerLoaded.Raise(m_BannerUnit);
            }
            m_Queue.Post([this, serial] { LoadBanner(serial); }, m_Settings.BannerRefreshSeconds);
        },
        m_Settings.LatencySeconds);
}

void HouseAdNetwork::LoadInterstitial(const std::string& adUnitId) { Load(Format::Interstitial, adUnitId); }
bool HouseAdNetwork::IsInterstitialReady(const std::string& adUnitId) const { return IsReady(Format::Interstitial, adUnitId); }
void HouseAdNetwork::ShowInterstitial(const std::string& adUnitId) { Show(Format::Interstitial, adUnitId); }
void HouseAdNetwork::LoadRewardedAd(const std::string& adUnitId) { Load(Format::Rewarded, adUnitId); }
bool HouseAdNetwork::IsRewardedAdReady(const std::string& adUnitId) const { return IsReady(Format::Rewarded, adUnitId); }
void HouseAdNetwork::ShowRewardedAd(const std::string& adUnitId) { Show(Format::Rewarded, adUnitId); }

void HouseAdNetwork::Load(Format format, const std::string& adUnitId) {
    auto& loadFailed = format == Format::Interstitial ? m_InterstitialLoadFailed : m_RewardedAdLoadFailed;
    // Even this refusal is posted, so the caller never gets its answer inside the call. The unit
    // is left untouched.
    if (!m_Initialized) {
        m_Queue.Post([&loadFailed, adUnitId] { loadFailed.Raise(adUnitId, NotInitialized); });
        return;
    }
    Unit& unit = Units(format)[adUnitId];
    // A unit that is loading or loaded already answers nothing new.
    if (unit.State != UnitState::Empty) return;
    unit.State = UnitState::Loading;
    m_Queue.Post(
        [this, format, adUnitId, &loadFailed] {
            Unit& u = Units(format)[adUnitId];
            if (u.State != UnitState::Loading) return;
            if (m_Random.Value01() < m_Settings.FillRate) {
                // The state is set before the event is raised, so a listener may show the ad at
                // once. The failure branch likewise returns to Empty first, so a listener may load
                // again from its handler.
                u.State = UnitState::Ready;
                u.Card = NextCard();
                (format == Format::Interstitial ? m_InterstitialLoaded : m_RewardedAdLoaded).Raise(adUnitId);
            } else {
                u.State = UnitState::Empty;
                loadFailed.Raise(adUnitId, NoFill);
            }
        },
        m_Settings.LatencySeconds);
}

bool HouseAdNetwork::IsReady(Format format, const std::string& adUnitId) const {
    const auto& units = format == Format::Interstitial ? m_Interstitials : m_Rewarded;
    auto it = units.find(adUnitId);
    return it != units.end() && it->second.State == UnitState::Ready;
}

void HouseAdNetwork::Show(Format format, const std::string& adUnitId) {
    auto& displayFailed = format == Format::Interstitial ? m_InterstitialDisplayFailed : m_RewardedAdDisplayFailed;
    Unit& unit = Units(format)[adUnitId];
    // A unit that is not ready reports NotLoaded even while another ad is up. A ready one refused
    // with AnotherAdShowing stays Ready and can be shown later without a new load.
    if (unit.State != UnitState::Ready || m_Showing) {
        const int error = unit.State != UnitState::Ready ? NotLoaded : AnotherAdShowing;
        engine::Log::Debug("house ad: the ", FormatName(format), " cannot be shown (error ", error, ")");
        m_Queue.Post([&displayFailed, adUnitId, error] { displayFailed.Raise(adUnitId, error); });
        return;
    }
    // The serial ties the delayed reward to this one show. With 15 s to watch, if ad 1 closes at 5
    // s and ad 2 opens at 8 s, the callback of ad 1 at 15 s finds another serial and does nothing;
    // ad 2 earns its own at 23 s.
    const uint64_t serial = m_NextSerial++;
    // The card is chosen again if the player has moved on since it loaded.
    const HouseAdCard card = ForAudience(unit.Card) ? unit.Card : NextCard();
    m_Showing = Showing{adUnitId, format, card, CallbackQueue::Now(), serial, false};
    unit.State = UnitState::Empty;
    if (format == Format::Interstitial) {
        m_Queue.Post([this, adUnitId] { m_InterstitialDisplayed.Raise(adUnitId); });
        return;
    }
    m_Queue.Post(
        [this, serial, adUnitId] {
            if (!m_Showing || m_Showing->Serial != serial) return; // closed early: no reward
            m_Showing->RewardEarned = true;
            m_RewardedAdReceivedReward.Raise(adUnitId, "reward", 1);
        },
        m_Settings.RewardedSeconds);
}

double HouseAdNetwork::Countdown(Format format) const {
    return format == Format::Interstitial ? m_Settings.InterstitialSeconds : m_Settings.RewardedSeconds;
}

HouseAdNetwork::FullScreenAd HouseAdNetwork::FullScreen() const {
    FullScreenAd ad;
    if (!m_Showing) return ad;
    ad.Shown = true;
    ad.Kind = m_Showing->Kind;
    ad.Card = m_Showing->Card;
    const double countdown = Countdown(m_Showing->Kind);
    const double elapsed = CallbackQueue::Now() - m_Showing->ShownAt;
    // The tolerance lets a time that falls short of the countdown by mere clock rounding count as
    // finished. SecondsLeft is then exactly 0, which ClickFullScreenAd relies on.
    const bool over = elapsed >= countdown - engine::Time::Tolerance(countdown);
    ad.Seconds = countdown;
    ad.SecondsLeft = over ? 0 : countdown - elapsed;
    ad.CloseAvailable = m_Showing->Kind == Format::Rewarded || over;
    ad.RewardEarned = m_Showing->RewardEarned;
    return ad;
}

HouseAdNetwork::BannerAd HouseAdNetwork::Banner() const {
    BannerAd banner;
    banner.Shown = m_BannerShown && m_BannerCard.has_value();
    if (m_BannerCard) banner.Card = *m_BannerCard;
    banner.Position = m_BannerPosition;
    return banner;
}

void HouseAdNetwork::CloseFullScreenAd() {
    // With no ad up FullScreen returns its defaults, where CloseAvailable is false, so this also
    // guards the use of m_Showing below.
    if (!FullScreen().CloseAvailable) return;
    // Copied out first, because reset destroys the strings that the posted event needs.
    const std::string adUnitId = m_Showing->AdUnit;
    const Format format = m_Showing->Kind;
    m_Showing.reset();
    m_Queue.Post([this, format, adUnitId] {
        (format == Format::Interstitial ? m_InterstitialHidden : m_RewardedAdHidden).Raise(adUnitId);
    });
}

void HouseAdNetwork::ClickFullScreenAd() {
    if (!m_Showing) return;
    ++m_Clicks;
    // SecondsLeft is tested rather than CloseAvailable, which is true for a rewarded ad from the
    // start: a click 6 s into 15 is counted but leaves the ad up.
    if (FullScreen().SecondsLeft <= 0) CloseFullScreenAd();
}

// An audience that no card matches is treated like no audience. With cards for worlds A and B, the
// audience {B} rejects A, while {C} accepts both.
bool HouseAdNetwork::ForAudience(const HouseAdCard& card) const {
    if (m_Audience.empty()) return true;
    const bool any = std::any_of(m_Cards.begin(), m_Cards.end(), [this](const HouseAdCard& c) {
        return std::find(m_Audience.begin(), m_Audience.end(), c.World) != m_Audience.end();
    });
    return !any || std::find(m_Audience.begin(), m_Audience.end(), card.World) != m_Audience.end();
}

void HouseAdNetwork::SetAudience(std::vector<std::string> worlds) {
    // An unchanged list, in the same order, returns here, so repeated calls neither swap the
    // banner nor raise events.
    if (worlds == m_Audience) return;
    m_Audience = std::move(worlds);
    // The swap skips latency and fill chance and leaves the refresh cycle running. Loaded
    // full-screen cards are not touched here; Show checks them.
    if (m_BannerShown && m_BannerCard && !ForAudience(*m_BannerCard)) {
        m_BannerCard = NextCard();
        ++m_BannerChanges;
        m_Queue.Post([this] { m_BannerLoaded.Raise(m_BannerUnit); });
    }
}

// The position also moves past skipped cards. With three cards, position 2 and card 2 outside the
// audience, it wraps, returns card 0 and leaves the position at 1. ForAudience accepts at least
// one card of the list, so one pass is enough.
const HouseAdCard& HouseAdNetwork::NextCard() {
    // In turn, skipping the cards for worlds the player is not near.
    for (size_t tried = 0; tried < m_Cards.size(); ++tried) {
        const HouseAdCard& card = m_Cards[m_NextCard];
        m_NextCard = (m_NextCard + 1) % m_Cards.size();
        if (ForAudience(card)) return card;
    }
    return m_Cards[0];
}

} // namespace sdk
