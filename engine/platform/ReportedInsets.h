#pragma once

#include "engine/platform/Platform.h"

#include <mutex>
#include <optional>
#include <utility>

namespace engine {

// The safe-area insets as the device last reported them. A phone tells its
// window's insets on its own thread, whenever they change (the bars shown
// or hidden, a cutout on another edge); the backend takes the latest on the
// game's thread, between frames, and hands them to Platform. Device() is
// the one such report a process has (the phone's activity calls into it
// with no way to reach the backend); nothing reports on a desktop.
class ReportedInsets {
public:
    static ReportedInsets& Device();

    // Any thread; a later report replaces one not yet taken.
    void Report(const Platform::Insets& insets);
    // The report made since the last take, once; empty when none was.
    std::optional<Platform::Insets> TakeNew();

private:
    std::mutex m_Mutex;
    std::optional<Platform::Insets> m_Pending;
};

} // namespace engine
