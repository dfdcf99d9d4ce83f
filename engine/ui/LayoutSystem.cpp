#include "engine/ui/LayoutSystem.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

bool LayoutSystem::Record::InStep() const {
    if (!Placed || Placed->Parent() != Parent) return false;
    if (AsRoot) return true;
    const glm::vec3& at = Placed->LocalPosition();
    return at.x == Position.x && at.y == Position.y;
}

size_t LayoutSystem::Add(RectTransform& rect) {
    m_Fresh.emplace_back(&rect);
    m_Records.push_back(Record{&rect});
    return m_Records.size() - 1;
}

void LayoutSystem::Remove(size_t index) {
    m_Records[index] = m_Records.back();
    m_Records[index].Rect->m_RegistryIndex = index;
    m_Records.pop_back();
}

void LayoutSystem::Placed(size_t index, const Record& record, bool counts) {
    m_Records[index] = record;
    if (counts) ++m_Placements;
}

void LayoutSystem::Run() {
    // Laying out only writes Transforms: it enables nothing, so the list holds still.
    for (Component* listed : m_Engine.EnabledOf<Canvas>())
        if (auto* canvas = static_cast<Canvas*>(listed); canvas->IsActiveAndEnabled()) canvas->LayOutIfResized();
    // A rect is made before it has an object: from here on (asleep or not)
    // its Transform reports its moves, and it is looked at once now.
    for (const Ref<RectTransform>& fresh : m_Fresh)
        if (RectTransform* rt = fresh.Get()) rt->GetTransform().SetWatched(true);
    m_Fresh.clear();
    // What layout writes now comes back on the next list, found in step there.
    m_Engine.TakeMoved(m_Checking);
    for (const Ref<Transform>& moved : m_Checking) {
        Transform* t = moved.Get();
        if (!t || t->GetGameObject().IsDestroying()) continue;
        RectTransform* rt = t->GetGameObject().GetComponent<RectTransform>();
        if (!rt || m_Records[rt->m_RegistryIndex].InStep()) continue;
        // A rect under a hidden canvas waits: the canvas lays out its whole
        // tree when it is shown again.
        const Canvas* root = Canvas::RootOf(*t);
        if (root && root->IsActiveAndEnabled()) rt->ApplyLayout();
    }
}

} // namespace engine
