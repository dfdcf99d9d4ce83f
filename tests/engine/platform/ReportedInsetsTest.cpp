/*
 * Tests a handover of screen insets from one thread to another, where a new report replaces one
 * not yet taken and taking a report uses it up.
 */
#include "engine/platform/ReportedInsets.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using engine::Platform;
using engine::ReportedInsets;

TEST(ReportedInsetsTest, TheLatestReportIsTakenOnce) {
    ReportedInsets reports;
    EXPECT_FALSE(reports.TakeNew()) << "nothing reported yet";
    reports.Report({10, 0, 20, 0});
    reports.Report({88, 4, 48, 4}); // the bars changed before the game's thread looked
    const auto taken = reports.TakeNew();
    ASSERT_TRUE(taken);
    EXPECT_EQ(*taken, (Platform::Insets{88, 4, 48, 4}));
    EXPECT_FALSE(reports.TakeNew()) << "a report is handed over once";
    // All-zero insets still count as a report, so zeros cannot stand for having nothing new.
    reports.Report({});
    ASSERT_TRUE(reports.TakeNew()) << "insets gone back to none are news too";
}

TEST(ReportedInsetsTest, AReportFromAnotherThreadReachesTheTaker) {
    ReportedInsets reports;
    std::thread device([&] {
        for (int i = 1; i <= 1000; ++i) reports.Report({static_cast<float>(i), 0, 0, 0});
    });
    float last = 0;
    // Reports may be skipped when a newer one replaces them, so the loop waits for the last value,
    // 1000, rather than counting takes.
    while (last < 1000) {
        if (const auto taken = reports.TakeNew()) {
            EXPECT_GT(taken->Top, last) << "reports are taken in the order made, none twice";
            last = taken->Top;
        }
    }
    device.join();
    EXPECT_EQ(last, 1000);
}

} // namespace
