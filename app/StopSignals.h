#pragma once

#include <iosfwd>
#include <string>

namespace app {

// SIGTERM, SIGINT and SIGHUP ask the game to stop, in every mode: the
// handler only notes which signal came (nothing else is safe inside one);
// each mode's loop looks once a frame, then saves as a quit does and exits
// with ExitCode(). Installed first thing in main, so a backend that would
// put its own handlers in (SDL does, for two of the three) keeps ours.
class StopSignals {
public:
    StopSignals() = delete;

    static void Install();
    // The signal that asked for the stop, or 0.
    static int Caught();
    // 128 + the signal, as a shell reports a program a signal stopped.
    static int ExitCode();
    // "SIGTERM", "SIGINT", "SIGHUP".
    static const char* Name();
    // Once the game has saved: says so on `err` in one line ("piecework:
    // SIGTERM: progress saved, stopped" and `detail`) and gives ExitCode().
    static int Stopped(std::ostream& err, const std::string& detail = {});
};

} // namespace app
