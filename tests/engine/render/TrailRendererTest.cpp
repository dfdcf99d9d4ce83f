#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/render/TrailRenderer.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A trail on an object that moves one unit along x before every 0.1 s
// frame. Points live 0.3 s: three frames, though three 0.1 s steps add up
// to a hair under 0.3 in floating point.
class TrailRendererTest : public ::testing::Test {
protected:
    TrailRendererTest() {
        trail.SetTime(0.3f);
        trail.SetMinVertexDistance(0.1f);
    }

    void MoveAndStep(int frames, float by = 1.0f) {
        for (int i = 0; i < frames; ++i) {
            object.GetTransform().SetPosition(object.GetTransform().Position() + glm::vec3(by, 0, 0));
            backend.Step();
        }
    }

    HeadlessBackend backend{0.1};
    Engine& engine = backend.GetEngine();
    GameObject& object = engine.CreateObject("truck");
    TrailRenderer& trail = object.AddComponent<TrailRenderer>();
};

TEST_F(TrailRendererTest, PointsExpireOnTheFrameTheyReachTheirTime) {
    MoveAndStep(3);
    ASSERT_EQ(trail.Points().size(), 3u);
    EXPECT_EQ(trail.Points().front().Position, glm::vec3(1, 0, 0));
    EXPECT_EQ(trail.Points().back().Position, glm::vec3(3, 0, 0));
    EXPECT_NEAR(trail.Age(0), 0.2, 1e-6);
    MoveAndStep(1); // the first point is 0.3 s old
    ASSERT_EQ(trail.Points().size(), 3u);
    EXPECT_EQ(trail.Points().front().Position, glm::vec3(2, 0, 0));
}

TEST_F(TrailRendererTest, AStillObjectAddsNoPointsAndItsTrailShrinks) {
    MoveAndStep(2);
    backend.Step();
    EXPECT_EQ(trail.Points().size(), 2u);
    backend.Step(); // the frame-1 point goes
    ASSERT_EQ(trail.Points().size(), 1u);
    EXPECT_EQ(trail.Points().front().Position, glm::vec3(2, 0, 0));
}

TEST_F(TrailRendererTest, MovesWithinTheMinimumDistanceAreNotRecorded) {
    trail.SetTime(10);
    MoveAndStep(1);
    MoveAndStep(3, 0.03f); // 0.09 in all
    EXPECT_EQ(trail.Points().size(), 1u);
    MoveAndStep(1, 0.03f);
    EXPECT_EQ(trail.Points().size(), 2u);
}

TEST_F(TrailRendererTest, NotEmittingLetsTheTrailAgeOut) {
    MoveAndStep(3);
    trail.SetEmitting(false);
    MoveAndStep(1);
    EXPECT_EQ(trail.Points().size(), 2u);
    MoveAndStep(2);
    EXPECT_TRUE(trail.Points().empty());
}

TEST_F(TrailRendererTest, SwitchedOffKeepsItsPointsAndCarriesOn) {
    MoveAndStep(2);
    object.SetActive(false);
    backend.RunFrames(50);
    EXPECT_EQ(trail.Points().size(), 2u);
    object.SetActive(true);
    // The trail's clock stood still while it was off: nothing aged out.
    MoveAndStep(1);
    ASSERT_EQ(trail.Points().size(), 3u);
    EXPECT_EQ(trail.Points().front().Position, glm::vec3(1, 0, 0));
    MoveAndStep(1);
    EXPECT_EQ(trail.Points().front().Position, glm::vec3(2, 0, 0));
    trail.Clear();
    EXPECT_TRUE(trail.Points().empty());
    EXPECT_FALSE(trail.ShouldDraw());
}

} // namespace
