#include "engine/platform/FrameTimes.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

namespace engine {

void FrameTimes::Add(double seconds) {
    if (!(seconds >= 0)) seconds = 0; // a clock gone backwards (or NaN) is no frame time
    // Step k holds the frames that took more than k steps and at most k + 1.
    // (A hair under a whole step counts as it: 0.05 s is 500 steps, not 500.000001.)
    const double steps = std::ceil(seconds / Step - 1e-6) - 1;
    const size_t at = steps <= 0 ? 0 : static_cast<size_t>(std::min(steps, static_cast<double>(Steps - 1)));
    ++m_Counts[at];
    ++m_Count;
    m_Worst = std::max(m_Worst, seconds);
}

double FrameTimes::Percentile(double fraction) const {
    if (m_Count == 0) return 0;
    fraction = std::clamp(fraction, 0.0, 1.0);
    const auto wanted = static_cast<uint64_t>(std::ceil(fraction * static_cast<double>(m_Count)));
    uint64_t seen = 0;
    for (size_t k = 0; k < Steps; ++k) {
        seen += m_Counts[k];
        if (seen < wanted || seen == 0) continue;
        // The last step holds everything longer: only the worst says how long.
        return k + 1 == Steps ? m_Worst : std::min(static_cast<double>(k + 1) * Step, m_Worst);
    }
    return m_Worst;
}

std::string FrameTimes::Describe() const {
    std::ostringstream out;
    out << std::fixed << std::setprecision(1) << "p50 " << Percentile(0.50) * 1000 << " ms, p95 "
        << Percentile(0.95) * 1000 << " ms, p99 " << Percentile(0.99) * 1000 << " ms, worst " << m_Worst * 1000
        << " ms over " << m_Count << " frames";
    return out.str();
}

} // namespace engine
