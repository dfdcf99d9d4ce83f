/*
 * Carries a component through enabling, resting and its routines, reaching the engine through its
 * game object. m_Enabled holds what was asked for, m_EnabledCalled whether OnEnable has run
 * without its OnDisable yet; SetEnabled checks both to keep the callbacks paired. Routines run in
 * the engine's scheduler, and the handles kept here limit stopping to this component's own.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <algorithm>

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const { return m_GameObject->GetTransform(); }

// A class without its own Update lands here and clears the flag at its first call.
void Component::Update() { m_WantsUpdate = false; }

bool Component::IsActiveAndEnabled() const {
    return m_Enabled && m_GameObject && m_GameObject->ActiveInHierarchy() && !m_Destroying;
}

void Component::SetEnabled(bool enabled) {
    if (enabled == m_Enabled) return;
    m_Enabled = enabled;
    // Until the component is awake under an active object, only the flag changes and no callback
    // runs.
    if (!m_GameObject || m_Deferred || m_Destroying || !m_GameObject->ActiveInHierarchy() || !m_Awoken) return;
    if (enabled && !m_EnabledCalled) {
        CallOnEnable();
        m_GameObject->GetEngine().QueueStart(*this);
    } else if (!enabled && m_EnabledCalled) {
        CallOnDisable();
    }
}

void Component::CallOnEnable() {
    // Set before OnEnable, so an OnEnable that switches the component off again still gets its
    // OnDisable.
    m_EnabledCalled = true;
    if (m_Listed) m_GameObject->GetEngine().Listed(*this);
    OnEnable();
}

void Component::SetUpdating(bool updating) {
    if (m_Resting == !updating) return;
    m_Resting = !updating;
    if (!m_GameObject) return;
    if (updating) m_GameObject->GetEngine().Woken(*this);
    else m_GameObject->GetEngine().Rested(*this);
}

void Component::CallOnDisable() {
    m_EnabledCalled = false;
    // A resting component loses its place as an updating one does when
    // switched off: it comes back at the end of the list.
    if (m_Resting) m_UpdateOrder = 0;
    if (m_Listed) m_GameObject->GetEngine().Unlisted(*this);
    OnDisable();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    std::erase_if(m_Routines, [](RoutineHandle h) { return !h.IsRunning(); });
    RoutineHandle handle = m_GameObject->GetEngine().Routines().Start(std::move(routine), Id());
    if (handle.IsRunning()) m_Routines.push_back(handle);
    return handle;
}

void Component::StopRoutine(RoutineHandle handle) {
    if (!m_GameObject) return;
    auto it = std::find(m_Routines.begin(), m_Routines.end(), handle);
    if (it == m_Routines.end()) return; // not ours
    m_Routines.erase(it);
    m_GameObject->GetEngine().Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (!m_GameObject) return;
    // Moved out first, so a change to m_Routines while stopping cannot upset the loop.
    auto routines = std::move(m_Routines);
    m_Routines.clear();
    auto& scheduler = m_GameObject->GetEngine().Routines();
    for (RoutineHandle handle : routines) scheduler.Stop(handle);
}

} // namespace engine
