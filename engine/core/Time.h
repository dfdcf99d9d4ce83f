#pragma once

#include <cstdint>

namespace engine {

// The engine's clocks. Game time follows the time scale; real time ignores
// it. Both are seconds since the engine started, advanced once per frame by
// the backend (headless: by a fixed step).
class Time {
public:
    // How close a clock must come to a deadline to count as having reached it.
    // Durations arrive as 32-bit floats and clocks are sums of frame steps, so
    // "0.3 s at 1/60 s a frame" must land on frame 18, not 19.
    static double Tolerance(double duration) { return 1e-5 + (duration < 0 ? -duration : duration) * 1e-6; }

    // Current engine's clock (there is one engine at a time).
    static Time& Current();

    double Now() const { return m_GameTime; }
    double RealNow() const { return m_RealTime; }
    float DeltaTime() const { return m_DeltaTime; }
    float UnscaledDeltaTime() const { return m_UnscaledDeltaTime; }
    float TimeScale() const { return m_TimeScale; }
    void SetTimeScale(float scale) { m_TimeScale = scale < 0 ? 0 : scale; }
    uint64_t FrameCount() const { return m_FrameCount; }

    int TargetFrameRate() const { return m_TargetFrameRate; }
    void SetTargetFrameRate(int fps) { m_TargetFrameRate = fps; }

    // Starts a new frame that lasted `realSeconds`.
    void Advance(double realSeconds);

private:
    double m_GameTime = 0;
    double m_RealTime = 0;
    float m_DeltaTime = 0;
    float m_UnscaledDeltaTime = 0;
    float m_TimeScale = 1;
    uint64_t m_FrameCount = 0;
    int m_TargetFrameRate = -1; // platform default
};

} // namespace engine
