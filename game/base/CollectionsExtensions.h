#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

#include <cassert>
#include <concepts>
#include <cstddef>
#include <deque>
#include <functional>
#include <type_traits>
#include <vector>

namespace game {

// The lists the crew keeps its members and pieces in.
template <class C>
concept ElementList =
    std::same_as<C, std::vector<typename C::value_type>> || std::same_as<C, std::deque<typename C::value_type>>;

// Clearing a list of crew members (or their pieces) at once: destroy or
// deactivate every element's object, then forget them all.
class CollectionsExtensions {
public:
    CollectionsExtensions() = delete;

    // Elements whose object is already gone (or going) are skipped; the rest
    // get `beforeDestroy` (if given) and then their object destroyed, in
    // order. Destruction lands at the end of the frame, as always.
    template <ElementList Container, class Fn = std::nullptr_t>
    static void DestroyAll(Container& collection, Fn&& beforeDestroy = nullptr) {
        for (auto& element : collection) {
            auto* component = Resolve(element);
            if (!component || component->GetGameObject().IsDestroying()) continue;
            if (IsSet(beforeDestroy)) Call(beforeDestroy, component);
            engine::Destroy(component->GetGameObject());
        }
        collection.clear();
    }

    // Every element must still exist; each gets `beforeDeactivate` (if
    // given), then its object is deactivated.
    template <ElementList Container, class Fn = std::nullptr_t>
    static void DeactivateAll(Container& collection, Fn&& beforeDeactivate = nullptr) {
        for (auto& element : collection) {
            auto* component = Resolve(element);
            assert(component && !component->GetGameObject().IsDestroying() && "DeactivateAll needs live elements");
            if (IsSet(beforeDeactivate)) Call(beforeDeactivate, component);
            component->GetGameObject().SetActive(false);
        }
        collection.clear();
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
};

} // namespace game
