/*
 * Counts local time in ticks, either from the system clock or from a fixed value that tests or
 * tools can step. Each conversion adds UnixEpochTicks to a count from 1970, so all results share
 * one scale.
 */
#include "engine/platform/WallClock.h"

#include "engine/core/Log.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace engine {

namespace {

// Seconds east of UTC at the given moment, as the local time zone has it
// (daylight saving included).
int64_t LocalUtcOffset(std::time_t when) {
    std::tm local{};
    // Falls back to UTC when the time can't be converted.
    if (!localtime_r(&when, &local)) return 0;
    return static_cast<int64_t>(local.tm_gmtoff);
}

} // namespace

int64_t WallClock::NowTicks() const {
    if (m_Fixed) return *m_Fixed;
    using namespace std::chrono;
    // One sample feeds both the ticks and the offset, so they agree even around a daylight saving
    // change.
    const auto now = system_clock::now();
    using Ticks = duration<int64_t, std::ratio<1, TicksPerSecond>>;
    const int64_t unixTicks = duration_cast<Ticks>(now.time_since_epoch()).count();
    const int64_t offset = LocalUtcOffset(system_clock::to_time_t(now));
    return UnixEpochTicks + unixTicks + offset * TicksPerSecond;
}

void WallClock::AdvanceFixed(double seconds) {
    const double ticks = std::round(seconds * static_cast<double>(TicksPerSecond));
    // Beyond ±2^62 ticks (about 14 600 years) the clock is meaningless anyway.
    constexpr double limit = 4.6e18;
    // Casting NaN, infinity or an oversized double to int64_t is undefined, so such steps are
    // dropped first.
    if (!std::isfinite(ticks) || ticks > limit || ticks < -limit) {
        Log::Warning("WallClock::AdvanceFixed ignored an unusable step of ", seconds, " s");
        return;
    }
    // A running clock is frozen at the present moment, then stepped from there.
    if (!m_Fixed) m_Fixed = NowTicks();
    *m_Fixed += static_cast<int64_t>(ticks);
}

int64_t WallClock::TicksFromCivil(int year, int month, int day, int hour, int minute, int second) {
    using namespace std::chrono;
    const year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                              std::chrono::day{static_cast<unsigned>(day)}};
    const bool timeOk = hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
    if (year < 1 || year > 9999 || month < 1 || day < 1 || !date.ok() || !timeOk) {
        std::ostringstream message;
        message << "no such local time: " << year << '-' << month << '-' << day << ' ' << hour << ':' << minute
                << ':' << second;
        throw std::out_of_range(message.str());
    }
    // Days count from 1970-01-01, so 1970-01-02 01:00:00 gives 1 day and 90000 seconds. Earlier
    // dates give negative counts.
    const int64_t days = sys_days{date}.time_since_epoch().count();
    const int64_t seconds = days * 86400 + hour * 3600 + minute * 60 + second;
    return UnixEpochTicks + seconds * TicksPerSecond;
}

// Unix second 0 with an offset of 3600 stands for 01:00 local time on 1970-01-01.
int64_t WallClock::TicksFromUnix(int64_t unixSeconds, int64_t utcOffsetSeconds) {
    return UnixEpochTicks + (unixSeconds + utcOffsetSeconds) * TicksPerSecond;
}

} // namespace engine
