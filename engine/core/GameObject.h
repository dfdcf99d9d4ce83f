/*
 * Holds an object's components in attachment order and finds them by type, on the object itself or
 * through its subtree. AddComponent builds a component, stamps its type and passes it to Attach,
 * which takes ownership and may wake it. The lookups scan that same list and pass over components
 * being destroyed. Subtree searches reach the children through the Transform.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

using SceneId = int;

// A node of the scene: a name, a tag, an active flag, a Transform and the
// components attached to it. Created through Engine::CreateObject or
// Instantiate; removed with Destroy at the end of the frame.
class GameObject final : public Object {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    const std::string& Tag() const { return m_Tag; }
    void SetTag(std::string tag) { m_Tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_Tag == tag; }

    bool ActiveSelf() const { return m_ActiveSelf; }
    // The effective state: false when this object or an ancestor is switched off, even if
    // ActiveSelf is true. It is stored and renewed on changes, so reading it walks no parents.
    bool ActiveInHierarchy() const { return m_ActiveInHierarchy; }
    void SetActive(bool active);

    Transform& GetTransform() { return *m_Transform; }
    const Transform& GetTransform() const { return *m_Transform; }

    // The scene of the object's root.
    SceneId Scene() const;
    bool IsDestroying() const { return m_Destroying; }
    Engine& GetEngine() const { return m_Engine; }

    // On an active object, with no deferral in force, Awake has run before this returns, and
    // OnEnable too if the component is enabled. Anything Awake needs must therefore come through
    // the constructor arguments.
    template <class T, class... Args> T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        ref.m_TypeId = ComponentType::Of<T>();
        // Types that declare no TracksEnabled keep the default m_Listed.
        if constexpr (requires { T::TracksEnabled; }) ref.m_Listed = T::TracksEnabled;
        Attach(std::move(component));
        return ref;
    }

    // With several matches the first attached wins; null when there is none.
    template <class T> T* GetComponent() const {
        for (const auto& c : m_Components)
            if (T* typed = ComponentType::As<T>(c.get()); typed && !c->m_Destroying) return typed;
        return nullptr;
    }

    // Appends to `out` without clearing it, which lets CollectInChildren gather a whole subtree
    // into one vector.
    template <class T> void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : m_Components)
            if (T* typed = ComponentType::As<T>(c.get()); typed && !c->m_Destroying) out.push_back(typed);
    }

    // Depth first, this object first.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        // An inactive object cuts off its whole subtree, as nothing below it can be active either.
        if (!includeInactive && !m_ActiveInHierarchy) return nullptr;
        if (T* found = GetComponent<T>()) return found;
        for (size_t i = 0; i < m_Transform->ChildCount(); ++i)
            if (T* found = m_Transform->Child(i).GetGameObject().GetComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }

    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }

    // The raw list, which still includes components marked as being destroyed, unlike
    // GetComponent.
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_Components; }

private:
    friend class Engine;
    friend class Transform;
    friend class Component;

    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !m_ActiveInHierarchy) return;
        GetComponents(out);
        for (size_t i = 0; i < m_Transform->ChildCount(); ++i)
            m_Transform->Child(i).GetGameObject().CollectInChildren(out, includeInactive);
    }

    void Attach(std::unique_ptr<Component> component);
    void RefreshActiveInHierarchy();
    void Activate(Component& component);
    void Deactivate(Component& component);

    Engine& m_Engine;
    std::string m_Name;
    std::string m_Tag = "Untagged";
    // Points into m_Components, which owns it as the first element.
    Transform* m_Transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_Components;
    // Scene() reads this from the root alone, so a child's own value does not count there.
    SceneId m_Scene = 0;
    size_t m_Slot = 0; // index in the engine's object list
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = true;
    bool m_Destroying = false;
};

} // namespace engine
