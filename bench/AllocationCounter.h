#pragma once

#include <cstdint>

namespace bench {

// Counts every heap allocation the process makes: the benchmark binary
// replaces the global operator new/delete with counting versions, so engine
// code, the standard library and third-party headers are all seen.
class AllocationCounter {
public:
    // Allocations made since the program started.
    static uint64_t Allocations();
    static uint64_t Deallocations();

    // Allocations made since this object was made (or last restarted).
    AllocationCounter() : m_Start(Allocations()) {}
    uint64_t Count() const { return Allocations() - m_Start; }
    void Restart() { m_Start = Allocations(); }

private:
    uint64_t m_Start;
};

} // namespace bench
