#pragma once

#include <cstdint>
#include <optional>

namespace engine {

// The local wall-clock time as the save file keeps it: 100-nanosecond ticks
// since 0001-01-01 00:00 local time (proleptic Gregorian). Tests freeze it
// and move it by hand, so "came back after eight hours" is exact.
class WallClock {
public:
    static constexpr int64_t TicksPerSecond = 10'000'000;
    // Ticks at 1970-01-01 00:00.
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;

    int64_t NowTicks() const;

    void SetFixedTicks(int64_t ticks) { m_Fixed = ticks; }
    // Moves a frozen clock; a running clock is frozen at "now" first.
    void AdvanceFixed(double seconds);
    void ClearFixed() { m_Fixed.reset(); }
    bool IsFixed() const { return m_Fixed.has_value(); }

    // Throws std::out_of_range for a date or time that does not exist
    // (years 1..9999, no leap seconds).
    static int64_t TicksFromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    static int64_t TicksFromUnix(int64_t unixSeconds, int64_t utcOffsetSeconds);

private:
    std::optional<int64_t> m_Fixed;
};

} // namespace engine
