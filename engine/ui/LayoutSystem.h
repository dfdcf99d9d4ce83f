#pragma once

#include "engine/core/Ref.h"
#include "engine/platform/Platform.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

class Engine;
class RectTransform;
class Transform;

// The frame's layout phase and the state it keeps, one per engine. Rect
// setters lay out at once what they change; what changes behind their back
// (a Transform moved or reparented by hand, a rect never placed, a root
// canvas on a new screen rect) is put on a dirty list as it happens and
// caught up here, once a frame, so a still interface costs nothing.
class LayoutSystem {
public:
    explicit LayoutSystem(Engine& engine) : m_Engine(engine) {}
    LayoutSystem(const LayoutSystem&) = delete;
    LayoutSystem& operator=(const LayoutSystem&) = delete;

    // The phase: root canvases whose screen rect is new lay out their whole
    // tree; then every rect on the dirty list that no longer stands where its
    // last layout put it is laid out again (with what lies under it).
    void Run();

    // Rects placed (Transforms written by layout) in this engine so far:
    // tests and benchmarks check that a still interface is not laid out again.
    uint64_t Placements() const { return m_Placements; }

    // What a root canvas's rect, or whether it is a root at all, follows
    // from may have changed: a canvas switched on or off or set otherwise,
    // a layout root's rect set or removed. The next phase looks at every
    // canvas again; so it does after a new screen rect or any new parent.
    void CanvasesMayChange() { m_CanvasesMayChange = true; }

private:
    friend class RectTransform;

    // What a rect's last layout left.
    struct Record {
        RectTransform* Rect = nullptr;
        const Transform* Placed = nullptr; // its Transform, once laid out
        const Transform* Parent = nullptr;
        glm::vec2 Position{0.0f};
        bool AsRoot = false; // a root's Transform is its own (or covers the screen)

        // The Transform still shows what layout wrote: same parent, same x and y.
        bool InStep() const;
    };

    size_t Add(RectTransform& rect);
    void Remove(size_t index);
    Record& At(size_t index) { return m_Records[index]; }
    void Placed(size_t index, const Record& record, bool counts);

    Engine& m_Engine;
    std::vector<Record> m_Records;
    std::vector<Ref<RectTransform>> m_Fresh; // made since the last phase: their Transforms are watched there
    std::vector<Ref<Transform>> m_Checking;  // the dirty list being drained (kept for its capacity)
    uint64_t m_Placements = 0;
    // What the canvases were last looked at under.
    bool m_CanvasesMayChange = true;
    glm::ivec2 m_Screen{0};
    Platform::Area m_Area;
    uint64_t m_Reparents = 0;

    // Whether the canvases need looking at this frame.
    bool CanvasesChanged();
};

} // namespace engine
