/*
 * Tests a wall clock that counts ticks of 100 nanoseconds from the start of year 1. Static
 * conversions turn civil dates or Unix seconds into ticks, and known dates check them by
 * arithmetic. A clock object either runs, giving local time, or is fixed and moves only when told
 * to. Tests of the running clock pin the time zone and bracket its reading between two calls to
 * the system time, as the exact instant cannot be known.
 */
#include "engine/platform/WallClock.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

using engine::WallClock;

constexpr int64_t Second = WallClock::TicksPerSecond;
constexpr int64_t Day = 86400 * Second;
// Known values of the tick scale.
constexpr int64_t Unix1970 = 621355968000000000;
// The gap to Unix1970 is 9466848000000000 ticks, or 946684800 seconds, the Unix time of 2000-01-01
// used below.
constexpr int64_t Y2000 = 630822816000000000;

TEST(WallClock, CivilDatesToTicks) {
    // 2100-03-01 is 36525 days (100 years with 25 leap days) plus 59 days for January and a 28-day
    // February. 1900-03-01 counts back from 1970: 70 x 365 days plus 17 leap days (1904 to 1968),
    // less the 59 days before March, gives 25508 days.
    const struct {
        int Year, Month, Day, Hour, Minute, Second;
        int64_t Expected;
    } cases[] = {
        {1, 1, 1, 0, 0, 0, 0},
        {1, 1, 2, 0, 0, 0, Day},
        {1970, 1, 1, 0, 0, 0, Unix1970},
        {2000, 1, 1, 0, 0, 0, Y2000},
        {1999, 12, 31, 23, 59, 59, Y2000 - Second},
        {2000, 3, 1, 0, 0, 0, Y2000 + (31 + 29) * Day},       // 2000 is a leap year
        {2100, 3, 1, 0, 0, 0, Y2000 + 36525 * Day + 59 * Day}, // 2100 is not
        {2000, 2, 29, 12, 34, 56, Y2000 + 59 * Day + (12 * 3600 + 34 * 60 + 56) * Second},
        {1900, 3, 1, 0, 0, 0, Unix1970 - (70 * 365 + 17 - 59) * Day},
        {9999, 12, 31, 23, 59, 59, 3155378975990000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Year) + "-" + std::to_string(c.Month) + "-" + std::to_string(c.Day));
        EXPECT_EQ(WallClock::TicksFromCivil(c.Year, c.Month, c.Day, c.Hour, c.Minute, c.Second), c.Expected);
    }
}

TEST(WallClock, ImpossibleCivilTimesAreRefused) {
    // Each row breaks a single field, so a check lost for that field shows up as a missing throw.
    // Second 60 is among them, so leap seconds have no tick value.
    const int cases[][6] = {
        {2023, 2, 29, 0, 0, 0}, {1900, 2, 29, 0, 0, 0}, {2024, 4, 31, 0, 0, 0}, {2024, 13, 1, 0, 0, 0},
        {2024, 0, 1, 0, 0, 0},  {2024, 1, 0, 0, 0, 0},  {0, 1, 1, 0, 0, 0},     {10000, 1, 1, 0, 0, 0},
        {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0}, {2024, 1, 1, 0, 0, 60}, {2024, 1, 1, -1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c[0]) + "-" + std::to_string(c[1]) + "-" + std::to_string(c[2]) + " " +
                     std::to_string(c[3]) + ":" + std::to_string(c[4]) + ":" + std::to_string(c[5]));
        EXPECT_THROW(WallClock::TicksFromCivil(c[0], c[1], c[2], c[3], c[4], c[5]), std::out_of_range);
    }
    EXPECT_NO_THROW(WallClock::TicksFromCivil(2024, 2, 29));
}

// The offset is in seconds east of UTC and is added to the Unix time, so the ticks describe local
// time.
TEST(WallClock, UnixSecondsAndOffsetToTicks) {
    EXPECT_EQ(WallClock::TicksFromUnix(0, 0), Unix1970);
    EXPECT_EQ(WallClock::TicksFromUnix(946684800, 0), Y2000);
    // Local midnight of 2000-01-01 one hour east of UTC was 23:00 UTC the day before.
    EXPECT_EQ(WallClock::TicksFromUnix(946684800 - 3600, 3600), Y2000);
    EXPECT_EQ(WallClock::TicksFromUnix(946684800 + 5 * 3600, -5 * 3600), Y2000);
    EXPECT_EQ(WallClock::TicksFromUnix(-1, 0), Unix1970 - Second);
    EXPECT_EQ(WallClock::TicksFromUnix(1700000000, 19800),
              WallClock::TicksFromCivil(2023, 11, 15, 3, 43, 20)); // 22:13:20 UTC, +05:30
}

TEST(WallClock, FixedClockIsExactAndMovesOnlyWhenTold) {
    WallClock clock;
    clock.SetFixedTicks(Y2000);
    EXPECT_TRUE(clock.IsFixed());
    EXPECT_EQ(clock.NowTicks(), Y2000);
    EXPECT_EQ(clock.NowTicks(), Y2000);
    clock.AdvanceFixed(1.5);
    EXPECT_EQ(clock.NowTicks(), Y2000 + 15'000'000);
    clock.AdvanceFixed(8 * 3600.0);
    EXPECT_EQ(clock.NowTicks(), Y2000 + 15'000'000 + 8 * 3600 * Second);
    clock.AdvanceFixed(-1.5 - 8 * 3600.0); // a clock set back
    EXPECT_EQ(clock.NowTicks(), Y2000);
    clock.AdvanceFixed(1e-7);
    EXPECT_EQ(clock.NowTicks(), Y2000 + 1);
    clock.AdvanceFixed(1.0 / 60.0); // 166 666.67 ticks: the nearest, not the one below
    EXPECT_EQ(clock.NowTicks(), Y2000 + 1 + 166'667);
    clock.SetFixedTicks(Y2000);

    engine::LogCapture log;
    // Neither value fits in a 64-bit tick count: NaN is no number, and 1e300 s is far beyond the
    // limit of about 9.2e18 ticks. Both must leave the clock where it was.
    clock.AdvanceFixed(std::numeric_limits<double>::quiet_NaN());
    clock.AdvanceFixed(1e300);
    EXPECT_EQ(clock.NowTicks(), Y2000);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "AdvanceFixed"));
}

// Pins the process time zone for one test; POSIX zone strings need no tz data.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) m_Previous = old;
        setenv("TZ", zone, 1);
        // The C library reads TZ again on tzset, so each change to the variable is followed by a
        // call.
        tzset();
    }
    ~TimeZone() {
        if (m_Previous)
            setenv("TZ", m_Previous->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    std::optional<std::string> m_Previous;
};

TEST(WallClock, RunningClockIsLocalTime) {
    // POSIX zone strings count hours west of UTC, so EAST-3 is three hours ahead and WEST+5:30 is
    // 19800 seconds behind.
    const struct {
        const char* Zone;
        int64_t Offset;
    } zones[] = {{"UTC0", 0}, {"EAST-3", 3 * 3600}, {"WEST+5:30", -(5 * 3600 + 1800)}};
    for (const auto& zone : zones) {
        SCOPED_TRACE(zone.Zone);
        TimeZone pinned(zone.Zone);
        WallClock clock;
        const int64_t before = WallClock::TicksFromUnix(std::time(nullptr), zone.Offset);
        const int64_t now = clock.NowTicks();
        // std::time drops the fraction of a second, so the true instant can lie almost a second
        // past it; the added second makes this a strict upper bound.
        const int64_t after = WallClock::TicksFromUnix(std::time(nullptr) + 1, zone.Offset);
        EXPECT_GE(now, before);
        EXPECT_LT(now, after);
        EXPECT_FALSE(clock.IsFixed());
    }
}

TEST(WallClock, AdvancingARunningClockFreezesItAtNow) {
    TimeZone pinned("UTC0");
    WallClock clock;
    const int64_t before = WallClock::TicksFromUnix(std::time(nullptr), 0);
    clock.AdvanceFixed(60);
    const int64_t after = WallClock::TicksFromUnix(std::time(nullptr) + 1, 0);
    ASSERT_TRUE(clock.IsFixed());
    const int64_t frozen = clock.NowTicks();
    EXPECT_GE(frozen, before + 60 * Second);
    EXPECT_LT(frozen, after + 60 * Second);
    EXPECT_EQ(clock.NowTicks(), frozen);

    // The frozen reading is about 60 s ahead of real time, so a reading below it proves the clock
    // no longer holds it.
    clock.ClearFixed();
    EXPECT_FALSE(clock.IsFixed());
    EXPECT_LT(clock.NowTicks(), frozen) << "cleared, the clock runs from the real time again";
}

} // namespace
