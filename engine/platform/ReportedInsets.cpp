/*
 * Hands the latest insets from one thread to another through a mutex-guarded optional, which a
 * take empties.
 */
#include "engine/platform/ReportedInsets.h"

namespace engine {

ReportedInsets& ReportedInsets::Device() {
    static ReportedInsets device;
    return device;
}

void ReportedInsets::Report(const Platform::Insets& insets) {
    const std::scoped_lock lock(m_Mutex);
    m_Pending = insets;
}

std::optional<Platform::Insets> ReportedInsets::TakeNew() {
    const std::scoped_lock lock(m_Mutex);
    return std::exchange(m_Pending, std::nullopt);
}

} // namespace engine
