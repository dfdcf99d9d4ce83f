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
    struct Options {
        // Opaque materials that differ only in colour share one batch, their
        // colours carried by the vertices: scenery of twenty shades costs one
        // draw. Only for parts whose materials nobody recolours later.
        bool MergeColors = false;
    };

    // Every active, enabled MeshRenderer with a mesh on `objects` and their
    // active children joins a combined mesh under `root` (one new child per
    // material and shadow setting, vertices in root-local space). Renderers
    // already batched, and batches themselves, are left alone, so a second
    // call adds batches for the new pieces only. Parts that sway in the wind
    // (MeshRenderer::Sways) get batches of their own that lean in the vertex shader
    // (MaterialFlag::Wind). Returns the batches made.
    static int Combine(const std::vector<GameObject*>& objects, GameObject& root);
    static int Combine(const std::vector<GameObject*>& objects, GameObject& root, const Options& options);

    // Combined batches under `root`, active or not.
    static int BatchCount(const GameObject& root);
};

} // namespace engine
