#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"

#include <glm/glm.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace engine {

class Canvas;
class GameObject;
class LayoutSystem;
class Transform;

// The placement of an interface object inside its parent's rectangle,
// attached beside its Transform (which still parents the tree and gives the
// object its local rotation and scale; the game tweens button scale there).
//
// Anchors are fractions of the parent rect; where they are apart the rect
// stretches with the parent. The pivot (a fraction of this rect) sits at
// AnchoredPosition from the anchor point, the point the pivot marks between
// the two anchors. The rect's size is the anchors' span plus SizeDelta. All
// in canvas units, y up. The RectTransform owns the Transform's local x and
// y (it writes them when it changes and every frame the canvas lays out);
// the local z is left alone, so a world canvas may lift an element.
//
// Setters lay out at once what they change. What changes behind their back
// (a new parent, a Transform moved by hand, a rect that was never placed)
// puts the rect on its engine's dirty list, caught up in the frame's layout
// phase (LayoutSystem), so a still interface costs no layout.
class RectTransform final : public Component {
public:
    RectTransform();
    ~RectTransform() override;
    RectTransform(const RectTransform&) = delete;
    RectTransform& operator=(const RectTransform&) = delete;

    // The object's RectTransform, added if it has none.
    static RectTransform& Of(GameObject& object);

    glm::vec2 AnchorMin() const { return m_AnchorMin; }
    glm::vec2 AnchorMax() const { return m_AnchorMax; }
    glm::vec2 Pivot() const { return m_Pivot; }
    glm::vec2 AnchoredPosition() const { return m_AnchoredPosition; }
    glm::vec2 SizeDelta() const { return m_SizeDelta; }
    void SetAnchorMin(glm::vec2 anchor);
    void SetAnchorMax(glm::vec2 anchor);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 pivot);
    void SetAnchoredPosition(glm::vec2 position);
    void SetSizeDelta(glm::vec2 sizeDelta);
    // Anchors at one point and a fixed size: the usual button or icon.
    void Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
    // Fills the parent, inset by `insets` (left, bottom, right, top).
    void Stretch(glm::vec4 insets = glm::vec4(0.0f));
    // Fills the parent and reaches CoverOverhang past it on every side: a
    // backdrop that covers the whole screen when its canvas is only a column
    // of a wide window, or leaves a notch's strip to the screen.
    static constexpr float CoverOverhang = 4000.0f;
    void Cover() { Stretch(glm::vec4(-CoverOverhang)); }

    // This rect in its own space: the pivot is the origin.
    UiRect Rect() const;
    // Corners in order bottom-left, top-left, top-right, bottom-right: screen
    // pixels (z = 0) on an overlay canvas, world positions on a world canvas.
    std::array<glm::vec3, 4> WorldCorners() const;
    // From this rect's own space to screen pixels (overlay) or the world.
    glm::mat4 RectToWorld() const;
    // The point of this rect's plane under a screen pixel, in its own space;
    // none when the plane is seen edge-on or the rect has no area.
    std::optional<glm::vec2> ScreenPointToLocal(glm::vec2 screenPoint) const;

    // The root canvas above (or on) this object; null outside any canvas.
    Canvas* GetCanvas() const;

    // Where this rect lands inside a parent rect: its rect (own space) and its
    // local matrix (own space to the parent's), from anchors, pivot, position,
    // size and the Transform's local rotation, scale and z.
    struct Placement {
        UiRect Rect;
        glm::mat4 Local{1.0f};
        glm::vec2 PivotPosition{0.0f}; // in the parent's space
    };
    Placement PlaceIn(const UiRect& parentRect) const;
    // Its rect alone (PlaceIn's Rect), without the matrix.
    UiRect RectIn(const UiRect& parentRect) const;

    // Writes the Transform's local x, y of this object and everything under it.
    void ApplyLayout();

    // Rects placed (Transforms written by layout) by the current engine so
    // far: tests check that a still interface is not laid out again.
    static uint64_t Placements();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static void ApplyChildren(Transform& parent, const UiRect& rect);
    static void ForgetPlacementsBelow(const Transform& parent);
    void ApplyIn(const UiRect& parentRect);
    void ApplyOwnPosition();
    void Placed(glm::vec2 position);
    void PlacedAsRoot();
    bool IsLayoutRoot() const;
    glm::vec2 PivotPositionIn(const UiRect& parentRect) const;

    glm::vec2 m_AnchorMin{0.5f};
    glm::vec2 m_AnchorMax{0.5f};
    glm::vec2 m_Pivot{0.5f};
    glm::vec2 m_AnchoredPosition{0.0f};
    glm::vec2 m_SizeDelta{100.0f, 100.0f};

    friend class LayoutSystem;

    // Its engine's layout, and where its record of its last placement sits there.
    LayoutSystem* m_Layout;
    size_t m_RegistryIndex = 0;
};

} // namespace engine
