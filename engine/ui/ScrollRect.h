#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/event/Event.h"
#include "engine/ui/PointerTarget.h"
#include "engine/ui/RectTransform.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace engine {

// A vertical scroll view: Content (a child of Viewport, usually taller than
// it) follows the finger, keeps moving after release and slows down, and
// stays within bounds: Elastic lets it be pulled past an end and springs it
// back; Clamped stops it at the ends. Content shorter than the viewport sits
// at its top. NormalizedPosition is 1 at the top and 0 at the bottom. The
// viewport should carry a RectMask so rows outside it are neither drawn nor
// tapped. Motion runs in real time: a paused game still scrolls.
class ScrollRect final : public Component, public PointerTarget {
public:
    enum class MovementType { Elastic, Clamped };

    RectTransform* Content() const { return m_Content.Get(); }
    void SetContent(RectTransform* content) { m_Content = content; }
    // The scroll view's own rect unless set.
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* viewport) { m_Viewport = viewport; }

    MovementType Movement() const { return m_Movement; }
    void SetMovement(MovementType movement) { m_Movement = movement; }
    // Seconds the spring takes, roughly, to bring pulled content back.
    float Elasticity() const { return m_Elasticity; }
    void SetElasticity(float seconds);
    bool Inertia() const { return m_Inertia; }
    void SetInertia(bool inertia) { m_Inertia = inertia; }
    // The fraction of speed left after one second of coasting.
    float DecelerationRate() const { return m_DecelerationRate; }
    void SetDecelerationRate(float rate);

    float NormalizedPosition() const;
    // Moves the content there at once and stops it.
    void SetNormalizedPosition(float position);
    // Canvas units a second, positive when the content moves up (towards the end of the list).
    float Velocity() const { return m_Velocity; }
    void SetVelocity(float velocity) { m_Velocity = velocity; }
    void StopMovement() { m_Velocity = 0; }
    bool IsDragging() const { return m_Dragging; }

    // The normalised position, whenever the content moved.
    Event<float> ValueChanged{m_ValueChanged};

    bool HandlesDrag() const override { return true; }
    void OnInitializePotentialDrag(const PointerEvent& e) override;
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;

    // Speeds below this (canvas units a second) count as stopped.
    static constexpr float StopSpeed = 1.0f;

protected:
    void Update() override;

private:
    Signal<float> m_ValueChanged;

    // Kept in the content's anchored y, so the ends are exact numbers and a
    // spring can land on them.
    struct Bounds {
        float Y = 0;    // the content's anchored y now
        float Top = 0;  // its anchored y with its top at the viewport's top (position 1)
        float End = 0;  // with its bottom at the viewport's bottom (position 0); never below Top
        float ViewHeight = 0;
    };
    bool MeasureBounds(Bounds& out) const;
    // How far the content must move to be within bounds if moved by `delta` first.
    static float OffsetFor(const Bounds& b, float delta);
    void MoveContentBy(float delta);
    void MoveContentTo(float anchoredY);

    Ref<RectTransform> m_Content;
    Ref<RectTransform> m_Viewport;
    MovementType m_Movement = MovementType::Elastic;
    float m_Elasticity = 0.1f;
    bool m_Inertia = true;
    float m_DecelerationRate = 0.135f;
    float m_Velocity = 0;
    bool m_Dragging = false;
    float m_DragStartPointer = 0;  // viewport space
    float m_DragStartContent = 0;  // anchored y
    float m_LastContentY = 0;
    uint64_t m_ReleaseFrame = 0;
    bool m_HasRelease = false;
};

} // namespace engine
