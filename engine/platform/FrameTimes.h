#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace engine {

// How long frames took over a run, so smoothness is measured, not guessed:
// percentiles and the worst. Kept in 0.1 ms steps up to 250 ms (longer
// frames count in the last step; the worst is kept exactly), so recording a
// frame allocates nothing and costs an increment.
class FrameTimes {
public:
    void Add(double seconds);

    uint64_t Count() const { return m_Count; }
    // The time within which `fraction` (0..1) of the frames took, in seconds,
    // to the step above (never past the worst); 0 with no frames.
    double Percentile(double fraction) const;
    double Worst() const { return m_Worst; }
    // "p50 4.1 ms, p95 6.0 ms, p99 9.3 ms, worst 31.2 ms over 1234 frames"
    std::string Describe() const;

private:
    static constexpr double Step = 1e-4;
    static constexpr size_t Steps = 2500;

    std::array<uint32_t, Steps> m_Counts{};
    uint64_t m_Count = 0;
    double m_Worst = 0;
};

} // namespace engine
