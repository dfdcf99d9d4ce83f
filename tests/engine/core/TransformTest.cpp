#include "engine/core/Engine.h"

#include <glm/gtc/epsilon.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace engine;

namespace {

MATCHER_P(Near, expected, "") { return glm::all(glm::epsilonEqual(arg, expected, 1e-4f)); }

TEST(TransformTest, ChildFollowsParentAndKeepsWorldPlacementWhenReparented) {
    Engine engine;
    Transform& parent = engine.CreateObject("parent").GetTransform();
    Transform& child = engine.CreateObject("child").GetTransform();
    parent.SetPosition({10, 0, 0});
    parent.SetLocalScale(glm::vec3(2.0f));
    parent.SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    child.SetPosition({10, 0, 5});
    child.SetParent(&parent); // keeps the world position
    EXPECT_THAT(child.Position(), Near(glm::vec3(10, 0, 5)));
    EXPECT_THAT(child.LossyScale(), Near(glm::vec3(1.0f)));
    parent.SetPosition({0, 1, 0});
    EXPECT_THAT(child.Position(), Near(glm::vec3(0, 1, 5)));
    child.SetParent(nullptr);
    EXPECT_THAT(child.Position(), Near(glm::vec3(0, 1, 5)));
    EXPECT_EQ(parent.ChildCount(), 0u);
}

TEST(TransformTest, LocalPlacementUnderAParentWithoutKeepingWorld) {
    Engine engine;
    Transform& parent = engine.CreateObject("parent").GetTransform();
    parent.SetPosition({1, 2, 3});
    Transform& child = engine.CreateObject("child", &parent).GetTransform();
    child.SetLocalPosition({0, 1, 0});
    EXPECT_THAT(child.Position(), Near(glm::vec3(1, 3, 3)));
    EXPECT_EQ(parent.Find("child"), &child);
    EXPECT_EQ(parent.Find("nobody"), nullptr);
}

TEST(TransformTest, LookRotationPointsForwardAlongTheDirection) {
    const glm::vec3 directions[] = {{0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 0, -1}, {1, 0, 1}, {0, 1, 0}};
    for (const glm::vec3& d : directions) {
        glm::quat q = LookRotation(d);
        EXPECT_THAT(q * glm::vec3(0, 0, 1), Near(glm::normalize(d)));
    }
    // Forward +z, right +x, up +y.
    EXPECT_THAT(LookRotation({1, 0, 0}) * glm::vec3(1, 0, 0), Near(glm::vec3(0, 0, -1)));
}

TEST(TransformTest, WorldMatrixIsRebuiltOnlyAfterAChange) {
    Engine engine;
    Transform& t = engine.CreateObject("t").GetTransform();
    Transform& child = engine.CreateObject("c", &t).GetTransform();
    (void)child.Position();
    const uint64_t before = Transform::MatrixRebuilds();
    (void)child.Position();
    (void)child.LocalToWorld();
    EXPECT_EQ(Transform::MatrixRebuilds(), before);
    t.SetLocalPosition({1, 0, 0});
    EXPECT_THAT(child.Position(), Near(glm::vec3(1, 0, 0)));
    EXPECT_GT(Transform::MatrixRebuilds(), before);
}

} // namespace
