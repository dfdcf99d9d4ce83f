#pragma once

#include <climits>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

class Component;

// A small number for each component class, handed out the first time the
// class is named, and the one cast that component lookups use: whether a
// component whose exact class has id E is also a T (and where its T part
// lies) is worked out once, by a cast on the first such component, and then
// read from a table indexed by E. Lookups by type therefore cost an array
// read, not a walk over the class hierarchy comparing names.
// The tables are per process and not locked: components live on the thread
// that runs the engine.
class ComponentType {
public:
    using Id = uint32_t;

    template <class T> static Id Of() {
        static const Id id = Next();
        return id;
    }

    // The component as a T, or null. T may be a base class of components or
    // an interface some of them implement.
    template <class T> static T* As(Component* component);
    template <class T> static const T* As(const Component* component) { return As<T>(const_cast<Component*>(component)); }

private:
    static Id Next();

    static constexpr int32_t Unknown = INT32_MIN;
    static constexpr int32_t NotA = INT32_MIN + 1;
    // Byte offset of the T part in a component of each exact class, or one
    // of the two markers above.
    template <class T> static std::vector<int32_t>& Offsets() {
        static std::vector<int32_t> offsets;
        return offsets;
    }
    template <class T> static int32_t Learn(Component* component);
};

} // namespace engine
