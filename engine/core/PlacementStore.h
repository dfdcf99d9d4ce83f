#pragma once

#include <glm/glm.hpp>

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class Transform;

// What moving a Transform touches: its parent, flags and local position, in
// 32 bytes, two to a cache line. Each Transform keeps its own in its
// engine's PlacementStore rather than in itself, so the placements of
// objects made one after another lie side by side: a pass moving tens of
// thousands of them walks dense memory, where the Transforms themselves lie
// a few hundred bytes apart (one allocation each, among their objects').
// Aligned so that none straddles two lines, with 4-byte pointers too.
struct alignas(32) Placement {
    Transform* Parent = nullptr;
    union {
        Transform* Owner = nullptr; // in use
        Placement* NextFree;        // free, in the store
    };
    glm::vec3 LocalPosition{0.0f};
    bool Dirty = true; // the cached world matrix is stale
    bool Watched = false;
    bool Queued = false; // on the engine's list of moved Transforms
    bool HasChildren = false;
};
static_assert(sizeof(Placement) == 32, "two placements a cache line");

// Hands out placements from chunks that never move, in order, reusing
// released ones first (last released, first reused). Allocates a chunk per
// thousand placements; released ones are kept for reuse.
class PlacementStore {
public:
    PlacementStore() = default;
    PlacementStore(const PlacementStore&) = delete;
    PlacementStore& operator=(const PlacementStore&) = delete;

    // A fresh placement (as a new Transform stands: at the origin, dirty)
    // owned by `owner`.
    Placement& Acquire(Transform& owner);
    void Release(Placement& placement);
    size_t InUse() const { return m_InUse; }

private:
    static constexpr size_t ChunkSize = 1024; // 32 KiB
    struct alignas(64) Chunk {
        Placement Items[ChunkSize];
    };

    std::vector<std::unique_ptr<Chunk>> m_Chunks;
    size_t m_TakenInLast = ChunkSize; // of the last chunk, how many were ever handed out
    Placement* m_Free = nullptr;
    size_t m_InUse = 0;
};

} // namespace engine
