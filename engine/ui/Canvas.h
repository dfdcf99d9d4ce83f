#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiDrawItem.h"
#include "engine/ui/UiRect.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

struct UiMesh;

class Camera;
class Graphic;
class RectTransform;
class Transform;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

// The root of an interface tree. An overlay canvas covers its layout area
// (the screen, less what the platform keeps out of the interface): its
// rect is that area in canvas units, scaled from a reference resolution
// (1080 x 1920 portrait) by matching the width, the height or a blend of
// the two (0 = width, 1 = height; the blend is geometric, so 0.5 keeps a
// balance between a tall and a wide screen). A world canvas is a rect placed
// in the scene by its Transform (give it a small scale: canvas units are
// world units times that scale). Canvases draw by SortOrder, lowest first;
// overlays draw over world canvases; ties go by creation order.
class Canvas final : public Component {
public:
    static constexpr bool TracksEnabled = true; // Engine::EnabledOf, for the frame's lookups
    RenderMode GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(RenderMode mode);
    glm::vec2 ReferenceResolution() const { return m_ReferenceResolution; }
    void SetReferenceResolution(glm::vec2 resolution);
    float MatchWidthOrHeight() const { return m_Match; }
    void SetMatchWidthOrHeight(float match);
    int SortOrder() const { return m_SortOrder; }
    void SetSortOrder(int order) { m_SortOrder = order; }

    // Pixels of the screen the overlay covers: the platform's, else the main
    // camera's, else the reference resolution.
    glm::vec2 ScreenSize() const;
    // The part of the screen an overlay is laid out in (pixels from the
    // bottom-left): the platform's interface area (the screen less its
    // safe-area insets, at most as wide as the platform allows), else the
    // whole screen. The root rect is this area; scaling matches it.
    struct Area {
        glm::vec2 Min{0.0f};
        glm::vec2 Size{1.0f};
    };
    Area LayoutArea() const;
    // Screen pixels per canvas unit (1 for a world canvas).
    float ScaleFactor() const;
    bool IsOverlay() const { return m_RenderMode == RenderMode::ScreenSpaceOverlay; }
    // A canvas inside another canvas's tree is part of that one.
    bool IsRootCanvas() const;

    // The root rect in its own space, and the matrix that takes it to the
    // screen (overlay) or the world.
    UiRect RootRect() const;
    glm::mat4 CanvasToOutput() const;

    // The camera a world canvas is seen through (the main one); null for overlays.
    const Camera* EventCamera() const;

    // The furthest canvas up from `t` (including its own); null when none.
    static Canvas* RootOf(const Transform& t);
    // Active, enabled root canvases in drawing order, back to front.
    static std::vector<Canvas*> RootCanvasesInDrawOrder();
    // The same into `out` (emptied first), for a caller asking every frame.
    static void RootCanvasesInDrawOrder(std::vector<Canvas*>& out);

    // Every graphic of this tree that draws, in order, as draw items.
    void CollectDrawItems(std::vector<UiDrawItem>& out) const;
    // The same for a caller that collects every frame: the items go to
    // out[count...], `count` moving past them, and the items already there
    // past `count` are filled again with their buffers kept; `scratch` is
    // where each graphic's mesh is made. Once grown, nothing is allocated.
    void CollectDrawItems(std::vector<UiDrawItem>& out, size_t& count, UiMesh& scratch) const;
    // All canvases' draw items, back to front.
    static std::vector<UiDrawItem> BuildDrawList();

    // Raycast targets of this tree under the screen point, topmost first,
    // honouring inactive objects, canvas groups that let touches through and
    // masks.
    void RaycastTargets(glm::vec2 screenPoint, std::vector<Graphic*>& out) const;

    // What a walk over the tree sees at each graphic.
    struct Visit {
        Graphic& Target;
        UiRect Rect;
        glm::mat4 RectToOutput;
        float Alpha;            // product of the canvas groups above
        bool BlocksRaycasts;    // no group above lets touches through
        const std::vector<std::array<glm::vec3, 4>>& Masks; // corners of the masks above
    };
    // Depth first in drawing order, skipping inactive objects and disabled graphics.
    void Walk(const std::function<void(const Visit&)>& visitor) const;

    // Whole-tree layouts this canvas ran (on its first frame, when shown
    // again, and whenever its rect changed: screen size, reference
    // resolution, matching).
    uint64_t FullLayouts() const { return m_FullLayouts; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class LayoutSystem;

    // The layout phase's part for a root canvas: the whole tree, when its
    // rect is new.
    void LayOutIfResized();
    UiRect RootRectOf(const RectTransform* rt) const;

    RenderMode m_RenderMode = RenderMode::ScreenSpaceOverlay;
    glm::vec2 m_ReferenceResolution{1080.0f, 1920.0f};
    float m_Match = 0.0f;
    int m_SortOrder = 0;
    // The root rect the tree was last laid out in; none before the first layout.
    bool m_LaidOut = false;
    UiRect m_LaidOutRect;
    // What an overlay's root rect was last worked out from (none for a world canvas).
    struct RectInputs {
        bool Overlay = false;
        glm::vec2 Area{0.0f};
        glm::vec2 Pivot{0.0f};
        glm::vec2 Reference{0.0f};
        float Match = 0.0f;
        friend bool operator==(const RectInputs&, const RectInputs&) = default;
    };
    RectInputs m_LaidOutInputs;
    uint64_t m_FullLayouts = 0;
    Ref<RectTransform> m_Rect; // its own, looked up once
};

} // namespace engine
