/*
 * Sizes canvases to the screen, walks their object trees and turns them into draw items and
 * pointer hits. RootRect gives a canvas its rectangle and CanvasToOutput maps that to the screen
 * for overlays or to the world for the rest. TreeWalk carries rectangle, matrix, alpha and masks
 * down from there and hands the active graphics to a visitor. Drawing and hit testing are both
 * such visitors, so they agree on geometry and order. LayOutIfResized applies the layout again
 * when the root rectangle changed or the canvas was enabled anew.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/ScreenRect.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

using Corners = std::array<glm::vec3, 4>;

// The corners go round the rectangle, so neighbours in the array share an edge. `flat` drops the
// depth a tilted element would otherwise bring into an overlay.
Corners CornersOf(const UiRect& rect, const glm::mat4& toOutput, bool flat) {
    const glm::vec2 lo = rect.Min;
    const glm::vec2 hi = rect.Max();
    const glm::vec2 local[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
    Corners out;
    for (size_t i = 0; i < 4; ++i) {
        out[i] = glm::vec3(toOutput * glm::vec4(local[i], 0.0f, 1.0f));
        if (flat) out[i].z = 0.0f;
    }
    return out;
}

// Scale applies first, then rotation, then translation.
glm::mat4 LocalMatrix(const Transform& t) {
    return glm::translate(glm::mat4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
           glm::scale(glm::mat4(1.0f), t.LocalScale());
}

// Depth first, parent before children and siblings in order, which is also the drawing order. It
// keeps references to the canvas and the visitor, so it must not outlive the call that made it.
class TreeWalk {
public:
    TreeWalk(const Canvas& canvas, const std::function<void(const Canvas::Visit&)>& visitor)
        : m_Canvas(canvas), m_Visitor(visitor) {}

    void Run() {
        const Transform& root = m_Canvas.GetTransform();
        // The root's matrix comes from CanvasToOutput, which already includes its transform for a
        // world canvas and leaves it out for an overlay.
        Node(root, m_Canvas.RootRect(), m_Canvas.CanvasToOutput(), 1.0f, true);
    }

private:
    void Node(const Transform& t, UiRect rect, glm::mat4 toOutput, float alpha, bool blocks) {
        const GameObject& object = t.GetGameObject();
        // Returning here leaves out the whole subtree, not just this object.
        if (!object.ActiveInHierarchy() || object.IsDestroying()) return;
        if (const CanvasGroup* group = object.GetComponent<CanvasGroup>(); group && group->Enabled()) {
            // Alpha and blocking are passed by value, so a group affects its own branch only.
            // Alphas of 0.5 and 0.5 nest to 0.25, and once blocking is off a deeper group cannot
            // turn it on again.
            alpha *= group->Alpha();
            blocks = blocks && group->BlocksRaycasts();
        }
        for (const auto& component : object.Components()) {
            auto* graphic = ComponentType::As<Graphic>(component.get());
            if (!graphic || !graphic->IsActiveAndEnabled()) continue;
            m_Visitor(Canvas::Visit{*graphic, rect, toOutput, alpha, blocks, m_Masks});
        }
        // A mask clips what lies under it, not its own graphic.
        const size_t masks = m_Masks.size();
        if (const RectMask* mask = object.GetComponent<RectMask>(); mask && mask->Enabled())
            m_Masks.push_back(CornersOf(rect, toOutput, m_Canvas.IsOverlay()));
        for (const Transform* child : t.Children()) {
            if (const RectTransform* rt = child->GetGameObject().GetComponent<RectTransform>()) {
                const RectTransform::Placement placed = rt->PlaceIn(rect);
                Node(*child, placed.Rect, toOutput * placed.Local, alpha, blocks);
            } else {
                // An object without a RectTransform is placed by its plain transform and gives its
                // children a default rectangle to be placed in.
                Node(*child, UiRect{}, toOutput * LocalMatrix(*child), alpha, blocks);
            }
        }
        // Back to the count on entry, so this object's mask does not clip its siblings.
        m_Masks.resize(masks);
    }

    const Canvas& m_Canvas;
    const std::function<void(const Canvas::Visit&)>& m_Visitor;
    std::vector<Corners> m_Masks;
};

} // namespace

void Canvas::Awake() { RectTransform::Of(GetGameObject()); }

void Canvas::OnEnable() {
    // What moved under it while it was hidden waited for this: the whole tree.
    m_LaidOut = false;
    GetGameObject().GetEngine().Layout().CanvasesMayChange();
}

void Canvas::OnDisable() {
    // The canvases under it may be roots now.
    GetGameObject().GetEngine().Layout().CanvasesMayChange();
}

void Canvas::LayOutIfResized() {
    // A new screen size (or the first frame) moves the whole tree; what else
    // changed behind the setters' back is on the layout's dirty list.
    if (GetTransform().Parent() && !IsRootCanvas()) return;
    RectTransform* rt = m_Rect.Get();
    if (!rt) {
        rt = GetGameObject().GetComponent<RectTransform>();
        if (!rt) return;
        m_Rect = rt;
    }
    // An overlay's rect follows from these alone: while they hold, so does
    // the rect, and a still frame need not work it out again.
    RectInputs inputs;
    // A world canvas leaves the inputs at their defaults and works its rectangle out on every
    // call.
    if (IsOverlay()) {
        inputs = RectInputs{true, LayoutArea().Size, rt->Pivot(), m_ReferenceResolution, m_Match};
        if (m_LaidOut && inputs == m_LaidOutInputs) return;
    }
    m_LaidOutInputs = inputs;
    const UiRect rect = RootRectOf(rt);
    // OnEnable clears m_LaidOut to force this even when the rectangle is the same as before.
    if (!m_LaidOut || rect != m_LaidOutRect) {
        m_LaidOut = true;
        m_LaidOutRect = rect;
        ++m_FullLayouts;
        rt->ApplyLayout();
    }
}

void Canvas::SetRenderMode(RenderMode mode) {
    m_RenderMode = mode;
    GetGameObject().GetEngine().Layout().CanvasesMayChange();
    if (RectTransform* rt = GetGameObject().GetComponent<RectTransform>()) rt->ApplyLayout();
}

void Canvas::SetReferenceResolution(glm::vec2 resolution) {
    // Written as a negated test so that NaN fails it too. The lower bound of 1 also keeps the
    // divisions in ScaleFactor away from zero.
    if (!(resolution.x >= 1.0f && resolution.y >= 1.0f && std::isfinite(resolution.x) && std::isfinite(resolution.y))) {
        Log::Warning("Canvas '", GetGameObject().Name(), "': reference resolution ", resolution.x, "x", resolution.y,
                     " ignored; kept ", m_ReferenceResolution.x, "x", m_ReferenceResolution.y);
        return;
    }
    m_ReferenceResolution = resolution;
    // No layout is applied here: for an overlay the resolution is one of the compared inputs, so
    // the next LayOutIfResized sees the change.
    GetGameObject().GetEngine().Layout().CanvasesMayChange();
}

void Canvas::SetMatchWidthOrHeight(float match) {
    // std::clamp would let NaN through, so a value that is not finite becomes 0, which matches the
    // width.
    m_Match = std::isfinite(match) ? std::clamp(match, 0.0f, 1.0f) : 0.0f;
    GetGameObject().GetEngine().Layout().CanvasesMayChange();
}

// Falls back from the platform to the main camera, then to the reference resolution, with which an
// overlay's scale comes out as 1.
glm::vec2 Canvas::ScreenSize() const {
    if (Engine::HasCurrent() && Engine::Get().HasPlatform()) {
        const glm::ivec2 size = Engine::Get().GetPlatform().ScreenSize();
        if (size.x > 0 && size.y > 0) return glm::vec2(size);
    }
    if (const Camera* camera = Camera::Main()) return camera->ScreenSize();
    return m_ReferenceResolution;
}

// The platform's interface area may start away from the origin, so its Min has to be kept with its
// size; the fallback is the whole screen from (0, 0).
Canvas::Area Canvas::LayoutArea() const {
    if (Engine::HasCurrent() && Engine::Get().HasPlatform()) {
        const Platform& platform = Engine::Get().GetPlatform();
        const glm::ivec2 size = platform.ScreenSize();
        if (size.x > 0 && size.y > 0) {
            const Platform::Area area = platform.InterfaceArea();
            return {area.Min, area.Size};
        }
    }
    return {glm::vec2(0.0f), ScreenSize()};
}

float Canvas::ScaleFactor() const {
    if (!IsOverlay()) return 1.0f;
    const glm::vec2 screen = LayoutArea().Size;
    const float byWidth = screen.x / m_ReferenceResolution.x;
    const float byHeight = screen.y / m_ReferenceResolution.y;
    // The ends are kept exact; between them, a blend in log space.
    if (m_Match <= 0.0f || byWidth == byHeight) return byWidth;
    if (m_Match >= 1.0f) return byHeight;
    // Screen 2000x500 on reference 1000x1000 with match 0.5: the ratios 2 and 0.5 have logs 1 and
    // -1, which blend to 0, so the scale is 1. A plain average would give 1.25.
    return std::exp2(glm::mix(std::log2(byWidth), std::log2(byHeight), m_Match));
}

bool Canvas::IsRootCanvas() const { return RootOf(GetTransform()) == this; }

UiRect Canvas::RootRect() const { return RootRectOf(GetGameObject().GetComponent<RectTransform>()); }

UiRect Canvas::RootRectOf(const RectTransform* rt) const {
    const glm::vec2 pivot = rt ? rt->Pivot() : glm::vec2(0.5f);
    // A world canvas takes its rectangle from its RectTransform, or 100x100 about the origin when
    // it has none.
    if (!IsOverlay()) return rt ? rt->RectIn(UiRect{}) : UiRect{glm::vec2(-50.0f), glm::vec2(100.0f)};
    const glm::vec2 screen = LayoutArea().Size;
    glm::vec2 size;
    // Matching one side keeps that side at its reference length exactly.
    if (m_Match <= 0.0f) size = {m_ReferenceResolution.x, static_cast<float>(static_cast<double>(screen.y) * m_ReferenceResolution.x / screen.x)};
    else if (m_Match >= 1.0f) size = {static_cast<float>(static_cast<double>(screen.x) * m_ReferenceResolution.y / screen.y), m_ReferenceResolution.y};
    else size = screen / ScaleFactor();
    // The pivot lies at the origin. Screen 1200x2400 on reference 1080x1920 with match 0 gives
    // size 1080x2160, and a centre pivot puts the minimum at (-540, -1080).
    return UiRect{-pivot * size, size};
}

glm::mat4 Canvas::CanvasToOutput() const {
    if (!IsOverlay()) return GetTransform().LocalToWorld();
    const float scale = ScaleFactor();
    // Read from the last factor: the rectangle's minimum moves to zero, then units are scaled,
    // then the area's offset is added. In a 1200x2400 area with a 1080x2160 rectangle, the far
    // corner (540, 1080) becomes (1080, 2160) and then (1200, 2400), before the offset.
    return glm::translate(glm::mat4(1.0f), glm::vec3(LayoutArea().Min, 0.0f)) *
           glm::scale(glm::mat4(1.0f), glm::vec3(scale, scale, 1.0f)) *
           glm::translate(glm::mat4(1.0f), glm::vec3(-RootRect().Min, 0.0f));
}

const Camera* Canvas::EventCamera() const { return IsOverlay() ? nullptr : Camera::Main(); }

// Climbs to the top instead of stopping at the first canvas, so the outermost one wins; null when
// there is none on the way.
Canvas* Canvas::RootOf(const Transform& t) {
    Canvas* found = nullptr;
    for (const Transform* at = &t; at; at = at->Parent())
        if (Canvas* c = at->GetGameObject().GetComponent<Canvas>()) found = c;
    return found;
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
    std::vector<Canvas*> roots;
    RootCanvasesInDrawOrder(roots);
    return roots;
}

// World canvases come first and overlays after them, so overlays are drawn on top; within each
// kind a lower sort order comes first. An overlay of order 5, a world canvas of order 9 and an
// overlay of order 0 end up as 9, 0, 5.
void Canvas::RootCanvasesInDrawOrder(std::vector<Canvas*>& roots) {
    roots.clear();
    if (!Engine::HasCurrent()) return;
    for (Component* listed : Engine::Get().EnabledOf<Canvas>()) {
        auto* c = static_cast<Canvas*>(listed);
        if (c->IsActiveAndEnabled() && c->IsRootCanvas()) roots.push_back(c);
    }
    // A handful of canvases: an insertion sort keeps the order of equals
    // (as a stable sort does) without the stable sort's buffer.
    for (size_t i = 1; i < roots.size(); ++i) {
        Canvas* c = roots[i];
        size_t j = i;
        auto before = [](const Canvas* a, const Canvas* b) {
            if (a->IsOverlay() != b->IsOverlay()) return !a->IsOverlay();
            return a->SortOrder() < b->SortOrder();
        };
        // `before` is strict, so the shifting stops at an equal canvas and keeps the listed order.
        for (; j > 0 && before(c, roots[j - 1]); --j) roots[j] = roots[j - 1];
        roots[j] = c;
    }
}

// The walk passes through nested canvases as ordinary objects, so walking both a root and a canvas
// under it would visit the inner graphics twice.
void Canvas::Walk(const std::function<void(const Visit&)>& visitor) const {
    if (!IsActiveAndEnabled()) return;
    TreeWalk(*this, visitor).Run();
}

void Canvas::CollectDrawItems(std::vector<UiDrawItem>& out) const {
    size_t count = out.size();
    UiMesh scratch;
    CollectDrawItems(out, count, scratch);
    out.resize(count);
}

// `count` is how many items are in use and must not exceed out.size(). Items past it are leftovers
// whose buffers get reused, so the caller must read only the first `count`. The scratch mesh is
// cleared for each graphic drawn.
void Canvas::CollectDrawItems(std::vector<UiDrawItem>& out, size_t& count, UiMesh& scratch) const {
    // One pointer captured: the visitor fits in the function's own storage.
    struct Collecting {
        const Canvas& Owner;
        std::vector<UiDrawItem>& Out;
        size_t& Count;
        UiMesh& Mesh;
        bool Overlay;
    } collecting{*this, out, count, scratch, IsOverlay()};
    Walk([c = &collecting](const Visit& v) {
        // Every vertex carries the graphic's colour: a clear one draws nothing, so it costs no draw.
        if (v.Alpha <= 0.0f || v.Target.DrawColor().a <= 0.0f) return;
        c->Mesh.Clear();
        v.Target.PopulateMesh(v.Rect, c->Mesh);
        bool clipped = false;
        glm::vec4 clip(0.0f);
        // The clip is an upright box in screen coordinates, so it is worked out for overlays only.
        if (c->Overlay && !v.Masks.empty()) {
            // Bounds this wide leave the first mask's box unchanged when intersected with it.
            glm::vec2 lo(-1e30f), hi(1e30f);
            for (const Corners& m : v.Masks) {
                // Each mask counts as the bounding box of its corners, so a rotated mask clips to
                // more than its own shape.
                glm::vec2 mlo(m[0]), mhi(m[0]);
                for (const glm::vec3& corner : m) {
                    mlo = glm::min(mlo, glm::vec2(corner));
                    mhi = glm::max(mhi, glm::vec2(corner));
                }
                // The boxes are intersected: x ranges 0..100 and 60..200 leave 60..100.
                lo = glm::max(lo, mlo);
                hi = glm::min(hi, mhi);
            }
            clipped = true;
            // Masks that do not overlap would give a negative size: 0..50 and 80..100 leave lo 80
            // and hi 50, so the width is held at 0.
            clip = glm::vec4(lo, glm::max(hi - lo, glm::vec2(0.0f)));
        }
        // One item per part, since each part has its own texture.
        for (const UiMesh::Part& part : c->Mesh.Parts) {
            if (part.Indices.empty()) continue;
            if (c->Count == c->Out.size()) c->Out.emplace_back();
            UiDrawItem& item = c->Out[c->Count++];
            item.Source = &v.Target;
            item.RootCanvas = &c->Owner;
            item.Texture = part.Texture;
            // Copied into the item's own buffers, which keep their size from frame to frame.
            item.Indices.assign(part.Indices.begin(), part.Indices.end());
            item.Vertices.assign(part.Vertices.begin(), part.Vertices.end());
            for (UiVertex& vertex : item.Vertices) {
                vertex.Position = glm::vec3(v.RectToOutput * glm::vec4(vertex.Position, 1.0f));
                if (c->Overlay) vertex.Position.z = 0.0f;
                vertex.Color.a *= v.Alpha;
            }
            // Set for unclipped items as well, because a reused item still holds its previous
            // values.
            item.Clipped = clipped;
            item.ClipRect = clip;
        }
    });
}

std::vector<UiDrawItem> Canvas::BuildDrawList() {
    std::vector<UiDrawItem> items;
    for (const Canvas* canvas : RootCanvasesInDrawOrder()) canvas->CollectDrawItems(items);
    return items;
}

void Canvas::RaycastTargets(glm::vec2 screenPoint, std::vector<Graphic*>& out) const {
    const Camera* camera = EventCamera();
    if (!IsOverlay() && !camera) return; // a world canvas no camera sees
    // The list may already hold hits from other canvases; only those added from here on are
    // reversed.
    const size_t first = out.size();
    Walk([&](const Visit& v) {
        // Alpha is not tested, so a fully transparent graphic still takes the pointer.
        if (!v.Target.RaycastTarget() || !v.BlocksRaycasts) return;
        if (!ScreenRect::Contains(CornersOf(v.Rect, v.RectToOutput, IsOverlay()), screenPoint, camera)) return;
        // The point must lie inside every mask above the graphic, tested on the mask's own corners
        // and not on the bounding box used for drawing.
        for (const Corners& mask : v.Masks)
            if (!ScreenRect::Contains(mask, screenPoint, camera)) return;
        out.push_back(&v.Target);
    });
    // The walk visits in drawing order, so reversing puts the topmost graphic first.
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
}

} // namespace engine
