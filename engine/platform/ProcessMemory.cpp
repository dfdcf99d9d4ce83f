/*
 * Looks up resident and peak memory in /proc/self/status, reading it afresh on each call.
 */
#include "engine/platform/ProcessMemory.h"

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

namespace {

// One "Name:   1234 kB" line of /proc/self/status.
std::optional<uint64_t> StatusKb(std::string_view field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // Requiring the colon right after the name stops a field from matching a longer name that
        // begins the same way.
        if (line.size() <= field.size() || line.compare(0, field.size(), field) != 0 || line[field.size()] != ':')
            continue;
        std::istringstream fields(line.substr(field.size() + 1));
        uint64_t kilobytes = 0;
        // Extraction skips the padding and stops before the "kB" unit.
        if (fields >> kilobytes) return kilobytes;
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::optional<uint64_t> ProcessMemory::ResidentKb() { return StatusKb("VmRSS"); }

std::optional<uint64_t> ProcessMemory::PeakResidentKb() { return StatusKb("VmHWM"); }

} // namespace engine
