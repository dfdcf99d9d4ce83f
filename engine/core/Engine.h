#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/PlacementStore.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/event/Event.h"
#include "engine/routine/RoutineScheduler.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

class TweenSystem;
class LayoutSystem;
class Input;
class Platform;

// The engine: owns every object, the clocks, the routines, the tweens, the
// scenes and the input state, and runs one frame at a time:
//   1. scene requests from earlier frames complete (the backend has pumped
//      input and app events before the frame);
//   2. new components get Start; active components get Update;
//   3. routines whose wait is over resume;
//   4. tweens and delayed calls advance;
//   5. objects destroyed during the frame are removed;
//   6. interface layout catches up with what moved (LayoutSystem).
// Drawing is the backend's, after the frame. One engine exists at a time.
class Engine {
public:
    explicit Engine(uint64_t randomSeed = 0x5eedu);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();
    static bool HasCurrent();

    // Objects
    GameObject& CreateObject(std::string name = "GameObject", Transform* parent = nullptr);
    GameObject& Instantiate(const Template& prefab, const glm::vec3& position, const glm::quat& rotation,
                            Transform* parent = nullptr);
    GameObject& Instantiate(const Template& prefab, Transform* parent = nullptr);
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    // Scene objects created inside the scope wake together when it ends.
    void BeginDeferredLifecycle();
    void EndDeferredLifecycle();

    // Whole-scene searches: each looks at every object. A steady frame makes
    // none (SceneSearches counts them); what a frame needs is kept in the
    // enabled lists below or found once and held by a Ref.
    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        ++m_SceneSearches;
        for (const auto& object : m_Objects) {
            if (!object || object->IsDestroying()) continue;
            if (!includeInactive && !object->ActiveInHierarchy()) continue;
            if (T* found = object->GetComponent<T>()) return found;
        }
        return nullptr;
    }
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        ++m_SceneSearches;
        std::vector<T*> out;
        for (const auto& object : m_Objects) {
            if (!object || object->IsDestroying()) continue;
            if (!includeInactive && !object->ActiveInHierarchy()) continue;
            object->GetComponents(out);
        }
        return out;
    }
    GameObject* Find(std::string_view name) const;
    uint64_t SceneSearches() const { return m_SceneSearches; }
    // Transforms given a new parent so far: what works something out from
    // a tree's shape keeps it while this holds.
    uint64_t Reparents() const { return m_Reparents; }
    // Component updates run so far: what a frame spends on them shows here
    // (a component resting by SetUpdating costs none).
    uint64_t UpdatesRun() const { return m_UpdatesRun; }
    // Hands over the watched Transforms moved since the last call (see
    // Transform::SetWatched) and swaps in `spare`, emptied, to collect the
    // next ones: both lists keep their capacity.
    void TakeMoved(std::vector<Ref<Transform>>& spare);

    // The enabled components (awake, enabled, on an active object) of a class
    // that keeps such a list (it declares `static constexpr bool TracksEnabled
    // = true`), in the order their objects were created; one being destroyed
    // this frame is still listed (IsActiveAndEnabled tells). Kept up to date
    // as components are enabled and disabled, so finding the main camera or
    // every renderer needs no search.
    template <class T> const std::vector<Component*>& EnabledOf() const {
        static_assert(T::TracksEnabled, "only classes that declare TracksEnabled are listed");
        const ComponentType::Id type = ComponentType::Of<T>();
        return type < m_Enabled.size() ? m_Enabled[type] : m_NoneEnabled;
    }
    size_t ObjectCount() const { return m_LiveObjects; }
    // Marks a root object to survive scene unloads (it joins the first scene).
    void KeepAcrossScenes(GameObject& object);

    // Frame
    void Step(double realSeconds);
    // True once frames run: the game is being played, not edited or baked.
    bool IsPlaying() const { return m_Playing; }
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();

    // Subsystems
    Time& GetTime() { return m_Time; }
    const Time& GetTime() const { return m_Time; }
    RoutineScheduler& Routines() { return m_Routines; }
    TweenSystem& Tweens() { return *m_Tweens; }
    LayoutSystem& Layout() { return *m_Layout; }
    SceneManager& Scenes() { return m_Scenes; }
    Random& GetRandom() { return m_Random; }
    Input& GetInput() { return *m_Input; }
    Platform& GetPlatform();
    bool HasPlatform() const { return m_Platform != nullptr; }
    void SetPlatform(Platform* platform) { m_Platform = platform; }

    Event<> FrameEnded{m_FrameEnded};

private:
    Signal<> m_FrameEnded;

    friend class GameObject;
    friend class Component;
    friend class SceneManager;
    friend class Transform;

    void QueueStart(Component& component);
    void Woken(Component& component);
    void Rested(Component& component);
    size_t UpdateIndex(uint64_t order) const;
    void LeaveUpdates(size_t index);
    void Listed(Component& component);
    void Unlisted(Component& component);
    void MarkDestroying(GameObject& object);
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void RunStartsAndUpdates();
    void FlushDestroyed();
    void UnloadScene(SceneId scene);

    Time m_Time;
    Random m_Random;
    PlacementStore m_Placements; // its Transforms' (outlives every object: they go in the destructor's body)
    RoutineScheduler m_Routines;
    std::unique_ptr<TweenSystem> m_Tweens;
    std::unique_ptr<LayoutSystem> m_Layout;
    std::unique_ptr<Input> m_Input;
    SceneManager m_Scenes;
    Platform* m_Platform = nullptr;

    std::vector<std::unique_ptr<GameObject>> m_Objects; // creation order; null slots compacted at frame end
    size_t m_LiveObjects = 0;
    bool m_ObjectsDirty = false;
    std::vector<Ref<Component>> m_StartQueue;
    // The update list, in the order its components first came (or came back
    // after being switched off). A component leaves it by its entry's target
    // going null (compacted after the phase); one destroyed takes its entry
    // with it, so the targets are never dangling.
    struct UpdateEntry {
        uint64_t Order = 0;
        Component* Target = nullptr;
    };
    std::vector<UpdateEntry> m_Updating;
    uint64_t m_NextUpdateOrder = 1;
    bool m_UpdateGaps = false;
    // While the update phase runs: the entry being updated and the end of the
    // phase's entries, moved on when a woken component goes in before them.
    bool m_InUpdatePhase = false;
    size_t m_UpdateAt = 0;
    size_t m_UpdateEnd = 0;
    std::vector<Ref<Component>> m_DeferredAwake;
    std::vector<Ref<GameObject>> m_DestroyQueue;
    std::vector<Ref<Component>> m_ComponentDestroyQueue;
    std::vector<std::vector<Component*>> m_Enabled; // by exact class id, for classes that track
    const std::vector<Component*> m_NoneEnabled;
    std::vector<Ref<Transform>> m_Moved; // watched Transforms moved since TakeMoved
    mutable uint64_t m_SceneSearches = 0;
    uint64_t m_Reparents = 0;
    uint64_t m_UpdatesRun = 0;
    int m_DeferDepth = 0;
    bool m_ShuttingDown = false;
    bool m_Playing = false;
};

// Shorthands for the current engine.
inline void Destroy(GameObject& object) { Engine::Get().Destroy(object); }
inline void Destroy(Component& component) { Engine::Get().Destroy(component); }

} // namespace engine
