#include "engine/ui/RectTransform.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Ray.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutSystem.h"

#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <cmath>
#include <vector>

namespace engine {

namespace {

glm::mat4 LocalMatrix(const Transform& t, glm::vec3 position) {
    return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(t.LocalRotation()) *
           glm::scale(glm::mat4(1.0f), t.LocalScale());
}

struct Resolved {
    UiRect Rect;
    glm::mat4 ToOutput{1.0f};
    const Canvas* Root = nullptr;
};

// The chain from a transform up to the top of its tree, held on the stack:
// a rect is resolved on every move of it, so the walk allocates nothing
// (only a tree deeper than any interface spills to the heap).
class Chain {
public:
    explicit Chain(const Transform& from) {
        for (const Transform* t = &from; t; t = t->Parent()) {
            if (m_Size < Inline) {
                m_Inline[m_Size] = t;
            } else {
                if (m_Deep.empty()) m_Deep.assign(m_Inline.begin(), m_Inline.end());
                m_Deep.push_back(t);
            }
            ++m_Size;
        }
    }
    size_t Size() const { return m_Size; }
    const Transform& operator[](size_t i) const { return *(m_Size <= Inline ? m_Inline[i] : m_Deep[i]); }

private:
    static constexpr size_t Inline = 48;
    std::array<const Transform*, Inline> m_Inline;
    std::vector<const Transform*> m_Deep;
    size_t m_Size = 0;
};

// Where the walk down starts: the outermost canvas on the chain and its
// place in it, or the top of the tree (and no canvas) when there is none.
struct ChainRoot {
    size_t Top;
    const Canvas* Root;
};
ChainRoot RootOf(const Chain& chain) {
    for (size_t i = chain.Size(); i-- > 0;)
        if (const Canvas* c = chain[i].GetGameObject().GetComponent<Canvas>()) return {i, c};
    return {chain.Size() - 1, nullptr};
}

// Walks from the root canvas (or the top of the tree) down to `target`,
// placing each rect in its parent's: the same steps a canvas walk takes.
// Without `WithMatrix` only the rects are worked out (ToOutput stays the
// identity), which is all a move inside the parent needs.
template <bool WithMatrix>
Resolved Resolve(const Transform& target) {
    const Chain chain(target);
    const auto [top, root] = RootOf(chain);

    Resolved r;
    r.Root = root;
    const Transform& topT = chain[top];
    if (root) {
        r.Rect = root->RootRect();
        if constexpr (WithMatrix) r.ToOutput = root->CanvasToOutput();
    } else {
        if (const RectTransform* rt = topT.GetGameObject().GetComponent<RectTransform>()) r.Rect = rt->RectIn(UiRect{});
        if constexpr (WithMatrix) r.ToOutput = topT.LocalToWorld();
    }
    for (size_t i = top; i-- > 0;) {
        const Transform& t = chain[i];
        if (const RectTransform* rt = t.GetGameObject().GetComponent<RectTransform>()) {
            if constexpr (WithMatrix) {
                const RectTransform::Placement placed = rt->PlaceIn(r.Rect);
                r.Rect = placed.Rect;
                r.ToOutput = r.ToOutput * placed.Local;
            } else {
                r.Rect = rt->RectIn(r.Rect);
            }
        } else {
            // A plain object in the tree: its own placement, and no area for its children to fill.
            r.Rect = UiRect{};
            if constexpr (WithMatrix) r.ToOutput = r.ToOutput * LocalMatrix(t, t.LocalPosition());
        }
    }
    return r;
}

UiRect ResolveRect(const Transform& target) { return Resolve<false>(target).Rect; }

// For a rect moved inside its parent: whether it is a layout root (its root
// canvas's own object, or at the top of a tree without a canvas) and, when
// not, its parent's rect. One walk up the tree for both: the steps
// IsLayoutRoot and ResolveRect of the parent take, with the same sums.
struct ParentRect {
    bool LayoutRoot = false;
    UiRect Rect;
};
ParentRect ResolveParentRect(const Transform& self) {
    const Chain chain(self);
    const auto [top, root] = RootOf(chain);
    ParentRect out;
    if (root ? top == 0 : chain.Size() == 1) {
        out.LayoutRoot = true;
        return out;
    }
    // A parent without a rect gives its children no area to fill.
    if (!chain[1].GetGameObject().GetComponent<RectTransform>()) return out;
    if (root) {
        out.Rect = root->RootRect();
    } else if (const RectTransform* rt = chain[top].GetGameObject().GetComponent<RectTransform>()) {
        out.Rect = rt->RectIn(UiRect{});
    }
    for (size_t i = top; i-- > 1;) {
        const RectTransform* rt = chain[i].GetGameObject().GetComponent<RectTransform>();
        out.Rect = rt ? rt->RectIn(out.Rect) : UiRect{};
    }
    return out;
}

} // namespace

RectTransform::RectTransform() : m_Layout(&Engine::Get().Layout()) { m_RegistryIndex = m_Layout->Add(*this); }

RectTransform::~RectTransform() { m_Layout->Remove(m_RegistryIndex); }

uint64_t RectTransform::Placements() { return Engine::HasCurrent() ? Engine::Get().Layout().Placements() : 0; }

void RectTransform::Awake() { ApplyLayout(); }

RectTransform& RectTransform::Of(GameObject& object) {
    if (RectTransform* existing = object.GetComponent<RectTransform>()) return *existing;
    return object.AddComponent<RectTransform>();
}

void RectTransform::SetAnchorMin(glm::vec2 anchor) {
    m_AnchorMin = anchor;
    ApplyLayout();
}

void RectTransform::SetAnchorMax(glm::vec2 anchor) {
    m_AnchorMax = anchor;
    ApplyLayout();
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    m_AnchorMin = min;
    m_AnchorMax = max;
    ApplyLayout();
}

void RectTransform::SetPivot(glm::vec2 pivot) {
    m_Pivot = pivot;
    ApplyLayout();
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
    m_AnchoredPosition = position;
    // Children sit relative to this rect, not to where it is: only this object moves.
    ApplyOwnPosition();
}

void RectTransform::SetSizeDelta(glm::vec2 sizeDelta) {
    m_SizeDelta = sizeDelta;
    ApplyLayout();
}

void RectTransform::Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    m_AnchorMin = m_AnchorMax = anchor;
    m_AnchoredPosition = position;
    m_SizeDelta = size;
    ApplyLayout();
}

void RectTransform::Stretch(glm::vec4 insets) {
    m_AnchorMin = glm::vec2(0.0f);
    m_AnchorMax = glm::vec2(1.0f);
    // With the pivot anywhere, these offsets put the edges at the insets.
    const glm::vec2 lowInset(insets.x, insets.y);
    const glm::vec2 highInset(insets.z, insets.w);
    m_SizeDelta = -(lowInset + highInset);
    m_AnchoredPosition = lowInset * (1.0f - m_Pivot) - highInset * m_Pivot;
    ApplyLayout();
}

UiRect RectTransform::RectIn(const UiRect& parentRect) const {
    const glm::vec2 size = parentRect.Size * (m_AnchorMax - m_AnchorMin) + m_SizeDelta;
    return UiRect{-m_Pivot * size, size};
}

glm::vec2 RectTransform::PivotPositionIn(const UiRect& parentRect) const {
    const glm::vec2 anchorPoint = parentRect.Min + parentRect.Size * glm::mix(m_AnchorMin, m_AnchorMax, m_Pivot);
    return anchorPoint + m_AnchoredPosition;
}

RectTransform::Placement RectTransform::PlaceIn(const UiRect& parentRect) const {
    Placement p;
    p.Rect = RectIn(parentRect);
    p.PivotPosition = PivotPositionIn(parentRect);
    const Transform& t = GetTransform();
    p.Local = LocalMatrix(t, {p.PivotPosition.x, p.PivotPosition.y, t.LocalPosition().z});
    return p;
}

UiRect RectTransform::Rect() const { return ResolveRect(GetTransform()); }

glm::mat4 RectTransform::RectToWorld() const { return Resolve<true>(GetTransform()).ToOutput; }

std::array<glm::vec3, 4> RectTransform::WorldCorners() const {
    const Resolved r = Resolve<true>(GetTransform());
    const glm::vec2 lo = r.Rect.Min;
    const glm::vec2 hi = r.Rect.Max();
    const glm::vec2 local[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
    const bool overlay = r.Root && r.Root->IsOverlay();
    std::array<glm::vec3, 4> out;
    for (size_t i = 0; i < 4; ++i) {
        out[i] = glm::vec3(r.ToOutput * glm::vec4(local[i], 0.0f, 1.0f));
        if (overlay) out[i].z = 0.0f;
    }
    return out;
}

std::optional<glm::vec2> RectTransform::ScreenPointToLocal(glm::vec2 screenPoint) const {
    const Resolved r = Resolve<true>(GetTransform());
    const glm::vec3 origin(r.ToOutput[3]);
    const glm::vec3 axisX(r.ToOutput[0]);
    const glm::vec3 axisY(r.ToOutput[1]);
    glm::vec3 point(screenPoint, 0.0f);
    if (!(r.Root && r.Root->IsOverlay())) {
        const Camera* camera = r.Root ? r.Root->EventCamera() : Camera::Main();
        if (!camera) return std::nullopt;
        const glm::vec3 normal = glm::cross(axisX, axisY);
        if (glm::dot(normal, normal) < 1e-20f) return std::nullopt;
        const Ray ray = camera->ScreenPointToRay(screenPoint);
        const std::optional<float> distance = ray.IntersectPlane(origin, normal);
        if (!distance) return std::nullopt;
        point = ray.GetPoint(*distance);
    } else {
        point.z = origin.z;
    }
    // Solve point = origin + u * axisX + v * axisY in the plane (least squares covers both cases).
    const glm::vec3 d = point - origin;
    const float xx = glm::dot(axisX, axisX), xy = glm::dot(axisX, axisY), yy = glm::dot(axisY, axisY);
    const float det = xx * yy - xy * xy;
    if (std::fabs(det) < 1e-12f) return std::nullopt;
    const float dx = glm::dot(d, axisX), dy = glm::dot(d, axisY);
    return glm::vec2((dx * yy - dy * xy) / det, (dy * xx - dx * xy) / det);
}

Canvas* RectTransform::GetCanvas() const { return Canvas::RootOf(GetTransform()); }

bool RectTransform::IsLayoutRoot() const {
    const Canvas* root = Canvas::RootOf(GetTransform());
    if (root) return &root->GetGameObject() == &GetGameObject();
    return GetTransform().Parent() == nullptr;
}

void RectTransform::Placed(glm::vec2 position) {
    const Transform& t = GetTransform();
    m_Layout->Placed(m_RegistryIndex, {this, &t, t.Parent(), position, false}, true);
}

void RectTransform::PlacedAsRoot() {
    m_Layout->CanvasesMayChange(); // a canvas's rect may be this one
    const Transform& t = GetTransform();
    m_Layout->Placed(m_RegistryIndex, {this, &t, t.Parent(), glm::vec2(0.0f), true}, false);
}

void RectTransform::ApplyOwnPosition() {
    const ParentRect parent = ResolveParentRect(GetTransform());
    if (parent.LayoutRoot) { // a root is placed by its Transform (world) or covers the screen (overlay)
        PlacedAsRoot();
        return;
    }
    Transform& t = GetTransform();
    const glm::vec2 pivot = PivotPositionIn(parent.Rect);
    const glm::vec3 position(pivot, t.LocalPosition().z);
    if (t.LocalPosition() != position) t.SetLocalPosition(position);
    Placed(pivot);
}

void RectTransform::ApplyChildren(Transform& parent, const UiRect& rect) {
    for (Transform* child : parent.Children()) {
        if (RectTransform* rt = child->GetGameObject().GetComponent<RectTransform>()) rt->ApplyIn(rect);
        else ApplyChildren(*child, UiRect{});
    }
}

void RectTransform::ApplyLayout() {
    if (IsLayoutRoot()) {
        PlacedAsRoot();
        ApplyChildren(GetTransform(), ResolveRect(GetTransform()));
        return;
    }
    UiRect parentRect;
    const Transform* parent = GetTransform().Parent();
    if (parent && parent->GetGameObject().GetComponent<RectTransform>()) parentRect = ResolveRect(*parent);
    ApplyIn(parentRect);
}

void RectTransform::ApplyIn(const UiRect& parentRect) {
    Transform& t = GetTransform();
    const glm::vec2 pivot = PivotPositionIn(parentRect);
    const glm::vec3 position(pivot, t.LocalPosition().z);
    if (t.LocalPosition() != position) t.SetLocalPosition(position);
    Placed(pivot);
    ApplyChildren(t, RectIn(parentRect));
}

void RectTransform::ForgetPlacementsBelow(const Transform& parent) {
    for (const Transform* child : parent.Children()) {
        if (RectTransform* rt = child->GetGameObject().GetComponent<RectTransform>()) {
            rt->m_Layout->At(rt->m_RegistryIndex).Placed = nullptr;
            rt->GetTransform().SetWatched(true); // on the list: laid out again by the next layout phase
        } else {
            ForgetPlacementsBelow(*child);
        }
    }
}

void RectTransform::OnDestroy() {
    m_Layout->CanvasesMayChange();
    // The object stays without its rect: the rects under it now sit in an
    // empty one, and the next catch-up places them there.
    if (!GetGameObject().IsDestroying()) {
        GetTransform().SetWatched(false);
        ForgetPlacementsBelow(GetTransform());
    }
}

} // namespace engine
