#pragma once

#include "engine/ui/PointerEvent.h"

namespace engine {

// A component the event system (UiInput) talks to. It finds, from the
// topmost raycast target up its parents, the first component that handles
// presses and the first that handles drags, and calls them.
class PointerTarget {
public:
    virtual ~PointerTarget() = default;

    virtual bool HandlesPress() const { return false; }
    virtual bool HandlesDrag() const { return false; }

    // Presses: down, each move while held (Inside may change), up; or cancel
    // when the press is taken away (a drag began, the touch was lost).
    virtual void OnPointerDown(const PointerEvent& /*e*/) {}
    virtual void OnPointerMove(const PointerEvent& /*e*/) {}
    virtual void OnPointerUp(const PointerEvent& /*e*/) {}
    virtual void OnPointerCancel() {}

    // Drags: told of every press that might become one, then begin, a step
    // every frame while dragging (Delta may be zero), end.
    virtual void OnInitializePotentialDrag(const PointerEvent& /*e*/) {}
    virtual void OnBeginDrag(const PointerEvent& /*e*/) {}
    virtual void OnDrag(const PointerEvent& /*e*/) {}
    virtual void OnEndDrag(const PointerEvent& /*e*/) {}

protected:
    PointerTarget() = default;
    PointerTarget(const PointerTarget&) = default;
    PointerTarget& operator=(const PointerTarget&) = default;
};

} // namespace engine
