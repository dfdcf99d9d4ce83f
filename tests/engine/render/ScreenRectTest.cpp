#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/ScreenRect.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

using Corners = std::array<glm::vec3, 4>;

// Corners of a w x h rect centred on `center`, turned by `degrees` about the
// axis, in order round the rect.
Corners Rect(glm::vec3 center, float w, float h, float degrees = 0, glm::vec3 axis = {0, 0, 1}) {
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), axis);
    Corners out;
    const glm::vec2 corner[4] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (size_t i = 0; i < 4; ++i) out[i] = center + turn * glm::vec3(corner[i].x * w / 2, corner[i].y * h / 2, 0);
    return out;
}

Corners Reversed(Corners c) { return {c[3], c[2], c[1], c[0]}; }

struct RectCase {
    std::string Name;
    Corners Rect;
    glm::vec2 Point;
    bool WithCamera;
    bool Inside;
};

// The camera sits at the origin looking along +z with a 90 degree view on a
// 1000 x 1000 screen, so at z = 10 a world unit is 50 pixels and world
// (x, y, 10) shows at pixel (500 + 50x, 500 + 50y).
class ScreenRectTest : public ::testing::Test {
protected:
    ScreenRectTest() {
        camera.SetFieldOfView(90);
        camera.SetScreenSize({1000, 1000});
    }
    HeadlessBackend backend;
    Engine& engine = backend.GetEngine();
    Camera& camera = engine.CreateObject("camera").AddComponent<Camera>();
};

TEST_F(ScreenRectTest, Table) {
    const Corners button = Rect({200, 150, 0}, 200, 100);        // pixels 100..300 x 100..200
    const Corners diamond = Rect({500, 500, 0}, 141.42f, 141.42f, 45); // half-diagonal 100 px
    const Corners sign = Rect({0, 0, 10}, 2, 2);                 // pixels 450..550 both ways
    const Corners turnedSign = Rect({0, 0, 10}, 2, 2, 45);       // half-diagonal 1.414 units
    const Corners tilted = Rect({0, 0, 10}, 4, 2, 60, {1, 0, 0}); // leaning back, 2 units tall
    const Corners behind = Rect({0, 0, -10}, 20, 20);
    const Corners line = {glm::vec3(0, 0, 0), {100, 0, 0}, {200, 0, 0}, {300, 0, 0}};

    const std::vector<RectCase> cases = {
        {"overlay inside", button, {150, 150}, false, true},
        {"overlay right of it", button, {350, 150}, false, false},
        {"overlay left of it", button, {50, 150}, false, false},
        {"overlay above it", button, {150, 250}, false, false},
        {"overlay below it", button, {150, 50}, false, false},
        {"overlay on the edge", button, {100, 150}, false, true},
        {"overlay other winding", Reversed(button), {150, 150}, false, true},
        {"overlay diamond inside", diamond, {540, 540}, false, true},
        // Inside the diamond's bounding box but outside the diamond itself.
        {"overlay diamond corner", diamond, {580, 580}, false, false},
        {"overlay diamond other winding", Reversed(diamond), {580, 580}, false, false},
        {"overlay no area", line, {150, 0}, false, false},
        {"world centre", sign, {500, 500}, true, true},
        {"world right of it", sign, {560, 500}, true, false},
        {"world left of it", sign, {440, 500}, true, false},
        {"world above it", sign, {500, 560}, true, false},
        {"world below it", sign, {500, 440}, true, false},
        {"world turned, along its diagonal", turnedSign, {500 + 50 * 1.3f, 500}, true, true},
        {"world turned, where the square's corner was", turnedSign, {500 + 45, 500 + 45}, true, false},
        {"world tilted, within its foreshortened height", tilted, {500, 500 + 50 * 0.4f}, true, true},
        {"world tilted, beyond it", tilted, {500, 500 + 50 * 0.6f}, true, false},
        {"world behind the camera", behind, {500, 500}, true, false},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ScreenRect::Contains(c.Rect, c.Point, c.WithCamera ? &camera : nullptr), c.Inside);
    }
}

// A point's projection is inside a rect exactly when the point is on it.
TEST_F(ScreenRectTest, AgreesWithProjectedPointsOnATurnedTiltedRect) {
    camera.GetTransform().SetPosition({1, 3, -2});
    camera.GetTransform().LookAt({0, 0, 10});
    const glm::quat turn = glm::angleAxis(glm::radians(35.0f), glm::normalize(glm::vec3(1, 2, 0.5f)));
    const glm::vec3 center(0.5f, 0.2f, 10);
    Corners corners;
    const glm::vec2 corner[4] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (size_t i = 0; i < 4; ++i) corners[i] = center + turn * glm::vec3(corner[i] * glm::vec2(2, 1), 0);
    for (const glm::vec2 local : {glm::vec2(0, 0), glm::vec2(1.9f, 0.9f), glm::vec2(-1.8f, 0.5f), glm::vec2(2.1f, 0),
                                  glm::vec2(0, -1.1f), glm::vec2(-2.2f, 1.2f)}) {
        const bool on = std::fabs(local.x) <= 2 && std::fabs(local.y) <= 1;
        const glm::vec3 screen = camera.WorldToScreenPoint(center + turn * glm::vec3(local, 0));
        EXPECT_EQ(ScreenRect::Contains(corners, glm::vec2(screen), &camera), on) << local.x << ", " << local.y;
    }
}

} // namespace
