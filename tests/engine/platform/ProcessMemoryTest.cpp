/*
 * Measures the process's resident memory before and after writing to a 64 MiB buffer, then checks
 * that the reading rose with it and that the peak is no lower.
 */
#include "engine/platform/ProcessMemory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ProcessMemoryTest, ResidentMemoryGrowsWithWhatIsTouchedAndThePeakIsNeverBelowIt) {
    const auto before = engine::ProcessMemory::ResidentKb();
#if defined(__linux__)
    ASSERT_TRUE(before) << "this kernel keeps /proc/self/status";
#else
    if (!before) GTEST_SKIP() << "no /proc here";
#endif
    // 64 MiB written page by page must show, whatever the allocator kept before.
    std::vector<char> touched(64u << 20);
    for (size_t i = 0; i < touched.size(); i += 4096) touched[i] = static_cast<char>(i);
    const auto after = engine::ProcessMemory::ResidentKb();
    const auto peak = engine::ProcessMemory::PeakResidentKb();
    ASSERT_TRUE(after && peak);
    // Readings are in KiB, so 48u << 10 is 49152 KiB, or 48 MiB. That leaves 16 MiB of slack for
    // pages not resident at that moment.
    EXPECT_GE(*after, *before + (48u << 10)) << "most of the 64 MiB is resident";
    EXPECT_GE(*peak, *after);
    EXPECT_EQ(touched[4096], static_cast<char>(4096)) << "the pages were really written";
}

} // namespace
