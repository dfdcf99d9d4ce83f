/*
 * Resets a frame's draw list to its defaults and counts the draws it holds. The list is reused, so
 * a field left out of Clear would carry last frame's value into the next one.
 */
#include "engine/render/gl/DrawList.h"

namespace engine {

void DrawList::Clear() {
    HasCamera = false;
    ClearColor = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    Seconds = 0.0f;
    Camera = View{};
    Light = Sun{};
    Sky = Environment{};
    ShadowRegion = Aabb::Empty();
    // clear() keeps the capacity: a steady scene allocates nothing per frame.
    Instances.clear();
    Opaque.clear();
    Transparent.clear();
    ShadowCasters.clear();
    EffectVertices.clear();
    EffectIndices.clear();
    Effects.clear();
    InterfaceVertices.clear();
    InterfaceIndices.clear();
    Interface.clear();
}

int DrawList::DrawCalls() const {
    // The sky is one draw and needs a camera; interface batches can exist without one.
    const int sky = HasCamera ? 1 : 0;
    return sky + ShadowCasterBatches() + static_cast<int>(Opaque.size() + Transparent.size() + Effects.size() +
                                                          Interface.size());
}

} // namespace engine
