#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "sdk/attribution/LocalAttribution.h"
#include "sdk/social/LocalSocialSdk.h"

#include <gtest/gtest.h>

namespace {

TEST(LocalSocialSdkTest, StartsOnTheNextFrameAndCountsActivationsFromThen) {
    engine::HeadlessBackend backend;
    sdk::LocalSocialSdk social;
    engine::LogCapture log;
    int done = 0;
    social.Initialize([&] {
        ++done;
        social.ActivateApp();
    });
    social.ActivateApp(); // before the start: not counted
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "before the SDK started"));
    EXPECT_FALSE(social.IsInitialized());
    backend.Step();
    EXPECT_TRUE(social.IsInitialized());
    EXPECT_EQ(done, 1);
    social.ActivateApp();
    backend.RunFrames(3);
    EXPECT_EQ(done, 1);
    // One from the callback and one from the call after it; the early call is missing from the
    // count.
    EXPECT_EQ(social.Activations(), 2);
}

TEST(LocalAttributionTest, StartsOnceAndSaysSo) {
    sdk::LocalAttribution attribution;
    engine::LogCapture log;
    EXPECT_FALSE(attribution.Started());
    attribution.StartTracking();
    attribution.StartTracking();
    EXPECT_TRUE(attribution.Started());
    // The second start logs nothing.
    EXPECT_EQ(log.Lines().size(), 1u);
}

} // namespace
