/*
 * Moves a content rectangle vertically within a viewport, from pointer drags and from a per-frame
 * update that coasts, springs or clamps. Both routes measure the allowed range of the content's
 * anchored y with MeasureBounds, ask OffsetFor how far a move would leave it, and write through
 * MoveContentTo, which raises the change event. OnBeginDrag must succeed before OnDrag or
 * OnEndDrag do anything, and Update stands aside while m_Dragging is set, so the two never move
 * the content together. m_Velocity carries the finger's speed from the drag into Update.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// How far pulled content shows when the finger has pulled it `overStretch`
// past an end: it follows less the further it goes, never a whole view.
float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    // In a view of 1000, a pull of 1000 shows 1000 * (1 - 1 / 1.55), about 355.
    const float magnitude = (1.0f - 1.0f / (std::fabs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize;
    return overStretch < 0.0f ? -magnitude : magnitude;
}

// A critically damped spring towards `target`, taking about `smoothTime`.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    if ((target - current > 0.0f) == (output > target)) { // never past the target
        output = target;
        velocity = 0.0f;
    }
    return output;
}

} // namespace

RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* viewport = m_Viewport.Get()) return viewport;
    return GetGameObject().GetComponent<RectTransform>();
}

// Zero, negative and non-finite times fall back to the default of 0.1.
void ScrollRect::SetElasticity(float seconds) { m_Elasticity = std::isfinite(seconds) && seconds > 0 ? seconds : 0.1f; }

void ScrollRect::SetDecelerationRate(float rate) {
    m_DecelerationRate = std::isfinite(rate) ? std::clamp(rate, 0.0f, 1.0f) : 0.135f;
}

bool ScrollRect::MeasureBounds(Bounds& out) const {
    const RectTransform* content = Content();
    const RectTransform* viewport = Viewport();
    if (!content || !viewport) return false;
    // The sums below treat the content's placement and the viewport's rect as one space, which
    // holds only for a direct child.
    if (content->GetTransform().Parent() != &viewport->GetTransform()) {
        Log::Warning("ScrollRect on '", GetGameObject().Name(), "': its content must be a child of its viewport");
        return false;
    }
    const UiRect view = viewport->Rect();
    const RectTransform::Placement placed = content->PlaceIn(view);
    const float scale = content->GetTransform().LocalScale().y;
    const float height = placed.Rect.Size.y * scale;
    out.Y = content->AnchoredPosition().y;
    // The content's bottom edge sits at base + y in the viewport's space.
    const float base = (placed.PivotPosition.y - out.Y) + placed.Rect.Min.y * scale;
    // With a view from -500 to 500, content 1500 high and base -1000, Top is 0 and End is 500.
    out.Top = (view.Max().y - height) - base;
    // Content shorter than the view would put End below Top; raising it to Top leaves a single
    // allowed position.
    out.End = std::max(out.Top, view.Min.y - base);
    out.ViewHeight = view.Size.y;
    return true;
}

// The result is signed: with End 500, Y 480 and delta 50 the content would reach 530, so the
// answer is -30.
float ScrollRect::OffsetFor(const Bounds& b, float delta) {
    const float y = b.Y + delta;
    if (y < b.Top) return b.Top - y;
    if (y > b.End) return b.End - y;
    return 0.0f;
}

float ScrollRect::NormalizedPosition() const {
    Bounds b;
    if (!MeasureBounds(b)) return 1.0f;
    const float hidden = b.End - b.Top;
    // With nothing hidden there is no range to divide by, so the answer is just one end or the
    // other.
    if (hidden <= 0.0f) return b.Y <= b.Top ? 1.0f : 0.0f;
    // Not clamped: content pulled past an end reports a value below 0 or above 1.
    return (b.End - b.Y) / hidden;
}

void ScrollRect::SetNormalizedPosition(float position) {
    // Checked before the clamp, because std::clamp lets a NaN through.
    if (!std::isfinite(position)) {
        Log::Warning("ScrollRect on '", GetGameObject().Name(), "': normalised position ", position, " ignored");
        return;
    }
    Bounds b;
    if (!MeasureBounds(b)) return;
    position = std::clamp(position, 0.0f, 1.0f);
    m_Velocity = 0;
    MoveContentTo(b.End - position * (b.End - b.Top));
}

void ScrollRect::MoveContentBy(float delta) {
    if (RectTransform* content = Content()) MoveContentTo(content->AnchoredPosition().y + delta);
}

void ScrollRect::MoveContentTo(float anchoredY) {
    RectTransform* content = Content();
    if (!content) return;
    const glm::vec2 position = content->AnchoredPosition();
    // An unchanged position raises no event, so listeners hear only of real moves.
    if (position.y == anchoredY) return;
    content->SetAnchoredPosition({position.x, anchoredY});
    // Raised after the write, so a listener that reads the position sees the new one.
    m_ValueChanged.Raise(NormalizedPosition());
}

// Stops a coasting list before a drag has begun; content past an end in Elastic mode is still
// sprung back by Update.
void ScrollRect::OnInitializePotentialDrag(const PointerEvent& /*e*/) { m_Velocity = 0; }

void ScrollRect::OnBeginDrag(const PointerEvent& e) {
    const RectTransform* viewport = Viewport();
    const RectTransform* content = Content();
    if (!viewport || !content || !IsActiveAndEnabled()) return;
    const std::optional<glm::vec2> local = viewport->ScreenPointToLocal(e.Position);
    if (!local) return;
    // Set only once the pointer has been mapped; after an early return the later drag events of
    // this gesture are ignored.
    m_Dragging = true;
    m_DragStartPointer = local->y;
    m_DragStartContent = content->AnchoredPosition().y;
    m_LastContentY = m_DragStartContent;
    m_Velocity = 0;
}

void ScrollRect::OnDrag(const PointerEvent& e) {
    if (!m_Dragging) return;
    const RectTransform* viewport = Viewport();
    RectTransform* content = Content();
    Bounds b;
    if (!viewport || !content || !MeasureBounds(b)) return;
    const std::optional<glm::vec2> local = viewport->ScreenPointToLocal(e.Position);
    if (local) {
        const float current = content->AnchoredPosition().y;
        // Measured from the start of the drag rather than the last event, so the rubber resistance
        // is applied once to the whole pull and does not build up.
        float target = m_DragStartContent + (local->y - m_DragStartPointer);
        const float offset = OffsetFor(b, target - current);
        if (offset != 0.0f) {
            if (m_Movement == MovementType::Clamped) target += offset;
            else target += offset - RubberDelta(offset, b.ViewHeight);
        }
        MoveContentTo(target);
    }
    // Speed follows the finger, smoothed over a few frames; a still finger brings it down.
    const float dt = Time::Current().UnscaledDeltaTime();
    const float now = content->AnchoredPosition().y;
    // At 60 frames a second the new sample weighs 1/6, so a still finger keeps 5/6 of the speed
    // each frame; from 0.1 s upwards the sample replaces it entirely.
    if (dt > 0.0f) m_Velocity = glm::mix(m_Velocity, (now - m_LastContentY) / dt, std::min(1.0f, dt * 10.0f));
    m_LastContentY = now;
}

void ScrollRect::OnEndDrag(const PointerEvent& /*e*/) {
    if (!m_Dragging) return;
    m_Dragging = false;
    m_HasRelease = true;
    m_ReleaseFrame = Time::Current().FrameCount();
    if (!m_Inertia) m_Velocity = 0;
}

void ScrollRect::Update() {
    if (m_Dragging) return;
    // Coasting starts on the frame after release, whichever of this and the
    // event system updates first.
    if (m_HasRelease && Time::Current().FrameCount() == m_ReleaseFrame) return;
    m_HasRelease = false;
    const float dt = Time::Current().UnscaledDeltaTime();
    RectTransform* content = Content();
    Bounds b;
    if (dt <= 0.0f || !content || !MeasureBounds(b)) return;
    const float offset = OffsetFor(b, 0.0f);
    // At rest within bounds there is nothing to do, which also spares listeners needless work.
    if (offset == 0.0f && m_Velocity == 0.0f) return;

    const float current = content->AnchoredPosition().y;
    float position = current;
    // The spring acts only past an end. A coast that crosses an end keeps its speed, and the
    // spring takes it over on the next frame.
    if (m_Movement == MovementType::Elastic && offset != 0.0f) {
        const float target = current + offset;
        float speed = m_Velocity;
        position = SmoothDamp(current, target, speed, m_Elasticity, dt);
        // Close and slow: settle exactly on the end.
        if (std::fabs(position - target) < 0.5f && std::fabs(speed) < 10.0f * StopSpeed) {
            position = target;
            speed = 0.0f;
        }
        m_Velocity = speed;
    } else if (m_Inertia) {
        // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, a speed
        // of 1000 is about 967 after 1/60 s and 135 after a second.
        m_Velocity *= std::pow(m_DecelerationRate, dt);
        if (std::fabs(m_Velocity) < StopSpeed) m_Velocity = 0.0f;
        position += m_Velocity * dt;
    } else {
        m_Velocity = 0.0f;
    }
    if (m_Movement == MovementType::Clamped) {
        // The bounds were measured before the move, so the step is passed as the delta instead of
        // measuring again.
        const float over = OffsetFor(b, position - current);
        if (over != 0.0f) {
            position += over;
            m_Velocity = 0.0f;
        }
    }
    MoveContentTo(position);
}

} // namespace engine
