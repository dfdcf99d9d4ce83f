/*
 * Builds a game object around its Transform and carries changes of the active flag to its
 * components and down the child tree. Attach hands a new component to Activate, or to the engine's
 * deferred list while deferral is on. SetActive goes through RefreshActiveInHierarchy, which calls
 * Activate or Deactivate only when the effective state flips.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::string name) : m_Engine(engine), m_Name(std::move(name)) {
    m_Components.reserve(4); // a Transform and a few behaviours is the usual object
    auto transform = std::make_unique<Transform>(engine.m_Placements);
    m_Transform = transform.get();
    // Set by hand because the Transform does not come through AddComponent, and before Attach,
    // which may run Awake at once.
    m_Transform->m_TypeId = ComponentType::Of<Transform>();
    Attach(std::move(transform));
}

GameObject::~GameObject() {
    // Components go in reverse order of attachment; the Transform last.
    while (!m_Components.empty()) m_Components.pop_back();
}

SceneId GameObject::Scene() const {
    const Transform* t = m_Transform;
    while (t->Parent()) t = t->Parent();
    return t->GetGameObject().m_Scene;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.m_GameObject = this;
    m_Components.push_back(std::move(component));
    if (m_Engine.m_DeferDepth > 0) {
        c.m_Deferred = true;
        m_Engine.m_DeferredAwake.emplace_back(&c);
        return;
    }
    if (m_ActiveInHierarchy) Activate(c);
}

// m_Awoken lets Awake run once per component, however often the object is switched on again.
void GameObject::Activate(Component& c) {
    if (c.m_Deferred || c.m_Destroying) return;
    if (!c.m_Awoken) {
        c.m_Awoken = true;
        c.Awake();
        if (!m_ActiveInHierarchy || c.m_Destroying) return; // Awake switched it off
    }
    if (c.m_Enabled && !c.m_EnabledCalled) {
        c.CallOnEnable();
        m_Engine.QueueStart(c);
    }
}

void GameObject::Deactivate(Component& c) {
    if (c.m_Deferred) return;
    c.StopAllRoutines();
    if (c.m_EnabledCalled) c.CallOnDisable();
}

void GameObject::SetActive(bool active) {
    if (active == m_ActiveSelf) return;
    m_ActiveSelf = active;
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = m_Transform->Parent();
    const bool now = m_ActiveSelf && (!parent || parent->GetGameObject().m_ActiveInHierarchy);
    // An unchanged result ends the walk here, since the children's state depends only on this
    // value and their own flags.
    if (now == m_ActiveInHierarchy) return;
    m_ActiveInHierarchy = now;
    if (now) {
        // Parents wake before their children. Index loops: hooks may add components or children.
        for (size_t i = 0; i < m_Components.size(); ++i) {
            Activate(*m_Components[i]);
            // A hook switched the object off. Activate checks the flag only after Awake, so going
            // on would still wake the remaining components.
            if (!m_ActiveInHierarchy) return;
        }
        for (size_t i = 0; i < m_Transform->ChildCount(); ++i) m_Transform->Child(i).GetGameObject().RefreshActiveInHierarchy();
    } else {
        // Children go down before their parent's components, the mirror of waking.
        for (size_t i = 0; i < m_Transform->ChildCount(); ++i) m_Transform->Child(i).GetGameObject().RefreshActiveInHierarchy();
        for (size_t i = 0; i < m_Components.size(); ++i) Deactivate(*m_Components[i]);
    }
}

} // namespace engine
