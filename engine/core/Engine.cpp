/*
 * Creates, wakes, updates and removes objects, largely through queues, so that callbacks can
 * create and destroy things while a list is being walked. A component held back by a deferred
 * scope gets Awake as the scope ends; the start queue then leads to Start and to an entry in the
 * update list. Destroy only marks and queues, and FlushDestroyed frees the memory late in Step.
 * Two rules tie this together: an object's m_Slot is its index in m_Objects, and m_Updating stays
 * sorted by Order, with null targets as gaps until they are compacted.
 */
#include "engine/core/Engine.h"

#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/LayoutSystem.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

namespace engine {

namespace {
Engine* g_Current = nullptr;
}

Engine& Engine::Get() {
    assert(g_Current && "no engine is running");
    return *g_Current;
}

bool Engine::HasCurrent() { return g_Current != nullptr; }

Engine::Engine(uint64_t randomSeed)
    : m_Random(randomSeed), m_Routines(m_Time), m_Tweens(std::make_unique<TweenSystem>(m_Time)),
      m_Layout(std::make_unique<LayoutSystem>(*this)),
      m_Input(std::make_unique<Input>()), m_Scenes(*this) {
    if (g_Current) {
        Log::Error("a second engine was created while one is running");
        std::abort();
    }
    g_Current = this;
}

Engine::~Engine() {
    m_ShuttingDown = true;
    // Everything gets OnDisable/OnDestroy, roots first then their trees.
    for (size_t i = 0; i < m_Objects.size(); ++i) {
        GameObject* object = m_Objects[i].get();
        if (object && !object->GetTransform().Parent()) DestroyNow(*object);
    }
    // Takes whatever the walk over the roots left. DestroyNow empties a slot without erasing it,
    // so the index stays good in both loops.
    for (size_t i = 0; i < m_Objects.size(); ++i)
        if (m_Objects[i]) DestroyNow(*m_Objects[i]);
    m_Objects.clear();
    m_Tweens->Clear();
    m_Routines.Clear();
    // Cleared only after the objects are gone, so OnDisable and OnDestroy can still call
    // Engine::Get during teardown.
    g_Current = nullptr;
}

Platform& Engine::GetPlatform() {
    assert(m_Platform && "the backend gives the engine its platform");
    return *m_Platform;
}

GameObject& Engine::CreateObject(std::string name, Transform* parent) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& ref = *object;
    const SceneId building = m_Scenes.Building();
    ref.m_Scene = building >= 0 ? building : m_Scenes.ActiveScene();
    // Taken before the push, so it is the index the object is about to get. The reference outlives
    // growth of the list, which holds pointers.
    ref.m_Slot = m_Objects.size();
    m_Objects.push_back(std::move(object));
    ++m_LiveObjects;
    if (parent) ref.GetTransform().SetParent(parent, false);
    return ref;
}

GameObject& Engine::Instantiate(const Template& prefab, const glm::vec3& position, const glm::quat& rotation,
                                Transform* parent) {
    // Opened before the root exists, so components added by Build wake only once the placement and
    // the active state below are set. The position and rotation come after Build and replace what
    // it gave the root.
    BeginDeferredLifecycle();
    GameObject& root = CreateObject(prefab.Name, parent);
    if (prefab.Build) prefab.Build(root);
    root.GetTransform().SetPosition(position);
    root.GetTransform().SetRotation(rotation);
    if (!prefab.Active) root.SetActive(false);
    EndDeferredLifecycle();
    return root;
}

// Leaves the root where Build and its parent put it; otherwise the same steps as above.
GameObject& Engine::Instantiate(const Template& prefab, Transform* parent) {
    BeginDeferredLifecycle();
    GameObject& root = CreateObject(prefab.Name, parent);
    if (prefab.Build) prefab.Build(root);
    if (!prefab.Active) root.SetActive(false);
    EndDeferredLifecycle();
    return root;
}

void Engine::BeginDeferredLifecycle() { ++m_DeferDepth; }

void Engine::EndDeferredLifecycle() {
    assert(m_DeferDepth > 0);
    // Only the outermost scope wakes anything: an Instantiate inside another's Build takes the
    // depth from 2 to 1 and returns, and the outer call's 1 to 0 wakes both trees.
    if (--m_DeferDepth > 0) return;
    // Wake in creation order; Awake may create more (which wake at once).
    auto pending = std::move(m_DeferredAwake);
    // The batch was moved out first, so a scope opened by an Awake collects into an empty list,
    // not the one being walked.
    m_DeferredAwake.clear();
    for (auto& ref : pending)
        if (Component* c = ref.Get()) c->m_Deferred = false;
    for (auto& ref : pending) {
        // Looked up again for each component, since an earlier Awake in the batch may have
        // destroyed it.
        Component* c = ref.Get();
        if (!c || c->m_Destroying) continue;
        if (c->GetGameObject().ActiveInHierarchy()) c->GetGameObject().Activate(*c);
    }
}

void Engine::QueueStart(Component& component) {
    // A started component comes back this way too, into the update list it
    // left while its object was inactive.
    if (component.m_StartQueued ||
        (component.m_Started && (component.m_InUpdateList || !component.m_WantsUpdate || component.m_Resting)))
        return;
    // Keeps a component from being queued twice; RunStartsAndUpdates clears it as it takes the
    // entry.
    component.m_StartQueued = true;
    m_StartQueue.emplace_back(&component);
}

// Binary search that relies on the entries being sorted; gaps keep their Order and so don't
// disturb it. With orders 3, 5, 9, looking for 5 gives 1, 6 gives 2, and 10 gives 3, the size.
size_t Engine::UpdateIndex(uint64_t order) const {
    auto at = std::lower_bound(m_Updating.begin(), m_Updating.end(), order,
                               [](const UpdateEntry& e, uint64_t o) { return e.Order < o; });
    return static_cast<size_t>(at - m_Updating.begin());
}

// The component keeps its m_UpdateOrder, by which Woken finds its old place.
void Engine::Rested(Component& c) {
    if (!c.m_InUpdateList) return;
    const size_t index = UpdateIndex(c.m_UpdateOrder);
    assert(index < m_Updating.size() && m_Updating[index].Target == &c);
    LeaveUpdates(index);
}

void Engine::Woken(Component& c) {
    // Not started yet, or switched off: the start queue brings it in as it
    // starts or is enabled again.
    if (c.m_InUpdateList || !c.m_WantsUpdate || c.m_Destroying || !c.m_Started || !c.m_EnabledCalled) return;
    c.m_InUpdateList = true;
    // No place to go back to, as for a component that was already resting when it started.
    // Appended during the update phase, it lies past m_UpdateEnd and waits for the next frame.
    if (c.m_UpdateOrder == 0) {
        c.m_UpdateOrder = m_NextUpdateOrder++;
        m_Updating.push_back({c.m_UpdateOrder, &c});
        return;
    }
    const size_t index = UpdateIndex(c.m_UpdateOrder);
    if (index < m_Updating.size() && m_Updating[index].Order == c.m_UpdateOrder) {
        m_Updating[index].Target = &c; // its old entry is still there
        return;
    }
    m_Updating.insert(m_Updating.begin() + static_cast<std::ptrdiff_t>(index), {c.m_UpdateOrder, &c});
    if (!m_InUpdatePhase) return;
    // Ahead of the one being updated, it waits for the next frame; behind
    // it, it is updated in this one, as it would have been had it stayed.
    if (index <= m_UpdateAt) ++m_UpdateAt;
    // With m_UpdateAt 4 and m_UpdateEnd 10, an insert at 2 moves them to 5 and 11, so the current
    // entry isn't run twice. An insert at 7 moves only the end, to 11, and the loop still reaches
    // it.
    if (index <= m_UpdateEnd) ++m_UpdateEnd;
}

// Empties the entry instead of erasing it, because the update loop and its bounds work by index.
// The entry must still have a target.
void Engine::LeaveUpdates(size_t index) {
    UpdateEntry& entry = m_Updating[index];
    entry.Target->m_InUpdateList = false;
    entry.Target = nullptr;
    m_UpdateGaps = true;
}

// A Transform destroyed after it moved stays in the list as a Ref that gives null, so the caller
// must test each one.
void Engine::TakeMoved(std::vector<Ref<Transform>>& spare) {
    spare.clear();
    m_Moved.swap(spare);
    for (const Ref<Transform>& moved : spare)
        if (Transform* t = moved.Get()) t->m_Placed->Queued = false;
}

void Engine::Listed(Component& component) {
    const ComponentType::Id type = component.m_TypeId;
    if (type >= m_Enabled.size()) m_Enabled.resize(type + 1);
    std::vector<Component*>& list = m_Enabled[type];
    // Object slots keep creation order (compaction is stable), so the list
    // stays sorted by them; the usual case appends.
    const size_t slot = component.GetGameObject().m_Slot;
    auto at = std::upper_bound(list.begin(), list.end(), slot,
                               [](size_t s, const Component* c) { return s < c->GetGameObject().m_Slot; });
    // Placed after equal slots, so two components of one class on the same object stand in the
    // order they were enabled: with slots 2, 5, 9, another 5 goes before the 9.
    list.insert(at, &component);
}

// Erases in place to keep the slot order. Listed must have run for this class before, since that
// is what makes its table entry.
void Engine::Unlisted(Component& component) {
    std::vector<Component*>& list = m_Enabled[component.m_TypeId];
    auto it = std::find(list.begin(), list.end(), &component);
    if (it != list.end()) list.erase(it);
}

// Marks the whole tree at once, though removal comes later, so searches skip it from now on and a
// later Destroy of a child returns early.
void Engine::MarkDestroying(GameObject& object) {
    object.m_Destroying = true;
    for (auto& c : object.m_Components) c->m_Destroying = true;
    for (Transform* child : object.GetTransform().Children()) MarkDestroying(child->GetGameObject());
}

void Engine::Destroy(GameObject& object) {
    if (object.m_Destroying) return;
    MarkDestroying(object);
    m_DestroyQueue.emplace_back(&object);
}

void Engine::Destroy(Component& component) {
    if (component.m_Destroying) return;
    if (&component == &component.GetGameObject().GetTransform()) {
        Log::Error("a Transform cannot be destroyed on its own; destroy its GameObject");
        return;
    }
    component.m_Destroying = true;
    m_ComponentDestroyQueue.emplace_back(&component);
}

GameObject* Engine::Find(std::string_view name) const {
    ++m_SceneSearches;
    for (const auto& object : m_Objects)
        if (object && !object->IsDestroying() && object->ActiveInHierarchy() && object->Name() == name) return object.get();
    return nullptr;
}

// UnloadScene looks at the scene of roots only and a child goes with its root, so changing a
// child's scene would not keep it.
void Engine::KeepAcrossScenes(GameObject& object) {
    if (object.GetTransform().Parent()) {
        Log::Warning("KeepAcrossScenes only works for root objects: ", object.Name());
        return;
    }
    object.m_Scene = m_Scenes.FirstScene();
}

// The update entry goes first, so no raw pointer to the component remains there. OnDisable runs
// only to match an OnEnable, and OnDestroy only after an Awake. The caller frees the memory.
void Engine::DestroyComponentNow(Component& c) {
    Rested(c);
    c.StopAllRoutines();
    if (c.m_EnabledCalled) c.CallOnDisable();
    if (c.m_Awoken) c.OnDestroy();
}

void Engine::DestroyNow(GameObject& object) {
    // Children first, so a parent's OnDestroy sees its children gone.
    while (object.GetTransform().ChildCount() > 0) {
        GameObject& child = object.GetTransform().Child(object.GetTransform().ChildCount() - 1).GetGameObject();
        DestroyNow(child);
    }
    // Set here too, since the engine's destructor gets here without MarkDestroying.
    object.m_Destroying = true;
    for (size_t i = object.m_Components.size(); i-- > 0;) {
        object.m_Components[i]->m_Destroying = true;
        DestroyComponentNow(*object.m_Components[i]);
    }
    if (Transform* parent = object.GetTransform().Parent()) parent->DetachChild(object.GetTransform());
    object.GetTransform().m_Placed->Parent = nullptr;
    assert(m_Objects[object.m_Slot].get() == &object);
    // Frees the object, so the reference is dead from here on. The null slot keeps the other
    // objects' m_Slot right until FlushDestroyed compacts the list.
    m_Objects[object.m_Slot].reset();
    --m_LiveObjects;
    m_ObjectsDirty = true;
}

void Engine::RunStartsAndUpdates() {
    // Moved out, so what a Start queues gets its own Start in the next frame.
    auto starting = std::move(m_StartQueue);
    m_StartQueue.clear();
    for (auto& ref : starting) {
        Component* c = ref.Get();
        if (!c) continue;
        c->m_StartQueued = false;
        if (c->m_Destroying || !c->IsActiveAndEnabled()) continue; // requeued when enabled again
        if (!c->m_Started) {
            // Set before the call, so Start runs once even if it gets the component queued again.
            c->m_Started = true;
            c->Start();
        }
        // Tested after Start, which may have put the component to rest. One coming back through
        // the queue gets a new order, and so a place at the end.
        if (!c->m_InUpdateList && c->m_WantsUpdate && !c->m_Resting) {
            c->m_InUpdateList = true;
            c->m_UpdateOrder = m_NextUpdateOrder++;
            m_Updating.push_back({c->m_UpdateOrder, c});
        }
    }

    // Components whose object went inactive leave the list (they come back
    // through QueueStart when enabled again), so hidden screens cost nothing.
    m_InUpdatePhase = true;
    // Fixed before the loop, so entries appended by an Update wait for the next frame.
    m_UpdateEnd = m_Updating.size();
    for (m_UpdateAt = 0; m_UpdateAt < m_UpdateEnd; ++m_UpdateAt) {
        Component* c = m_Updating[m_UpdateAt].Target;
        if (!c || c->m_Destroying) continue;
        if (!c->m_Enabled || !c->m_GameObject->ActiveInHierarchy()) {
            LeaveUpdates(m_UpdateAt);
            continue;
        }
        ++m_UpdatesRun;
        // The base Update clears m_WantsUpdate, so a class without its own is called once and then
        // leaves. The pointer stays good after the call, because Destroy defers the freeing.
        c->Update();
        // The list may have grown under it (a component woken): m_UpdateAt
        // follows its entry. One that rested in its Update has left already.
        if (!c->m_WantsUpdate && m_Updating[m_UpdateAt].Target == c) LeaveUpdates(m_UpdateAt);
    }
    m_InUpdatePhase = false;
    if (m_UpdateGaps) {
        std::erase_if(m_Updating, [](const UpdateEntry& e) { return e.Target == nullptr; });
        m_UpdateGaps = false;
    }
}

void Engine::FlushDestroyed() {
    // Components go before objects, and by index because OnDisable or OnDestroy may queue more. A
    // component queued by the object loop below waits for the next flush.
    for (size_t i = 0; i < m_ComponentDestroyQueue.size(); ++i) {
        Component* c = m_ComponentDestroyQueue[i].Get();
        if (!c) continue;
        DestroyComponentNow(*c);
        auto& list = c->GetGameObject().m_Components;
        std::erase_if(list, [c](const std::unique_ptr<Component>& owned) { return owned.get() == c; });
    }
    m_ComponentDestroyQueue.clear();
    for (size_t i = 0; i < m_DestroyQueue.size(); ++i) // OnDestroy may destroy more
        if (GameObject* object = m_DestroyQueue[i].Get()) DestroyNow(*object);
    m_DestroyQueue.clear();
    if (m_ObjectsDirty) {
        // Stable compaction from the first gap on: objects before it keep
        // their slots, so a big scene pays only for what moved.
        size_t write = 0;
        while (write < m_Objects.size() && m_Objects[write]) ++write;
        // For A, null, B, null, C, writing starts at 1: B moves to 1 and C to 2, each m_Slot
        // follows, and the list is cut to 3.
        for (size_t read = write; read < m_Objects.size(); ++read) {
            if (!m_Objects[read]) continue;
            m_Objects[write] = std::move(m_Objects[read]);
            m_Objects[write]->m_Slot = write;
            ++write;
        }
        m_Objects.resize(write);
        m_ObjectsDirty = false;
    }
}

// Only queues the roots, whose children go with them, so m_Objects doesn't change under this loop.
void Engine::UnloadScene(SceneId scene) {
    for (const auto& object : m_Objects)
        if (object && !object->GetTransform().Parent() && object->m_Scene == scene) Destroy(*object);
}

// The clock advances first, as routines and tweens read it. Layout runs after the flush and so
// doesn't meet objects removed in this frame, and input ends its frame after the FrameEnded
// listeners have run.
void Engine::Step(double realSeconds) {
    m_Playing = true;
    m_Time.Advance(realSeconds);
    m_Scenes.Update(m_Time.FrameCount());
    RunStartsAndUpdates();
    m_Routines.Update();
    m_Tweens->Update();
    FlushDestroyed();
    m_Layout->Run();
    m_FrameEnded.Raise();
    m_Input->EndFrame();
}

// Walks by index because a handler may add objects or components. The test is for Awake, not
// m_Enabled, so disabled components are told as well.
void Engine::SendApplicationPause(bool paused) {
    for (size_t i = 0; i < m_Objects.size(); ++i) {
        GameObject* object = m_Objects[i].get();
        if (!object || object->IsDestroying() || !object->ActiveInHierarchy()) continue;
        for (size_t k = 0; k < object->m_Components.size(); ++k) {
            Component& c = *object->m_Components[k];
            if (c.m_Awoken && !c.m_Destroying) c.OnApplicationPause(paused);
        }
    }
}

// Same walk as for pause; what a handler destroys is only marked, and is skipped from then on.
void Engine::SendApplicationQuit() {
    for (size_t i = 0; i < m_Objects.size(); ++i) {
        GameObject* object = m_Objects[i].get();
        if (!object || object->IsDestroying() || !object->ActiveInHierarchy()) continue;
        for (size_t k = 0; k < object->m_Components.size(); ++k) {
            Component& c = *object->m_Components[k];
            if (c.m_Awoken && !c.m_Destroying) c.OnApplicationQuit();
        }
    }
}

} // namespace engine
