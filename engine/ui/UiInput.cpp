/*
 * Turns the first touch into press and drag callbacks on interface components. Update maps the
 * touch phase to Press, Move, Release or Cancel; Press picks the targets by raycast, and they are
 * kept until the touch ends, wherever the finger goes. A touch starts as a press and may become a
 * drag, after which the press target hears no more. Targets are held as Refs and looked up again
 * through Live for later events, since a component can vanish or be disabled between them.
 */
#include "engine/ui/UiInput.h"

#include "engine/core/Engine.h"
#include "engine/platform/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

PointerTarget* AsTarget(Component* component) { return ComponentType::As<PointerTarget>(component); }

// Null once the component is gone or switched off mid-press.
PointerTarget* Live(const Ref<Component>& ref) {
    Component* component = ref.Get();
    if (!component || !component->IsActiveAndEnabled()) return nullptr;
    return AsTarget(component);
}

} // namespace

std::vector<UiInput::Hit> UiInput::RaycastAll(glm::vec2 screenPoint) {
    std::vector<Hit> hits;
    const std::vector<Canvas*> canvases = Canvas::RootCanvasesInDrawOrder();
    std::vector<Graphic*> targets;
    // The canvas drawn last is on top, so walk the draw order backwards to get its hits first.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        targets.clear();
        (*it)->RaycastTargets(screenPoint, targets);
        for (Graphic* g : targets) hits.push_back({g, *it});
    }
    return hits;
}

bool UiInput::IsOverInterface(glm::vec2 screenPoint) { return !RaycastAll(screenPoint).empty(); }

bool UiInput::IsPointerOverInterface() const {
    // A press that began on a target still counts after the finger slides off it.
    if (m_Down && (m_PressTarget.Get() || m_DragTarget.Get())) return true;
    const Input& input = GetGameObject().GetEngine().GetInput();
    return input.HasTouch() && IsOverInterface(input.FirstTouch().Position);
}

UiInput::Handlers UiInput::FindHandlers(const Graphic* topmost) {
    Handlers found;
    if (!topmost) return found;
    // Press and drag are looked for separately on the way up: a button inside a scroll view gives
    // the button as Press and the scroll view as Drag. Disabled components are passed over and the
    // climb goes on.
    for (const Transform* t = &topmost->GetTransform(); t && !(found.Press && found.Drag); t = t->Parent()) {
        for (const auto& component : t->GetGameObject().Components()) {
            PointerTarget* target = AsTarget(component.get());
            if (!target || !component->IsActiveAndEnabled()) continue;
            if (!found.Press && target->HandlesPress()) found.Press = component.get();
            if (!found.Drag && target->HandlesDrag()) found.Drag = component.get();
        }
    }
    return found;
}

bool UiInput::IsOver(const Component& target, glm::vec2 position) const {
    const std::vector<Hit> hits = RaycastAll(position);
    if (hits.empty()) return false;
    // Resolved from the topmost hit just as Press does it, so a child graphic of the target counts
    // as the target, while something covering it does not.
    const Handlers handlers = FindHandlers(hits.front().Target);
    return handlers.Press == &target || handlers.Drag == &target;
}

PointerEvent UiInput::MakeEvent(glm::vec2 position, const Component* target) const {
    PointerEvent e;
    e.Position = position;
    e.PressPosition = m_PressPosition;
    // Measured from the last position, so callers update m_LastPosition only after making the
    // event.
    e.Delta = position - m_LastPosition;
    e.Inside = target && IsOver(*target, position);
    return e;
}

void UiInput::Update() {
    const Input& input = GetGameObject().GetEngine().GetInput();
    if (!input.HasTouch()) {
        if (m_Down) Cancel(); // the touch went away without an end
        return;
    }
    const Touch& touch = input.FirstTouch();
    switch (touch.Phase) {
    case TouchPhase::Began:
        if (m_Down) Cancel();
        Press(touch.Position);
        break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
        if (m_Down) Move(touch.Position);
        break;
    case TouchPhase::Ended:
        if (m_Down) {
            // Move first, so a finger that jumped far in its last frame still begins a drag, which
            // Release then ends, instead of counting as a press.
            Move(touch.Position);
            Release(touch.Position);
        }
        break;
    }
}

void UiInput::Press(glm::vec2 position) {
    m_Down = true;
    m_Dragging = false;
    m_PressPosition = position;
    m_LastPosition = position;
    m_PressTarget.Reset();
    m_DragTarget.Reset();
    const std::vector<Hit> hits = RaycastAll(position);
    // m_Down stays set with no targets, so later moves of this touch reach nobody.
    if (hits.empty()) return; // the touch is the scene's
    const Handlers handlers = FindHandlers(hits.front().Target);
    m_PressTarget = handlers.Press;
    m_DragTarget = handlers.Drag;
    PointerEvent e;
    e.Position = e.PressPosition = position;
    e.Inside = true;
    if (PointerTarget* drag = Live(m_DragTarget)) drag->OnInitializePotentialDrag(e);
    if (PointerTarget* press = Live(m_PressTarget)) press->OnPointerDown(e);
}

void UiInput::Move(glm::vec2 position) {
    if (m_Dragging) {
        // This comes before the check for an unmoved finger, so a drag gets OnDrag each frame,
        // with zero Delta while the finger rests.
        if (PointerTarget* drag = Live(m_DragTarget)) drag->OnDrag(MakeEvent(position, nullptr));
        else m_Dragging = false;
        m_LastPosition = position;
        return;
    }
    if (position == m_LastPosition) return;
    PointerTarget* drag = Live(m_DragTarget);
    // Measured from where the press began, not the last frame, so slow movement adds up. With a
    // threshold of 20, going from (100, 100) to (112, 116) is exactly 20 and starts the drag.
    if (drag && glm::length(position - m_PressPosition) >= m_DragThreshold) {
        // A component that takes both press and drag gets no cancel; its press simply turns into
        // the drag.
        if (PointerTarget* press = Live(m_PressTarget); press && m_PressTarget.Get() != m_DragTarget.Get())
            press->OnPointerCancel();
        m_PressTarget.Reset();
        m_Dragging = true;
        PointerEvent e = MakeEvent(position, nullptr);
        e.Inside = true;
        drag->OnBeginDrag(e);
        m_LastPosition = position;
        return;
    }
    if (PointerTarget* press = Live(m_PressTarget)) press->OnPointerMove(MakeEvent(position, m_PressTarget.Get()));
    m_LastPosition = position;
}

void UiInput::Release(glm::vec2 position) {
    if (m_Dragging) {
        if (PointerTarget* drag = Live(m_DragTarget)) drag->OnEndDrag(MakeEvent(position, nullptr));
    } else if (PointerTarget* press = Live(m_PressTarget)) {
        press->OnPointerUp(MakeEvent(position, m_PressTarget.Get()));
    }
    // Cleared after the callback, so the handler can still ask for the press state and targets.
    m_Down = false;
    m_Dragging = false;
    m_PressTarget.Reset();
    m_DragTarget.Reset();
}

// Ends the touch without OnPointerUp, so nothing is clicked. A drag still gets its OnEndDrag, at
// the last known position. With nothing pressed it only resets the state.
void UiInput::Cancel() {
    if (m_Dragging) {
        if (PointerTarget* drag = Live(m_DragTarget)) drag->OnEndDrag(MakeEvent(m_LastPosition, nullptr));
    } else if (PointerTarget* press = Live(m_PressTarget)) {
        press->OnPointerCancel();
    }
    m_Down = false;
    m_Dragging = false;
    m_PressTarget.Reset();
    m_DragTarget.Reset();
}

} // namespace engine
