#pragma once

#include "engine/core/Object.h"
#include "engine/core/ObjectRegistry.h"

#include <type_traits>

namespace engine {

// Weak, generational handle to an Object. Reads as null once the object has
// been destroyed (at the end of the frame its Destroy was called in). Keep
// these across frames, never raw pointers.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : m_Object(object), m_Id(object ? object->Id() : ObjectId{}) {}
    Ref(T& object) : Ref(&object) {}

    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : m_Object(other.m_Object), m_Id(other.m_Id) {}

    T* Get() const { return ObjectRegistry::Instance().IsAlive(m_Id) ? m_Object : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }

    // True for a handle that was set to an object at some point, dead or alive.
    bool WasSet() const { return !m_Id.IsNone(); }
    ObjectId Id() const { return m_Id; }
    void Reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    template <class U> friend class Ref;
    T* m_Object = nullptr;
    ObjectId m_Id;
};

} // namespace engine
