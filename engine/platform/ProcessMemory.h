#pragma once

#include <cstdint>
#include <optional>

namespace engine {

// This process's resident memory as the kernel counts it, for reports and
// benchmarks; empty where the system does not say (no /proc).
class ProcessMemory {
public:
    ProcessMemory() = delete;

    // Resident now, in kB.
    static std::optional<uint64_t> ResidentKb();
    // The most it has been resident at once, in kB.
    static std::optional<uint64_t> PeakResidentKb();
};

} // namespace engine
