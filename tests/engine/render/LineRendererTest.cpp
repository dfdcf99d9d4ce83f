/*
 * Covers a line's points, its width along its length and the conditions for drawing it, on a
 * component attached to an object in a headless engine. Each test starts with a new line, and the
 * object's transform and active state are changed to see how they reach the line.
 */
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/render/LineRenderer.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class LineRendererTest : public ::testing::Test {
protected:
    HeadlessBackend backend;
    Engine& engine = backend.GetEngine();
    GameObject& object = engine.CreateObject("line");
    LineRenderer& line = object.AddComponent<LineRenderer>();
};

TEST_F(LineRendererTest, HoldsItsPoints) {
    line.SetPositions({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    EXPECT_EQ(line.PositionCount(), 3u);
    EXPECT_EQ(line.GetPosition(2), glm::vec3(1, 1, 0));
    line.SetPosition(1, {5, 5, 5});
    line.SetPosition(3, {9, 9, 9}); // appends
    EXPECT_EQ(line.PositionCount(), 4u);
    EXPECT_EQ(line.GetPosition(1), glm::vec3(5, 5, 5));

    LogCapture log;
    // With four points, 7 is out of range: the read logs an error and gives zero.
    EXPECT_EQ(line.GetPosition(7), glm::vec3(0.0f));
    // Index 4 would append; 9 would leave a gap, so it is refused and the count stays.
    line.SetPosition(9, {1, 1, 1});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "position 7"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "position 9"));
    EXPECT_EQ(line.PositionCount(), 4u);
}

TEST_F(LineRendererTest, LocalPointsMoveWithTheObjectWorldPointsDoNot) {
    line.SetPositions({{1, 0, 0}, {2, 0, 0}});
    object.GetTransform().SetPosition({0, 10, 0});
    object.GetTransform().SetLocalScale(glm::vec3(2.0f));
    EXPECT_EQ(line.WorldPosition(1), glm::vec3(2, 0, 0));
    line.SetUseWorldSpace(false);
    // The local point (2, 0, 0) is doubled to (4, 0, 0), then moved up by 10. Before the switch
    // the same point was returned untouched.
    EXPECT_EQ(line.WorldPosition(1), glm::vec3(4, 10, 0));
}

TEST_F(LineRendererTest, WidthRunsFromStartToEnd) {
    line.SetWidth(0.4f, 0.0f);
    EXPECT_FLOAT_EQ(line.WidthAt(0.0f), 0.4f);
    // A quarter of the way from 0.4 to 0 is 0.4 - 0.1 = 0.3. Beyond 1 the end width holds.
    EXPECT_FLOAT_EQ(line.WidthAt(0.25f), 0.3f);
    EXPECT_FLOAT_EQ(line.WidthAt(2.0f), 0.0f);
    LogCapture log;
    line.SetWidth(-1.0f);
    EXPECT_FLOAT_EQ(line.StartWidth(), 0.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "width"));
}

TEST_F(LineRendererTest, DrawnOnlyWhileActiveAndEnabledWithASegment) {
    // A single point makes no segment, so being active and enabled is not enough.
    line.SetPositions({{0, 0, 0}});
    EXPECT_FALSE(line.ShouldDraw());
    line.SetPosition(1, {0, 1, 0});
    EXPECT_TRUE(line.ShouldDraw());
    line.SetEnabled(false);
    EXPECT_FALSE(line.ShouldDraw());
    line.SetEnabled(true);
    object.SetActive(false);
    EXPECT_FALSE(line.ShouldDraw());
    object.SetActive(true);
    EXPECT_TRUE(line.ShouldDraw());
}

} // namespace
