#pragma once

#include "engine/core/ObjectId.h"

#include <cassert>
#include <cstddef>
#include <vector>

namespace engine {

class Object;

// Generational table of every live Object of the process. A lookup is two
// array reads, so handles can be checked on hot paths.
class ObjectRegistry {
public:
    // Defined inline with a constant-initialised table, so the hot handle
    // checks pay no call and no guard for it.
    static ObjectRegistry& Instance() { return s_Instance; }

    ObjectId Register(Object* object);
    void Unregister(ObjectId id);

    bool IsAlive(ObjectId id) const {
        return id.Index < m_Generations.size() && m_Generations[id.Index] == id.Generation && id.Generation != 0;
    }
    Object* Find(ObjectId id) const { return IsAlive(id) ? m_Objects[id.Index] : nullptr; }
    size_t LiveCount() const { return m_Live; }

    // Tweens whose target died and that the tween store still holds: while
    // there are none, every stored tween's target is alive.
    size_t OrphanedTweens() const { return m_OrphanedTweens; }
    void AddOrphanedTweens(size_t count) { m_OrphanedTweens += count; }
    void DropOrphanedTween() {
        assert(m_OrphanedTweens > 0);
        --m_OrphanedTweens;
    }

private:
    std::vector<uint32_t> m_Generations;
    std::vector<Object*> m_Objects;
    std::vector<uint32_t> m_Free;
    size_t m_Live = 0;
    size_t m_OrphanedTweens = 0;

    static ObjectRegistry s_Instance;
};

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
// libc++ before 14 (the browser build's) cannot make a vector at compile
// time; there the table is made as the program starts, before any object.
inline ObjectRegistry ObjectRegistry::s_Instance{};
#else
inline constinit ObjectRegistry ObjectRegistry::s_Instance{};
#endif

} // namespace engine
