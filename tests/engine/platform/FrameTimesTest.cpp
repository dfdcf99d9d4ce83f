/*
 * Feeds known frame times, in seconds, to FrameTimes and checks the count, percentiles, worst time
 * and the one-line summary in milliseconds. Percentiles are read in steps, rounded up and capped
 * at the worst time, while the worst itself is kept exactly.
 */
#include "engine/platform/FrameTimes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::FrameTimes;

FrameTimes Of(const std::vector<double>& seconds) {
    FrameTimes times;
    for (double s : seconds) times.Add(s);
    return times;
}

TEST(FrameTimesTest, NoFramesSayNothingOfTime) {
    const FrameTimes times;
    EXPECT_EQ(times.Count(), 0u);
    EXPECT_EQ(times.Percentile(0.5), 0.0);
    EXPECT_EQ(times.Describe(), "p50 0.0 ms, p95 0.0 ms, p99 0.0 ms, worst 0.0 ms over 0 frames");
}

TEST(FrameTimesTest, PercentilesOfOneToAHundredMilliseconds) {
    std::vector<double> seconds;
    for (int ms = 100; ms >= 1; --ms) seconds.push_back(ms / 1000.0); // order does not matter
    const FrameTimes times = Of(seconds);
    EXPECT_EQ(times.Count(), 100u);
    // With 1 to 100 ms added once each, a percentile is a rank: 0.95 falls on the 95th quickest
    // frame, 95 ms.
    EXPECT_NEAR(times.Percentile(0.50), 0.050, 1e-12);
    EXPECT_NEAR(times.Percentile(0.95), 0.095, 1e-12);
    EXPECT_NEAR(times.Percentile(0.99), 0.099, 1e-12);
    EXPECT_NEAR(times.Percentile(0.0), 0.001, 1e-12) << "the quickest frame's step";
    EXPECT_EQ(times.Worst(), 0.1);
    EXPECT_EQ(times.Describe(), "p50 50.0 ms, p95 95.0 ms, p99 99.0 ms, worst 100.0 ms over 100 frames");
}

TEST(FrameTimesTest, OneHitchShowsOnlyInTheWorst) {
    std::vector<double> seconds(99, 0.0162);
    seconds.push_back(0.4);
    const FrameTimes times = Of(seconds);
    // Rank 99 of 100 is still a 16.2 ms frame; the 400 ms one is rank 100.
    EXPECT_NEAR(times.Percentile(0.99), 0.0162, 1e-12);
    EXPECT_EQ(times.Worst(), 0.4) << "kept exactly, past the longest step";
    EXPECT_NEAR(Of({0.3, 0.3, 0.3}).Percentile(0.5), 0.3, 1e-12) << "frames past the steps read as the worst";
}

TEST(FrameTimesTest, ABetweenStepTimeRoundsUpAndNoneReadsPastTheWorst) {
    const FrameTimes times = Of({0.00412});
    EXPECT_NEAR(times.Percentile(0.5), 0.00412, 1e-12) << "capped at the worst, not the step's 4.2 ms";
    const FrameTimes two = Of({0.00412, 0.00500});
    // Here the worst is 5 ms, so the cap does not apply and 4.12 ms rounds up to 4.2 ms.
    EXPECT_NEAR(two.Percentile(0.5), 0.0042, 1e-12) << "the step above 4.12 ms";
    FrameTimes odd;
    odd.Add(-1.0);
    odd.Add(0.0);
    EXPECT_EQ(odd.Count(), 2u);
    EXPECT_EQ(odd.Worst(), 0.0) << "a clock gone backwards counts as no time";
}

} // namespace
