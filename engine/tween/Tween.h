#pragma once

#include <cstdint>
#include <functional>

namespace engine {

// Handle to one tween or delayed call. Safe to keep and use after the tween
// finished or was killed: it then reads as not running and ignores calls.
class Tween {
public:
    Tween() = default;
    Tween(uint32_t index, uint32_t generation) : m_Index(index), m_Generation(generation) {}

    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }

    // Stops it now; with `complete`, first jumps to the end value and runs
    // the completion action.
    void Kill(bool complete = false);

    // Replaces the completion action (one per tween).
    Tween& OnComplete(std::function<void()> action);
    // Counts in real time, ignoring the time scale (from now on).
    Tween& SetRealTime(bool realTime = true);

    float Duration() const;
    // Seconds since it started, on its own clock; 0 when not running.
    float Elapsed() const;

    uint32_t Index() const { return m_Index; }
    uint32_t Generation() const { return m_Generation; }
    bool IsNone() const { return m_Generation == 0; }
    friend bool operator==(const Tween&, const Tween&) = default;

private:
    uint32_t m_Index = 0;
    uint32_t m_Generation = 0;
};

} // namespace engine
