#include "engine/core/ObjectRegistry.h"

#include <cassert>

namespace engine {

ObjectId ObjectRegistry::Register(Object* object) {
    uint32_t index;
    if (!m_Free.empty()) {
        index = m_Free.back();
        m_Free.pop_back();
    } else {
        index = static_cast<uint32_t>(m_Generations.size());
        m_Generations.push_back(0);
        m_Objects.push_back(nullptr);
    }
    uint32_t generation = m_Generations[index] + 1;
    if (generation == 0) generation = 1; // wrapped: skip the "none" generation
    m_Generations[index] = generation;
    m_Objects[index] = object;
    ++m_Live;
    return {index, generation};
}

void ObjectRegistry::Unregister(ObjectId id) {
    assert(IsAlive(id));
    // Leave the generation odd-one-out so stale ids stop matching at once.
    m_Generations[id.Index] = id.Generation + 1 == 0 ? 1 : id.Generation + 1;
    m_Objects[id.Index] = nullptr;
    m_Free.push_back(id.Index);
    --m_Live;
}

} // namespace engine
