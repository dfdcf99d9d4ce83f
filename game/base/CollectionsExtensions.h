#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

#include <cassert>
#include <cstddef>
#include <deque>
#include <functional>
#include <type_traits>
#include <vector>

namespace game {

// Clearing a list of crew members (or their pieces) at once: destroy or
// deactivate every element's object, then forget them all.
class CollectionsExtensions {
public:
    CollectionsExtensions() = delete;

    // Elements whose object is already gone (or going) are skipped; the rest
    // get `beforeDestroy` (if given) and then their object destroyed, in
    // order. Destruction lands at the end of the frame, as always.
    template <class T, class Fn = std::nullptr_t>
    static void DestroyAll(std::vector<T>& collection, Fn&& beforeDestroy = nullptr) {
        DestroyEach(collection, beforeDestroy);
    }
    template <class T, class Fn = std::nullptr_t>
    static void DestroyAll(std::deque<T>& collection, Fn&& beforeDestroy = nullptr) {
        DestroyEach(collection, beforeDestroy);
    }

    // Every element must still exist; each gets `beforeDeactivate` (if
    // given), then its object is deactivated.
    template <class T, class Fn = std::nullptr_t>
    static void DeactivateAll(std::vector<T>& collection, Fn&& beforeDeactivate = nullptr) {
        DeactivateEach(collection, beforeDeactivate);
    }
    template <class T, class Fn = std::nullptr_t>
    static void DeactivateAll(std::deque<T>& collection, Fn&& beforeDeactivate = nullptr) {
        DeactivateEach(collection, beforeDeactivate);
    }

private:
    template <class T> static T* Resolve(T* component) { return component; }
    template <class T> static T* Resolve(const engine::Ref<T>& component) { return component.Get(); }

    // Callbacks may be omitted (nullptr), an empty std::function, a function
    // pointer or any callable.
    template <class Fn> static bool IsSet(const Fn& fn) {
        using F = std::decay_t<Fn>;
        if constexpr (std::is_same_v<F, std::nullptr_t>)
            return false;
        else if constexpr (std::is_pointer_v<F> || IsFunction<F>::value)
            return fn != nullptr;
        else
            return true;
    }
    template <class Fn, class C> static void Call(Fn& fn, C* component) {
        if constexpr (!std::is_same_v<std::decay_t<Fn>, std::nullptr_t>) fn(component);
    }
    template <class F> struct IsFunction : std::false_type {};
    template <class R, class... A> struct IsFunction<std::function<R(A...)>> : std::true_type {};

    template <class Container, class Fn> static void DestroyEach(Container& collection, Fn& beforeDestroy) {
        for (auto& element : collection) {
            auto* component = Resolve(element);
            if (!component || component->GetGameObject().IsDestroying()) continue;
            if (IsSet(beforeDestroy)) Call(beforeDestroy, component);
            engine::Destroy(component->GetGameObject());
        }
        collection.clear();
    }

    template <class Container, class Fn> static void DeactivateEach(Container& collection, Fn& beforeDeactivate) {
        for (auto& element : collection) {
            auto* component = Resolve(element);
            assert(component && !component->GetGameObject().IsDestroying() && "DeactivateAll needs live elements");
            if (IsSet(beforeDeactivate)) Call(beforeDeactivate, component);
            component->GetGameObject().SetActive(false);
        }
        collection.clear();
    }
};

} // namespace game
