#pragma once

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineHandle.h"

#include <vector>

namespace engine {

class GameObject;
class Transform;
class Engine;

// A behaviour attached to a GameObject. Lifecycle, in order: Awake (when its
// object is first active), OnEnable, Start (before its first Update, on the
// next frame's update phase), Update every frame while active and enabled,
// OnDisable, OnDestroy. OnApplicationPause and OnApplicationQuit reach every
// component on an active object.
class Component : public Object {
public:
    ~Component() override;

    GameObject& GetGameObject() const { return *m_GameObject; }
    Transform& GetTransform() const;

    bool Enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    // The id of the component's exact class (see ComponentType).
    ComponentType::Id TypeId() const { return m_TypeId; }

    // Starts a routine owned by this component; it runs at once up to its
    // first wait. Deactivating or destroying the object stops it.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    // False while it rests (SetUpdating(false)).
    bool Updating() const { return !m_Resting; }

protected:
    Component() = default;

    // For a component whose Update has nothing to do for a while (an effect
    // with nothing out, a pool with nothing showing): false takes it off the
    // frame's update list, true puts it back in the place it had, so it is
    // updated in the same order as before and, when woken during the update
    // phase by a component ahead of it, still in this frame. A disabled or
    // inactive component that is woken comes back as it is enabled again.
    void SetUpdating(bool updating);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

public:
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class GameObject;
    friend class Engine;

    GameObject* m_GameObject = nullptr;
    std::vector<RoutineHandle> m_Routines;
    uint64_t m_UpdateOrder = 0; // its place in the update list; 0 once it has none to go back to
    ComponentType::Id m_TypeId = 0;
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_EnabledCalled = false; // OnEnable ran without a matching OnDisable
    bool m_Started = false;
    bool m_StartQueued = false;
    bool m_InUpdateList = false; // has an entry in the engine's per-frame update list
    bool m_WantsUpdate = true; // cleared by the base Update: no per-frame cost for those that need none
    bool m_Resting = false;    // off the update list by its own SetUpdating(false)
    bool m_Deferred = false;   // created while a scene or template is being built
    bool m_Destroying = false;
    bool m_Listed = false; // its class keeps a list of its enabled components

    // OnEnable / OnDisable with the bookkeeping that goes with them.
    void CallOnEnable();
    void CallOnDisable();
};

template <class T> int32_t ComponentType::Learn(Component* component) {
    T* typed = dynamic_cast<T*>(component);
    if (!typed) return NotA;
    return static_cast<int32_t>(reinterpret_cast<char*>(typed) - reinterpret_cast<char*>(component));
}

template <class T> T* ComponentType::As(Component* component) {
    if (!component) return nullptr;
    if constexpr (std::is_same_v<std::remove_const_t<T>, Component>) return component;
    const Id exact = component->TypeId();
    if constexpr (std::is_base_of_v<Component, T>)
        if (exact == Of<std::remove_const_t<T>>()) return static_cast<T*>(component);
    std::vector<int32_t>& offsets = Offsets<std::remove_const_t<T>>();
    if (exact >= offsets.size()) offsets.resize(exact + 1, Unknown);
    int32_t& offset = offsets[exact];
    if (offset == Unknown) offset = Learn<T>(component);
    return offset == NotA ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(component) + offset);
}

} // namespace engine
