#pragma once

#include "engine/core/Log.h"

namespace app {

// While it lives, only warnings and errors are logged: in the reporting
// modes the report is the output, and the game's chatter would bury it.
class QuietLog {
public:
    QuietLog() { engine::Log::SetMinimumLevel(engine::LogLevel::Warning); }
    ~QuietLog() { engine::Log::SetMinimumLevel(m_Previous); }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

private:
    engine::LogLevel m_Previous = engine::Log::MinimumLevel();
};

} // namespace app
