#include "engine/platform/AppLifecycle.h"

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "support/Probe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::AppLifecycle;
using Journal = std::vector<std::string>;

// The pause and quit hooks a journal holds, in order.
Journal Hooks(const Journal& journal) {
    Journal hooks;
    for (const std::string& entry : journal)
        if (entry.find("Pause") != std::string::npos || entry.find("Quit") != std::string::npos) hooks.push_back(entry);
    return hooks;
}

class AppLifecycleTest : public ::testing::Test {
protected:
    Journal journal; // outlives the engine, whose teardown still writes to it
    engine::HeadlessBackend backend;
    AppLifecycle lifecycle{backend.GetEngine()};

    void SetUp() override { backend.GetEngine().CreateObject("a").AddComponent<testing_support::Probe>(journal, "a"); }
    Journal Hooks() const { return ::Hooks(journal); }
};

TEST(AppLifecycleSteps, FocusPausesOnceTheBackgroundAlwaysAndNothingFollowsTheQuit) {
    // p: focus lost, r: focus back, b: to the background, q: quit
    struct Case {
        std::string Steps;
        Journal Expected;
    };
    const Case cases[] = {
        {"pprr", {"a:Pause(true)", "a:Pause(false)"}},
        // The game may have played on since focus went: the background saves again.
        {"pb", {"a:Pause(true)", "a:Pause(true)"}},
        {"bpr", {"a:Pause(true)", "a:Pause(false)"}},
        {"bbr", {"a:Pause(true)", "a:Pause(true)", "a:Pause(false)"}},
        {"bq", {"a:Pause(true)", "a:Quit"}},
        {"qqbpr", {"a:Quit"}},
    };
    for (const Case& c : cases) {
        Journal journal;
        engine::HeadlessBackend fresh;
        fresh.GetEngine().CreateObject("a").AddComponent<testing_support::Probe>(journal, "a");
        AppLifecycle life(fresh.GetEngine());
        for (char step : c.Steps) {
            if (step == 'p') life.SetPaused(true);
            if (step == 'r') life.SetPaused(false);
            if (step == 'b') life.EnterBackground();
            if (step == 'q') life.Quit();
        }
        EXPECT_EQ(Hooks(journal), c.Expected) << c.Steps;
        EXPECT_EQ(life.QuitSent(), c.Steps.find('q') != std::string::npos) << c.Steps;
    }
}

TEST_F(AppLifecycleTest, ThePauseIsDoneWhenEnterBackgroundReturns) {
    lifecycle.EnterBackground();
    EXPECT_EQ(Hooks(), (Journal{"a:Pause(true)"}));
    EXPECT_TRUE(lifecycle.Paused());
    lifecycle.SetPaused(false);
    EXPECT_FALSE(lifecycle.Paused());
}

TEST_F(AppLifecycleTest, ADeviceThreadWaitsForTheFrameInProgress) {
    std::atomic<bool> calling = false;
    std::thread device;
    {
        const auto frame = lifecycle.HoldFrame();
        device = std::thread([&] {
            calling = true;
            lifecycle.EnterBackground();
        });
        while (!calling) std::this_thread::yield();
        // Time enough for the device's call to have run, had nothing held it.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        journal.push_back("frame ended");
        // The loop's own thread may pause inside its frame.
        lifecycle.SetPaused(true);
    }
    device.join();
    EXPECT_EQ(Hooks(), (Journal{"a:Pause(true)", "a:Pause(true)"}));
    const Journal expectedTail{"frame ended", "a:Pause(true)", "a:Pause(true)"};
    ASSERT_GE(journal.size(), expectedTail.size());
    EXPECT_EQ(Journal(journal.end() - 3, journal.end()), expectedTail);
}

} // namespace
