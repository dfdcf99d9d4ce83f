/*
 * Keeps a tree of positions, rotations and scales and turns them into world matrices on demand.
 * Setters change local values and mark the node and its subtree dirty; LocalToWorld later rebuilds
 * what is stale, ancestors first. The marking walk stops at a dirty node because its descendants
 * are dirty too, a rule that every change to the tree has to keep. World setters convert through
 * the parent and end in the local setters, and the position setter also queues a watched node with
 * the engine.
 */
#include "engine/core/Transform.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

namespace {
uint64_t g_MatrixRebuilds = 0;
}

uint64_t Transform::MatrixRebuilds() { return g_MatrixRebuilds; }

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    float length = glm::length(forward);
    // Too short to normalise, so it yields the identity rotation.
    if (length < 1e-6f) return glm::quat(1, 0, 0, 0);
    glm::vec3 f = forward / length;
    // For forward (0, 0, 5) and up (0, 1, 0), f is (0, 0, 1), r is (1, 0, 0) and u comes out as
    // (0, 1, 0): the identity.
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight up or down: any right vector perpendicular to f.
        r = glm::cross(glm::vec3(0, 0, 1), f);
        // Reached when f lies along z as well, which takes an up hint along z; x is then
        // perpendicular to f.
        if (glm::length(r) < 1e-6f) r = glm::cross(glm::vec3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    glm::vec3 u = glm::cross(f, r);
    glm::mat3 basis(r, u, f); // columns: x, y, z axes
    return glm::normalize(glm::quat_cast(basis));
}

void Transform::MarkTreeDirty() {
    m_Placed->Dirty = true;
    // MarkDirty rather than MarkTreeDirty, so the walk ends at a child that is already dirty.
    for (Transform* child : m_Children) child->MarkDirty();
}

void Transform::SetWatched(bool watched) {
    m_Placed->Watched = watched;
    if (watched && !m_Placed->Queued) Moved(); // whatever it was before, it is news now
}

void Transform::Moved() {
    // Callers test Queued first; setting it here keeps a Transform from being listed twice.
    m_Placed->Queued = true;
    GetGameObject().GetEngine().m_Moved.emplace_back(this);
}

const glm::mat4& Transform::LocalToWorld() const {
    Placement& placed = *m_Placed;
    if (placed.Dirty) {
        glm::mat4 local = glm::translate(glm::mat4(1.0f), placed.LocalPosition) * glm::mat4_cast(m_LocalRotation) *
                          glm::scale(glm::mat4(1.0f), m_LocalScale);
        // The recursion cleans the ancestors first, so a node never turns clean under a dirty
        // parent. Points are scaled, rotated and translated locally before the parent's matrix
        // applies.
        m_LocalToWorld = placed.Parent ? placed.Parent->LocalToWorld() * local : local;
        placed.Dirty = false;
        ++g_MatrixRebuilds;
    }
    return m_LocalToWorld;
}

glm::vec3 Transform::Position() const {
    if (!m_Placed->Parent) return m_Placed->LocalPosition;
    return glm::vec3(LocalToWorld()[3]);
}

void Transform::SetPositionUnderParent(glm::vec3 position) {
    SetLocalPosition(m_Placed->Parent->InverseTransformPoint(position));
}

glm::quat Transform::Rotation() const {
    const Transform* parent = m_Placed->Parent;
    if (!parent) return m_LocalRotation;
    // Combines quaternions up the chain instead of reading the matrix, whose axes have scale mixed
    // in.
    return parent->Rotation() * m_LocalRotation;
}

void Transform::SetRotation(const glm::quat& rotation) {
    const Transform* parent = m_Placed->Parent;
    if (!parent) {
        SetLocalRotation(rotation);
        return;
    }
    // Solves parent * local = rotation for local; normalising keeps rounding errors from piling
    // up.
    SetLocalRotation(glm::normalize(glm::inverse(parent->Rotation()) * rotation));
}

void Transform::SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

glm::vec3 Transform::LossyScale() const {
    const Transform* parent = m_Placed->Parent;
    if (!parent) return m_LocalScale;
    // Multiplies axis by axis and ignores rotation: (3, 1, 1) under (2, 1, 1) gives (6, 1, 1).
    return parent->LossyScale() * m_LocalScale;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(LocalToWorld()) * glm::vec4(world, 1.0f));
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& up) {
    SetRotation(LookRotation(worldTarget - Position(), up));
}

void Transform::DetachChild(Transform& child) {
    auto it = std::find(m_Children.begin(), m_Children.end(), &child);
    if (it != m_Children.end()) m_Children.erase(it);
    // SetLocalPosition reaches the children only when this flag is set, so it must follow
    // m_Children.
    m_Placed->HasChildren = !m_Children.empty();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_Placed->Parent) return;
    // A cycle would make the walks toward the root, such as Root and Rotation, endless.
    assert(parent != this && !(parent && parent->IsChildOf(*this)) && "a transform cannot parent its own ancestor");
    // World values have to be read while the old parent is still linked.
    glm::vec3 position = Position();
    glm::quat rotation = Rotation();
    glm::vec3 scale = LossyScale();
    const SceneId scene = GetGameObject().Scene();
    if (m_Placed->Parent) m_Placed->Parent->DetachChild(*this);
    m_Placed->Parent = parent;
    ++GetGameObject().GetEngine().m_Reparents;
    if (parent) {
        parent->m_Children.push_back(this);
        parent->m_Placed->HasChildren = true;
    }
    GetGameObject().m_Scene = scene; // a detached object stays in the scene it was in
    m_Placed->Dirty = false; // force the walk below to reach every descendant
    MarkDirty();
    // A new parent is news even when the local position stays the same, as it does without
    // worldPositionStays.
    if (m_Placed->Watched && !m_Placed->Queued) Moved();
    if (worldPositionStays) {
        SetPosition(position);
        SetRotation(rotation);
        // World scale 6 under a parent scale of 2 becomes local 3; an axis the parent flattens to
        // zero gets 0 instead of a division by zero.
        glm::vec3 parentScale = parent ? parent->LossyScale() : glm::vec3(1.0f);
        auto safeDiv = [](float a, float b) { return std::fabs(b) < 1e-12f ? 0.0f : a / b; };
        SetLocalScale({safeDiv(scale.x, parentScale.x), safeDiv(scale.y, parentScale.y), safeDiv(scale.z, parentScale.z)});
    }
    GetGameObject().RefreshActiveInHierarchy();
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->Parent()) t = t->Parent();
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // Starts at this, so a transform counts as a child of itself.
    for (const Transform* t = this; t; t = t->Parent())
        if (t == &ancestor) return true;
    return false;
}

size_t Transform::SiblingIndex() const {
    const Transform* parent = m_Placed->Parent;
    if (!parent) return 0;
    auto it = std::find(parent->m_Children.begin(), parent->m_Children.end(), this);
    return static_cast<size_t>(it - parent->m_Children.begin());
}

// Takes the first child with a matching name at each level and never backtracks to a later
// namesake. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->m_Children)
            if (child->GetGameObject().Name() == name) { next = child; break; }
        if (!next) return nullptr;
        current = next;
        // Without the npos case, slash + 1 would wrap to 0 and the same name would be looked up
        // again one level down.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

} // namespace engine
