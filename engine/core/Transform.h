#pragma once

#include "engine/core/Component.h"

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
    Transform() = default;

    // Local
    const glm::vec3& LocalPosition() const { return m_LocalPosition; }
    const glm::quat& LocalRotation() const { return m_LocalRotation; }
    const glm::vec3& LocalScale() const { return m_LocalScale; }
    void SetLocalPosition(const glm::vec3& position) {
        m_LocalPosition = position;
        MarkDirty();
        if (m_Watched && !m_Queued) Moved();
    }
    void SetLocalRotation(const glm::quat& rotation) { m_LocalRotation = rotation; MarkDirty(); }
    void SetLocalScale(const glm::vec3& scale) { m_LocalScale = scale; MarkDirty(); }

    // World
    glm::vec3 Position() const;
    // A root's world position is its local one: that case pays no call.
    void SetPosition(const glm::vec3& position) {
        if (!m_Parent) SetLocalPosition(position);
        else SetPositionUnderParent(position);
    }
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

    // Hierarchy
    Transform* Parent() const { return m_Parent; }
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

    // Asks the processor for the part of the Transform a move writes, ahead
    // of the write (the tween pass does, a few tweens early).
    static void Prefetch(const Transform& t) { __builtin_prefetch(&t.m_Parent, 1); }

    // Counts matrix rebuilds (benchmarks and tests check caching works).
    static uint64_t MatrixRebuilds();

    // A watched Transform puts itself on its engine's list of moved ones
    // (Engine::TakeMoved) when its local position or its parent changes, at
    // most once until the list is taken: how interface layout learns of a
    // rect moved behind its back without looking at every rect each frame.
    void SetWatched(bool watched);
    bool Watched() const { return m_Watched; }

private:
    friend class GameObject;
    friend class Engine;

    // A dirty node always has dirty descendants, so a dirty one is done.
    void MarkDirty() {
        if (!m_Dirty) MarkTreeDirty();
    }
    void MarkTreeDirty();
    void SetPositionUnderParent(glm::vec3 position); // by value: the inline caller keeps it in registers
    void DetachChild(Transform& child);
    void Moved();

    // What a move touches (parent, flags, position) starts a cache line of
    // its own: tweening tens of thousands of objects is bound by memory, not
    // maths, and one line a move is the least it can cost.
    alignas(64) Transform* m_Parent = nullptr;
    mutable bool m_Dirty = true;
    bool m_Watched = false;
    bool m_Queued = false; // on the engine's list of moved Transforms
    glm::vec3 m_LocalPosition{0.0f};
    std::vector<Transform*> m_Children; // read when a clean Transform turns dirty
    glm::quat m_LocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_LocalScale{1.0f};
    mutable glm::mat4 m_LocalToWorld{1.0f};
};

// Rotation whose +z points along `forward` (with `up` as the up hint).
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});

} // namespace engine
