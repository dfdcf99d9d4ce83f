/*
 * Takes placements from a list threaded through the released ones, or from the last chunk when
 * that is empty.
 */
#include "engine/core/PlacementStore.h"

#include <cassert>

namespace engine {

Placement& PlacementStore::Acquire(Transform& owner) {
    Placement* placement = m_Free;
    if (placement) {
        m_Free = placement->NextFree;
    } else {
        // Starts equal to ChunkSize, so the first call makes a chunk; call 1025 without releases
        // makes the second.
        if (m_TakenInLast == ChunkSize) {
            m_Chunks.push_back(std::make_unique<Chunk>());
            m_TakenInLast = 0;
        }
        placement = &m_Chunks.back()->Items[m_TakenInLast++];
    }
    *placement = Placement{};
    placement->Owner = &owner;
    ++m_InUse;
    return *placement;
}

void PlacementStore::Release(Placement& placement) {
    assert(m_InUse > 0);
    placement.Parent = nullptr;
    placement.NextFree = m_Free;
    m_Free = &placement;
    --m_InUse;
}

} // namespace engine
