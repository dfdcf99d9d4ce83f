/*
 * Tests the vibration service against recording headless haptics, with preferences kept in a
 * temporary folder that outlives each engine. A call to Vibrate passes the service's own 0.2 s gap
 * first and then the haptics' on/off switch, so requests (what the service sent) and pulses (what
 * the haptics played) are counted separately. Time moves only when a test steps frames, which
 * makes the gaps exact to a tenth of a second.
 */
#include "engine/audio/HeadlessHaptics.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "game/services/Vibrator.h"
#include "support/FixedFrames.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using game::Vibrator;

// The vibration service on one player's data folder, at ten frames a second.
class VibratorTest : public ::testing::Test {
protected:
    testing_support::TempFolder m_Data;
    std::unique_ptr<engine::HeadlessBackend> m_Backend;
    // Read by Start, so a change takes effect only after Restart.
    bool supported = true;

    void SetUp() override { Start(); }

    void Start() {
        m_Backend = std::make_unique<engine::HeadlessBackend>(testing_support::FixedFrames(0.1, m_Data));
        // Set before the scene creates the service, which asks about support just once per run.
        Haptics().SetSupported(supported);
        m_Backend->GetEngine().Scenes().Register("Main", [](engine::Engine& e) { e.CreateObject("Vibrator").AddComponent<Vibrator>(); });
        m_Backend->GetEngine().Scenes().LoadFirst("Main");
    }

    void Restart() {
        // The old engine is destroyed first; assigning straight over it would build the new one
        // while the old was still alive on the same folder.
        m_Backend.reset();
        Start();
    }

    // Steps until the game clock reads `seconds`.
    void RunTo(double seconds) {
        while (m_Backend->GetEngine().GetTime().Now() + 1e-9 < seconds) m_Backend->Step();
    }

    engine::HeadlessHaptics& Haptics() { return dynamic_cast<engine::HeadlessHaptics&>(m_Backend->GetPlatform().GetHaptics()); }
    engine::Preferences& Prefs() { return m_Backend->GetPlatform().Prefs(); }
    static Vibrator& Service() { return *Vibrator::Instance(); }
    size_t Pulses() { return Haptics().Pulses().size(); }
};

TEST_F(VibratorTest, AFirstStartReadsOnTellsTheHapticsAndSendsAndWritesNothing) {
    EXPECT_TRUE(Service().VibratorActive());
    EXPECT_EQ(Haptics().Switches(), std::vector<bool>{true});
    EXPECT_EQ(Haptics().Requests(), 0);
    // On is only the value assumed when the key is absent; reading it does not store it.
    EXPECT_FALSE(Prefs().HasKey("VibratorActive"));
}

TEST_F(VibratorTest, ImpactsAreAtLeastAFifthOfASecondApart) {
    // Two calls, the second `gap` seconds after the first at 1 s.
    struct Case {
        double Gap;
        size_t Pulses;
    };
    // The limit itself counts as far enough: 0.1 s apart gives one pulse, 0.2 s gives two. Each
    // case restarts, so no earlier pulse affects its first call.
    for (const Case c : {Case{0.0, 1}, Case{0.1, 1}, Case{0.2, 2}, Case{0.3, 2}}) {
        Restart();
        RunTo(1.0);
        Service().Vibrate();
        RunTo(1.0 + c.Gap);
        Service().Vibrate();
        ASSERT_EQ(Pulses(), c.Pulses) << "gap " << c.Gap;
        EXPECT_EQ(Haptics().Pulses()[0].Impact, engine::HapticImpact::Medium);
    }
}

// The gap is counted from the run's start as if a pulse had gone out at 0 s: 0.1 s is too soon,
// 0.2 s is enough.
TEST_F(VibratorTest, TheFirstFifthOfASecondOfARunSendsNothing) {
    RunTo(0.1);
    Service().Vibrate();
    EXPECT_EQ(Pulses(), 0u);
    RunTo(0.2);
    Service().Vibrate();
    EXPECT_EQ(Pulses(), 1u);
}

TEST_F(VibratorTest, SwitchingOffIsStoredAndTellsTheHapticsWhichThenIgnoreRequests) {
    RunTo(1.0);
    Service().SetVibratorActive(false);
    // The fallback of -1 tells a missing key apart from a stored 0.
    EXPECT_EQ(Prefs().GetInt("VibratorActive", -1), 0);
    EXPECT_FALSE(Haptics().IsActive());
    EXPECT_EQ(Haptics().Requests(), 0) << "no pulse for switching off";
    RunTo(2.0);
    Service().Vibrate();
    EXPECT_EQ(Haptics().Requests(), 1) << "the request goes out regardless of the switch";
    EXPECT_EQ(Pulses(), 0u) << "and the switched-off haptics ignore it";
}

TEST_F(VibratorTest, SwitchingOnConfirmsWithOnePulseUnlessOneWentOutJustBefore) {
    RunTo(1.0);
    Service().SetVibratorActive(false);
    RunTo(2.0);
    Service().SetVibratorActive(true);
    EXPECT_EQ(Prefs().GetInt("VibratorActive", -1), 1);
    ASSERT_EQ(Pulses(), 1u);
    EXPECT_NEAR(Haptics().Pulses()[0].Time, 2.0, 1e-9);

    Service().SetVibratorActive(false);
    RunTo(2.9);
    Service().Vibrate(); // ignored by the switched-off haptics, but it counts for the gap
    RunTo(3.0);
    // Only 3.0 - 2.9 = 0.1 s have passed since the last request, so the confirming pulse is
    // dropped although the switch does turn on.
    Service().SetVibratorActive(true);
    EXPECT_EQ(Pulses(), 1u) << "a request went out 0.1 s before";
}

TEST_F(VibratorTest, SettingTheSwitchToItsValueWritesNothingAndSendsNoPulse) {
    RunTo(1.0);
    Service().SetVibratorActive(true);
    EXPECT_FALSE(Prefs().HasKey("VibratorActive"));
    EXPECT_EQ(Haptics().Requests(), 0);
}

TEST_F(VibratorTest, ADeviceWithoutHapticsIsAskedOnceAndGetsNoRequestsWhileTheSwitchStillWorks) {
    supported = false;
    Restart();
    RunTo(1.0);
    Service().Vibrate();
    Service().SetVibratorActive(false);
    RunTo(2.0);
    Service().SetVibratorActive(true);
    Service().Vibrate();
    // Neither the two Vibrate calls nor the confirmation for switching on reaches the haptics.
    EXPECT_EQ(Haptics().Requests(), 0);
    EXPECT_EQ(Haptics().SupportQueries(), 1);
    EXPECT_FALSE(Vibrator::IsSupported());
    EXPECT_EQ(Prefs().GetInt("VibratorActive", -1), 1);
}

TEST_F(VibratorTest, AFailingHapticRequestIsSwallowed) {
    RunTo(1.0);
    Haptics().FailNext(1);
    EXPECT_NO_THROW(Service().Vibrate());
    EXPECT_EQ(Pulses(), 0u);
    // 0.2 s after the failed request, so the next one is due whether or not a failure counts for
    // the gap.
    RunTo(1.2);
    Service().Vibrate();
    EXPECT_EQ(Pulses(), 1u);
}

TEST_F(VibratorTest, TheSwitchSurvivesARestartAndEachRunStartsItsOwnGap) {
    RunTo(5.0);
    Service().Vibrate();
    Service().SetVibratorActive(false);
    Restart();
    EXPECT_FALSE(Service().VibratorActive());
    EXPECT_EQ(Haptics().Switches(), std::vector<bool>{false}) << "told at start-up";

    // Done at the very start of the run, inside its first 0.2 s; what matters here is that the
    // stored value turns back to on for the next run.
    Service().SetVibratorActive(true);
    Restart();
    EXPECT_TRUE(Service().VibratorActive());
    // Past this run's own opening 0.2 s, yet far below the 5 s at which the first run pulsed; a
    // time carried over would block the call.
    RunTo(0.3);
    Service().Vibrate();
    EXPECT_EQ(Pulses(), 1u) << "the last run's pulse at 5 s does not hold this one back";
}

} // namespace
