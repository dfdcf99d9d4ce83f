#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace game {

// Base of every long-lived service: one instance per type, found on demand,
// and a duplicate (say, from a scene loaded later) destroys itself before it
// does anything. Services do their start-up in OnAwake.
template <class T> class Singleton : public engine::Component {
public:
    // The live instance, found among the loaded scenes' active objects when
    // none is registered yet; null when there is none.
    static T* Instance() {
        if (T* live = s_Instance.Get()) return live;
        if (!engine::Engine::HasCurrent()) return nullptr;
        T* found = engine::Engine::Get().FindObjectOfType<T>();
        if (!found) return nullptr;
        s_Instance = found;
        engine::GameObject& object = found->GetGameObject();
        if (!object.GetTransform().Parent()) object.GetEngine().KeepAcrossScenes(object);
        return found;
    }

    static bool Exists() { return Instance() != nullptr; }

protected:
    Singleton() = default;

    // Start-up hook of the service; runs once, on the instance that stays.
    virtual void OnAwake() {}

    // The common wake-up. A service with a wake-up of its own overrides this
    // and registers through its first Instance() lookup instead.
    void Awake() override {
        T* self = static_cast<T*>(this);
        T* live = s_Instance.Get();
        if (!live) {
            s_Instance = self;
            engine::GameObject& object = GetGameObject();
            if (!object.GetTransform().Parent()) object.GetEngine().KeepAcrossScenes(object);
            OnAwake();
            return;
        }
        if (live != self) {
            engine::Engine::Get().Destroy(GetGameObject());
            return;
        }
        OnAwake();
    }

private:
    static inline engine::Ref<T> s_Instance;
};

} // namespace game
