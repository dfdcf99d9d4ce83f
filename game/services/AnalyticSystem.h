#pragma once

#include "engine/core/Ref.h"
#include "engine/event/Subscription.h"
#include "game/base/Singleton.h"
#include "game/services/AnalyticsSdkHost.h"
#include "sdk/analytics/EventParams.h"

#include <string>
#include <vector>

namespace game {

// Turns what happens in the game into analytics events: the first-start
// funnel ("technical" steps, each with whether this device reports it for
// the first time), level starts and finishes, every step of the ad flow and
// the rate-us answer. Events raised before the analytics SDK is ready wait
// in a queue and go out, in order, the moment it is.
class AnalyticSystem final : public Singleton<AnalyticSystem> {
public:
    struct Event {
        std::string ID;
        sdk::EventParams Params;
    };

    // The funnel steps; each is also the preference that says whether this
    // device has reported it (absent: never, 1; then 0).
    static constexpr const char* AppLaunch = "01_appLaunch";
    static constexpr const char* AppMetricaInit = "02_appMetricaInit";
    static constexpr const char* FBInit = "03_fbInit";
    static constexpr const char* ApplovinInit = "04_applovinInit";
    static constexpr const char* LevelStart = "05_levelStart";

    // The only way an event leaves the game. Errors are logged, never thrown.
    void SendAppMetricaEvent(const std::string& id, const sdk::EventParams& dic, bool forceSend);

    bool AppMetricaInitialized() const { return m_AppMetricaInitialized; }
    // Setting true sends the queue, then asks the SDK to send at once.
    void SetAppMetricaInitialized(bool initialized);

    // "[N]World_S": N the level number (the finished one when `finish`),
    // S the name of the level's structure without " (Clone)".
    std::string LevelID(bool finish) const;
    int LevelCount() const;

    const std::vector<Event>& NotInitializedEvents() const { return m_NotInitializesEvents; }

protected:
    // Takes the place of the common wake-up, like SaveSystem's: reports the
    // launch and subscribes the funnel before any SDK can answer.
    void Awake() override;
    void Start() override;

private:
    sdk::AnalyticsSdk* Sdk() const;
    void ReportStep(const char* step);
    void OnFirstLevelStarted();
    void OnLevelStarted();
    void OnLevelFinished(bool win);
    void OnAd(const char* eventName, const char* adType, const std::string& placement, const char* result);
    // Runs a handler's work; a failing handler never disturbs the game event
    // that called it.
    template <class Fn> static void Guarded(Fn&& fn) {
        try {
            fn();
        } catch (...) {
        }
    }

    engine::Ref<AnalyticsSdkHost> m_Host;
    bool m_LevelStartCalled = false;
    double m_StartLevelTime = 0;
    std::vector<Event> m_NotInitializesEvents;
    bool m_AppMetricaInitialized = false;
    std::vector<engine::Subscription> m_Subscriptions;
};

} // namespace game
