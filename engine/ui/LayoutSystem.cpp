#include "engine/ui/LayoutSystem.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <utility>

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

bool LayoutSystem::CanvasesChanged() {
    bool changed = std::exchange(m_CanvasesMayChange, false);
    if (m_Engine.Reparents() != m_Reparents) {
        m_Reparents = m_Engine.Reparents();
        changed = true;
    }
    // Without a screen of the platform's, an overlay's rect follows the main
    // camera's: asked every frame.
    const glm::ivec2 screen = m_Engine.HasPlatform() ? m_Engine.GetPlatform().ScreenSize() : glm::ivec2(0);
    if (screen.x <= 0 || screen.y <= 0) return true;
    const Platform::Area area = m_Engine.GetPlatform().InterfaceArea();
    if (screen != m_Screen || !(area == m_Area)) {
        m_Screen = screen;
        m_Area = area;
        changed = true;
    }
    return changed;
}

void LayoutSystem::Run() {
    // Laying out only writes Transforms: it enables nothing, so the list holds still.
    if (CanvasesChanged())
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
