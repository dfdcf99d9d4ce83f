#pragma once

#include "engine/core/Component.h"
#include "engine/core/PlacementStore.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string_view>
#include <vector>

namespace engine {

// Position, rotation and scale of a GameObject relative to its parent.
// Conventions: y is up, +z is forward, +x is right (left-handed, as the
// game's authored positions assume). World matrices are cached and rebuilt
// only when something above them moved.
class Transform final : public Component {
public:
    // Its placement comes from (and goes back to) `store`, its engine's.
    explicit Transform(PlacementStore& store) : m_Store(store), m_Placed(&store.Acquire(*this)) {}
    ~Transform() override { m_Store.Release(*m_Placed); }
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    // Local
    const glm::vec3& LocalPosition() const { return m_Placed->LocalPosition; }
    const glm::quat& LocalRotation() const { return m_LocalRotation; }
    const glm::vec3& LocalScale() const { return m_LocalScale; }
    void SetLocalPosition(const glm::vec3& position) { SetLocalPosition(*m_Placed, position); }
    void SetLocalRotation(const glm::quat& rotation) { m_LocalRotation = rotation; MarkDirty(); }
    void SetLocalScale(const glm::vec3& scale) { m_LocalScale = scale; MarkDirty(); }

    // World
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& position) { SetPosition(*m_Placed, position); }
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& rotation);
    glm::vec3 LossyScale() const;
    void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);

    const glm::mat4& LocalToWorld() const;
    glm::mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const { return Rotation() * local; }

    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& up = {0, 1, 0});

    // The same moves given the placement alone, which is all they read when
    // the Transform is a root (for a world move) or a leaf, and not watched:
    // a pass moving many Transforms keeps their placements and never reads
    // the Transforms themselves in that case.
    Placement& Placed() const { return *m_Placed; }
    static void SetLocalPosition(Placement& placed, const glm::vec3& position) {
        placed.LocalPosition = position;
        // A dirty node always has dirty descendants, so a dirty one is done.
        if (!placed.Dirty) {
            if (placed.HasChildren) placed.Owner->MarkTreeDirty();
            else placed.Dirty = true;
        }
        if (placed.Watched && !placed.Queued) placed.Owner->Moved();
    }
    // A root's world position is its local one: that case pays no call.
    static void SetPosition(Placement& placed, const glm::vec3& position) {
        if (!placed.Parent) SetLocalPosition(placed, position);
        else placed.Owner->SetPositionUnderParent(position);
    }

    // Hierarchy
    Transform* Parent() const { return m_Placed->Parent; }
    // Keeps the world placement when worldPositionStays, as scene editors do.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    size_t ChildCount() const { return m_Children.size(); }
    Transform& Child(size_t index) const { return *m_Children[index]; }
    const std::vector<Transform*>& Children() const { return m_Children; }
    Transform& Root();
    bool IsChildOf(const Transform& ancestor) const;
    size_t SiblingIndex() const;
    // Direct child by name, or a path "a/b/c".
    Transform* Find(std::string_view path) const;

    // Counts matrix rebuilds (benchmarks and tests check caching works).
    static uint64_t MatrixRebuilds();

    // A watched Transform puts itself on its engine's list of moved ones
    // (Engine::TakeMoved) when its local position or its parent changes, at
    // most once until the list is taken: how interface layout learns of a
    // rect moved behind its back without looking at every rect each frame.
    void SetWatched(bool watched);
    bool Watched() const { return m_Placed->Watched; }

private:
    friend class GameObject;
    friend class Engine;

    void MarkDirty() {
        if (!m_Placed->Dirty) MarkTreeDirty();
    }
    void MarkTreeDirty();
    void SetPositionUnderParent(glm::vec3 position); // by value: the inline caller keeps it in registers
    void DetachChild(Transform& child);
    void Moved();

    PlacementStore& m_Store;
    Placement* m_Placed; // never null; mutable through a const Transform (its dirty flag)
    std::vector<Transform*> m_Children; // read when a clean Transform with children turns dirty
    glm::quat m_LocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_LocalScale{1.0f};
    mutable glm::mat4 m_LocalToWorld{1.0f};
};

// Rotation whose +z points along `forward` (with `up` as the up hint).
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});

} // namespace engine
