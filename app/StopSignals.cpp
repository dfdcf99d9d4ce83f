/*
 * Keeps one number that the handler writes and the rest reads: a signal changes nothing by itself
 * until a loop polls Caught().
 */
#include "app/StopSignals.h"

#include <csignal>
#include <initializer_list>
#include <ostream>

namespace app {

namespace {

// The type the standard lets a handler write; a later signal replaces an earlier one.
volatile std::sig_atomic_t g_Caught = 0;

extern "C" void NoteSignal(int signal) { g_Caught = signal; }

} // namespace

void StopSignals::Install() {
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART; // a save's write under way goes on
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

int StopSignals::Caught() { return g_Caught; }

// SIGTERM is 15, so 143; meaningful only once Caught() is not 0.
int StopSignals::ExitCode() { return 128 + g_Caught; }

int StopSignals::Stopped(std::ostream& err, const std::string& detail) {
    err << "piecework: " << Name() << ": progress saved, stopped" << detail << "\n";
    return ExitCode();
}

const char* StopSignals::Name() {
    switch (g_Caught) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    // Also reached while no signal has come.
    default: return "a signal";
    }
}

} // namespace app
