#include "engine/render/gl/DrawList.h"

namespace engine {

void DrawList::Clear() {
    HasCamera = false;
    ClearColor = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    Camera = View{};
    Light = Sun{};
    Sky = Environment{};
    ShadowRegion = Aabb::Empty();
    // clear() keeps the capacity: a steady scene allocates nothing per frame.
    Instances.clear();
    Opaque.clear();
    Transparent.clear();
    EffectVertices.clear();
    EffectIndices.clear();
    Effects.clear();
    InterfaceVertices.clear();
    InterfaceIndices.clear();
    Interface.clear();
}

int DrawList::ShadowCasterBatches() const {
    if (!Light.Present || !Light.Shadows) return 0;
    int count = 0;
    for (const MeshBatch& batch : Opaque)
        if (batch.CastShadows) ++count;
    return count;
}

int DrawList::DrawCalls() const {
    const int sky = HasCamera ? 1 : 0;
    return sky + ShadowCasterBatches() + static_cast<int>(Opaque.size() + Transparent.size() + Effects.size() +
                                                          Interface.size());
}

} // namespace engine
