#pragma once

#include "engine/core/ObjectId.h"

#include <vector>

namespace engine {

class Object;

// Generational table of every live Object of the process. A lookup is two
// array reads, so handles can be checked on hot paths (tweens do).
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

private:
    std::vector<uint32_t> m_Generations;
    std::vector<Object*> m_Objects;
    std::vector<uint32_t> m_Free;
    size_t m_Live = 0;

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
