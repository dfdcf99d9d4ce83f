/*
 * Replaces the global new and delete with versions that count and then use the C heap. The many
 * forms funnel into Allocate, AllocateAligned and Release, which share two process-wide counters
 * that AllocationCounter reads. Direct calls to malloc are not counted.
 */
#include "bench/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Relaxed atomics: the benchmarks run on one thread, but the harness may not.
std::atomic<uint64_t> g_Allocations{0};
std::atomic<uint64_t> g_Deallocations{0};

void* Allocate(std::size_t size) {
    // Counted once per request, before the loop: retries add nothing, and a request that ends in
    // bad_alloc still counts.
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which the loop would take for exhausted memory, while operator
    // new must give a real pointer.
    if (size == 0) size = 1;
    for (;;) {
        if (void* p = std::malloc(size)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        // The handler may free memory, install another handler, or throw to end the loop, so both
        // malloc and the handler are tried afresh each round.
        handler();
    }
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    std::size_t align = static_cast<std::size_t>(alignment);
    // posix_memalign refuses alignments below a pointer's size. Alignments are powers of two, so
    // raising is enough: with 8-byte pointers, 4 becomes 8 and 64 stays.
    if (align < sizeof(void*)) align = sizeof(void*);
    if (size == 0) size = 1;
    for (;;) {
        void* p = nullptr;
        if (posix_memalign(&p, align, size) == 0) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

// Serves every form of delete, because free takes blocks from malloc and posix_memalign alike.
// Deleting null is legal and is not counted.
void Release(void* p) noexcept {
    if (!p) return;
    g_Deallocations.fetch_add(1, std::memory_order_relaxed);
    std::free(p);
}

} // namespace

namespace bench {

uint64_t AllocationCounter::Allocations() { return g_Allocations.load(std::memory_order_relaxed); }
uint64_t AllocationCounter::Deallocations() { return g_Deallocations.load(std::memory_order_relaxed); }

} // namespace bench

// Replacements of every global allocation function (plain, array, nothrow,
// aligned, sized delete), so no allocation slips past the count.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// Catches whatever a new-handler throws as well as bad_alloc; an exception leaving a noexcept
// function would end the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(size, alignment);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(size, alignment);
    } catch (...) {
        return nullptr;
    }
}

void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
// The size, like the alignment further down, goes unused: free needs only the pointer.
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
// The nothrow forms are called by the language itself, when a constructor throws inside a `new
// (std::nothrow)` expression.
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
