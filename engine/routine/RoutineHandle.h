#pragma once

#include <cstdint>

namespace engine {

// Names one started routine. Safe to keep after the routine has ended or was
// stopped: it then reads as not running.
struct RoutineHandle {
    uint32_t Index = 0;
    uint32_t Generation = 0;

    bool IsNone() const { return Generation == 0; }
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

} // namespace engine
