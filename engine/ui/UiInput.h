#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerTarget.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {

class Canvas;
class Graphic;

// The interface's event system: each frame it reads the first touch, finds
// the topmost raycast target under it and hands presses and drags to the
// first PointerTarget up from there (buttons press; scroll views drag). A
// finger that moves further than DragThreshold from where it pressed, while
// something above can be dragged, becomes a drag: the press is cancelled.
// One is enough; put it on any object.
class UiInput final : public Component {
public:
    struct Hit {
        Graphic* Target = nullptr;
        Canvas* RootCanvas = nullptr;
    };

    // Screen pixels; 20 suits a finger on a 1080-wide phone.
    float DragThreshold() const { return m_DragThreshold; }
    void SetDragThreshold(float pixels) { m_DragThreshold = pixels > 0 ? pixels : 0; }

    // Every raycast target under the point, topmost first: canvases by draw
    // order, then the hierarchy (later siblings on top). World canvases are
    // seen through the main camera.
    static std::vector<Hit> RaycastAll(glm::vec2 screenPoint);
    // For "is the pointer over the interface" checks: true when any target is hit.
    static bool IsOverInterface(glm::vec2 screenPoint);
    // Whether the current touch is over the interface (or pressing in it).
    bool IsPointerOverInterface() const;

    bool IsPressing() const { return m_Down; }
    bool IsDragging() const { return m_Dragging; }
    // The component that took the current press or drag, if any.
    Component* PressTarget() const { return m_PressTarget.Get(); }
    Component* DragTarget() const { return m_DragTarget.Get(); }

protected:
    void Update() override;
    void OnDisable() override { Cancel(); }

private:
    struct Handlers {
        Component* Press = nullptr;
        Component* Drag = nullptr;
    };
    static Handlers FindHandlers(const Graphic* topmost);
    bool IsOver(const Component& target, glm::vec2 position) const;
    PointerEvent MakeEvent(glm::vec2 position, const Component* target) const;

    void Press(glm::vec2 position);
    void Move(glm::vec2 position);
    void Release(glm::vec2 position);
    void Cancel();

    float m_DragThreshold = 20.0f;
    bool m_Down = false;
    bool m_Dragging = false;
    glm::vec2 m_PressPosition{0.0f};
    glm::vec2 m_LastPosition{0.0f};
    Ref<Component> m_PressTarget;
    Ref<Component> m_DragTarget;
};

} // namespace engine
