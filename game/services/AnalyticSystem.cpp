/*
 * Subscribes to events of the game, the ads and the SDKs and turns them into named records with
 * parameters. Awake wires the funnel steps, Start the level, ad and rating events. The handlers
 * end in SendAppMetricaEvent, which hands the record to the SDK or, while m_AppMetricaInitialized
 * is false, queues it. The SDK's ready notification opens that gate through ReportStep, which
 * sends the queue before its own step. Building a record can throw, as LevelID does without a
 * level, so the handlers work inside Guarded and such a record is dropped whole.
 */
#include "game/services/AnalyticSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "game/core/GameController.h"
#include "game/core/LevelsSystem.h"
#include "game/core/WorldsController.h"
#include "game/services/AdSystem.h"
#include "game/services/AnalyticsSdkHost.h"
#include "game/services/FacebookManager.h"
#include "game/services/RateUsScreen.h"
#include "game/structure/DestroyedObject.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/analytics/AnalyticsSdk.h"

#include <stdexcept>

namespace game {

namespace {

// Goes out as the "connection" parameter of ad events; whatever is not NotReachable counts as
// connected.
bool Connected() { return engine::Platform::Current().Reachability() != engine::NetworkReachability::NotReachable; }

double GameClock() { return engine::Time::Current().Now(); }

} // namespace

// Null when no host was found or the host has no SDK, so callers must test the result.
sdk::AnalyticsSdk* AnalyticSystem::Sdk() const {
    const AnalyticsSdkHost* host = m_Host.Get();
    return host ? host->Sdk() : nullptr;
}

void AnalyticSystem::Awake() {
    Instance(); // registers this object, as the first lookup does
    // Reported before the host is even looked up: with sending still closed, the step goes into
    // the queue and leaves once the SDK is ready.
    ReportStep(AppLaunch);
    if (FacebookManager* social = FacebookManager::Instance())
        m_Subscriptions.push_back(social->Initialized.Subscribe([this] { ReportStep(FBInit); }));
    // Must be set before the SDK reports ready, because that report sends the queue through Sdk();
    // without a host each queued event would end as a logged error and be lost.
    m_Host = engine::Engine::Get().FindObjectOfType<AnalyticsSdkHost>();
    if (sdk::AnalyticsSdk* analytics = Sdk())
        m_Subscriptions.push_back(analytics->Initialized.Subscribe([this] { ReportStep(AppMetricaInit); }));
    else
        engine::Log::Error("no analytics SDK in the scene; analytics events stay queued");
    if (AdSystem* ads = AdSystem::Instance(); ads && ads->Network())
        m_Subscriptions.push_back(ads->Network()->SdkInitialized.Subscribe([this] { ReportStep(ApplovinInit); }));
    // Before the level-start handler of Start, so a run's first level
    // reports its funnel step before "level_start".
    if (GameController* controller = GameController::Instance())
        m_Subscriptions.push_back(controller->LevelStarted.Subscribe([this] { OnFirstLevelStarted(); }));
}

void AnalyticSystem::Start() {
    if (GameController* controller = GameController::Instance()) {
        m_Subscriptions.push_back(controller->LevelStarted.Subscribe([this] { OnLevelStarted(); }));
        m_Subscriptions.push_back(controller->LevelPassed.Subscribe([this] { OnLevelFinished(true); }));
    }
    // Leaving a level by changing world also ends it: it is reported with the result
    // "change_world" and the current level number.
    if (WorldsController* worlds = WorldsController::Instance())
        m_Subscriptions.push_back(worlds->BeforeWorldChanged.Subscribe([this] { OnLevelFinished(false); }));
    if (AdSystem* ads = AdSystem::Instance()) {
        m_Subscriptions.push_back(ads->InterstitialRequested.Subscribe([this](const std::string& placement, bool success) {
            OnAd("video_ads_available", "interstitial", placement, success ? "success" : "not_available");
        }));
        m_Subscriptions.push_back(ads->InterstitialStarted.Subscribe(
            [this](const std::string& placement) { OnAd("video_ads_started", "interstitial", placement, "start"); }));
        m_Subscriptions.push_back(ads->InterstitialWatched.Subscribe(
            [this](const std::string& placement) { OnAd("video_ads_watch", "interstitial", placement, "watched"); }));
        m_Subscriptions.push_back(ads->RewardedRequested.Subscribe([this](const std::string& placement, bool success) {
            OnAd("video_ads_available", "rewarded", placement, success ? "success" : "not_available");
        }));
        m_Subscriptions.push_back(ads->RewardedStarted.Subscribe(
            [this](const std::string& placement) { OnAd("video_ads_started", "rewarded", placement, "start"); }));
        m_Subscriptions.push_back(ads->RewardedWatched.Subscribe([this](const std::string& placement, bool rewarded) {
            OnAd("video_ads_watch", "rewarded", placement, rewarded ? "watched" : "canceled");
        }));
        m_Subscriptions.push_back(
            ads->BannerWatched.Subscribe([this] { OnAd("video_ads_watch", "banner", "main_scene", "watched"); }));
    }
    if (RateUsScreen* rateUs = RateUsScreen::Instance()) {
        m_Subscriptions.push_back(rateUs->Rated.Subscribe([this](bool excellent) {
            // The yes-or-no answer is sent as a number: 5 for excellent, 0 otherwise.
            Guarded([&] { SendAppMetricaEvent("rate_us", {{"rate_result", excellent ? 5 : 0}}, false); });
        }));
    }
}

void AnalyticSystem::SendAppMetricaEvent(const std::string& id, const sdk::EventParams& dic, bool forceSend) {
    try {
        if (!m_AppMetricaInitialized) {
            // `forceSend` is not stored with the event, as SetAppMetricaInitialized flushes the
            // SDK's buffer once after sending the whole queue.
            m_NotInitializesEvents.push_back(Event{id, dic});
            return;
        }
        sdk::AnalyticsSdk* analytics = Sdk();
        // Caught a few lines below, so a missing SDK is logged like any other failure. The event
        // is not queued again.
        if (!analytics) throw std::runtime_error("the analytics SDK is gone");
        analytics->ReportEvent(id, dic);
        if (forceSend) analytics->SendEventsBuffer();
    } catch (const std::exception& error) {
        engine::Log::Error("analytics: exception while sending \"", id, "\": ", error.what());
    } catch (...) {
        engine::Log::Error("analytics: unknown exception while sending \"", id, "\"");
    }
}

void AnalyticSystem::SetAppMetricaInitialized(bool initialized) {
    // Set before the queue is sent, or SendAppMetricaEvent would put each event straight back into
    // it.
    m_AppMetricaInitialized = initialized;
    if (!initialized) return;
    // Moved into a local so that the loop walks a list nobody else can change, even if sending
    // leads to new events. The clear() is needed because a moved-from vector has no guaranteed
    // content.
    std::vector<Event> queued = std::move(m_NotInitializesEvents);
    m_NotInitializesEvents.clear();
    for (const Event& e : queued) SendAppMetricaEvent(e.ID, e.Params, false);
    try {
        // This call is outside SendAppMetricaEvent and its handlers, so it needs its own try.
        if (sdk::AnalyticsSdk* analytics = Sdk()) analytics->SendEventsBuffer();
    } catch (const std::exception& error) {
        engine::Log::Error("analytics: exception while sending the queue: ", error.what());
    }
}

void AnalyticSystem::ReportStep(const char* step) {
    Guarded([&] {
        engine::Preferences& prefs = engine::Platform::Current().Prefs();
        // The preference is read here and set to 0 only after the event has been handed over: the
        // first report of a step carries first_start 1, and later ones read the stored 0.
        const sdk::EventParams map{{"step_name", std::string(step)}, {"first_start", prefs.GetInt(step, 1)}};
        // The queue goes out just before the step that opens it.
        if (std::string_view(step) == AppMetricaInit) SetAppMetricaInitialized(true);
        SendAppMetricaEvent("technical", map, true);
        prefs.SetInt(step, 0);
    });
}

void AnalyticSystem::OnFirstLevelStarted() {
    // LevelStarted fires for each level, but the funnel step is wanted once per run, so later
    // calls stop here.
    if (m_LevelStartCalled) return;
    m_LevelStartCalled = true;
    ReportStep(LevelStart);
}

void AnalyticSystem::OnLevelStarted() {
    Guarded([&] {
        // Taken before the event is built: if LevelID throws, the event is lost, but
        // OnLevelFinished still measures from the right start.
        m_StartLevelTime = GameClock();
        SendAppMetricaEvent("level_start", {{"level_name", LevelID(false)}, {"level_count", LevelCount()}}, true);
    });
}

void AnalyticSystem::OnLevelFinished(bool win) {
    Guarded([&] {
        // Whole seconds, the fraction cut; the tolerance keeps a clock that
        // is a sum of frame steps from losing a second to rounding.
        const double elapsed = GameClock() - m_StartLevelTime;
        const auto seconds = static_cast<int32_t>(elapsed + engine::Time::Tolerance(elapsed));
        // On a win the level index has already moved on.
        SendAppMetricaEvent("level_finish",
                            {{"level_name", LevelID(win)},
                             {"level_count", LevelCount()},
                             {"result", std::string(win ? "win" : "change_world")},
                             {"time", seconds}},
                            true);
    });
}

void AnalyticSystem::OnAd(const char* eventName, const char* adType, const std::string& placement, const char* result) {
    Guarded([&] {
        SendAppMetricaEvent(eventName,
                            {{"ad_type", std::string(adType)},
                             {"placement", placement},
                             {"result", std::string(result)},
                             {"connection", Connected()}},
                            false);
    });
}

std::string AnalyticSystem::LevelID(bool finish) const {
    // This and the next check throw instead of returning a placeholder, so no event goes out with
    // a false level name. A caller outside Guarded has to catch it.
    LevelsSystem* levels = LevelsSystem::Instance();
    if (!levels) throw std::runtime_error("no LevelsSystem");
    const DestroyedObject* structure = levels->CurrentLevelInstance();
    if (!structure) throw std::runtime_error("no level structure");
    std::string name = structure->GetGameObject().Name();
    static constexpr std::string_view Clone = " (Clone)";
    // Removes each occurrence, since a copy of a copy carries the suffix twice. After an erase the
    // rest moves left to `at`, so the search resumes there: "Tower (Clone) (Clone)" is cut at 5
    // twice and becomes "Tower".
    for (size_t at = name.find(Clone); at != std::string::npos; at = name.find(Clone, at)) name.erase(at, Clone.size());
    // After a win the total already counts the next level: with a total of 8, the finished level
    // is 7 and the result reads "[7]World_Tower".
    const int number = levels->TotalLevelNumber() - (finish ? 1 : 0);
    return "[" + std::to_string(number) + "]World_" + name;
}

int AnalyticSystem::LevelCount() const {
    const LevelsSystem* levels = LevelsSystem::Instance();
    // Unlike LevelID, this answers 0 rather than throwing when there is no LevelsSystem.
    return levels ? levels->LevelCount : 0;
}

} // namespace game
