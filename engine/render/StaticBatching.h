#pragma once

#include "engine/core/GameObject.h"

#include <vector>

namespace engine {

// Merges static scenery into one mesh per material so a level's hundreds of
// pieces cost a handful of draws. The sources keep their objects and
// transforms (game code still finds and moves them logically) but their
// renderers are marked Batched and no longer drawn on their own; moving a
// source afterwards does not move its batched copy.
class StaticBatching {
public:
    // Every active, enabled MeshRenderer with a mesh on `objects` and their
    // active children joins a combined mesh under `root` (one new child per
    // material and shadow setting, vertices in root-local space). Renderers
    // already batched, and batches themselves, are left alone, so a second
    // call adds batches for the new pieces only. Returns the batches made.
    static int Combine(const std::vector<GameObject*>& objects, GameObject& root);

    // Combined batches under `root`, active or not.
    static int BatchCount(const GameObject& root);
};

} // namespace engine
