#pragma once

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace testing_support {

// A finger on the screen, the way a player's arrives: fed to the engine's
// Input with a frame stepped after each change, so the interface's UiInput
// hit-tests it like any touch (what is on top, what is shown, what may be
// used). Cheap to make: build one where it is needed, so a test that
// relaunches its backend never keeps a stale one.
class Pointer {
public:
    using Step = std::function<void()>;

    Pointer(engine::Input& input, Step step) : m_Input(input), m_Step(std::move(step)) {}
    explicit Pointer(engine::HeadlessBackend& backend)
        : Pointer(backend.GetEngine().GetInput(), [&backend] { backend.Step(); }) {}

    void Down(glm::vec2 at) {
        if (!engine::Engine::HasCurrent() || !engine::Engine::Get().FindObjectOfType<engine::UiInput>())
            ADD_FAILURE() << "no UiInput: a tap would land nowhere";
        m_Input.PointerDown(at);
        m_Step();
    }
    void MoveTo(glm::vec2 at) {
        m_Input.PointerMove(at);
        m_Step();
    }
    void Up(glm::vec2 at) {
        m_Input.PointerUp(at);
        m_Step();
    }
    // Down, a frame, up, a frame: the click lands on the second frame.
    void Tap(glm::vec2 at) {
        Down(at);
        Up(at);
    }
    // A tap on the middle of an interface object as it is on screen.
    void Tap(engine::GameObject& object) { Tap(Centre(object)); }
    void Tap(engine::Component& component) { Tap(component.GetGameObject()); }

    // The middle of an interface object's rect in screen pixels: an overlay
    // canvas is laid out in pixels, a world canvas is seen through its camera.
    static glm::vec2 Centre(engine::GameObject& object) {
        const auto corners = engine::RectTransform::Of(object).WorldCorners();
        const glm::vec3 middle = (corners[0] + corners[2]) * 0.5f;
        const engine::Canvas* canvas = engine::Canvas::RootOf(object.GetTransform());
        if (!canvas) ADD_FAILURE() << object.Name() << " is on no canvas";
        const engine::Camera* camera = canvas ? canvas->EventCamera() : nullptr;
        if (camera) return glm::vec2(camera->WorldToScreenPoint(middle));
        return glm::vec2(middle);
    }

private:
    engine::Input& m_Input;
    Step m_Step;
};

} // namespace testing_support
