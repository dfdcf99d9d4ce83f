/*
 * Checks placement arithmetic, matrix caching and move tracking of transforms. Expected positions
 * are worked out by hand and compared within a small tolerance. Moves can be made through a
 * Transform or through its Placement alone, and the later tests hold both to the same results,
 * including stale matrices below a moved parent and the list of watched transforms that moved. The
 * last test follows a placement from a destroyed object to the next one created.
 */
#include "engine/core/Engine.h"

#include <glm/gtc/epsilon.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// Compares component by component, since rotations and scales leave rounding errors that exact
// equality would reject.
MATCHER_P(Near, expected, "") { return glm::all(glm::epsilonEqual(arg, expected, 1e-4f)); }

TEST(TransformTest, ChildFollowsParentAndKeepsWorldPlacementWhenReparented) {
    Engine engine;
    Transform& parent = engine.CreateObject("parent").GetTransform();
    Transform& child = engine.CreateObject("child").GetTransform();
    parent.SetPosition({10, 0, 0});
    parent.SetLocalScale(glm::vec3(2.0f));
    parent.SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    child.SetPosition({10, 0, 5});
    // The child sits (0, 0, 5) from the parent. Undoing the 90 degree turn about y gives (-5, 0,
    // 0), and undoing the scale of 2 gives a local position of (-2.5, 0, 0) with a local scale of
    // 0.5.
    child.SetParent(&parent); // keeps the world position
    EXPECT_THAT(child.Position(), Near(glm::vec3(10, 0, 5)));
    EXPECT_THAT(child.LossyScale(), Near(glm::vec3(1.0f)));
    parent.SetPosition({0, 1, 0});
    // The offset of (0, 0, 5) is unchanged, so the parent's new position (0, 1, 0) puts the child
    // at (0, 1, 5).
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
    // (0, 1, 0) is the awkward one: it is parallel to the up axis, which then cannot define a
    // sideways direction. (1, 0, 1) is not of unit length, hence the normalize in the comparison.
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
    // The counter is shared by all transforms, so only its change matters. The read just before
    // this has already brought the matrices up to date.
    const uint64_t before = Transform::MatrixRebuilds();
    (void)child.Position();
    (void)child.LocalToWorld();
    EXPECT_EQ(Transform::MatrixRebuilds(), before);
    t.SetLocalPosition({1, 0, 0});
    EXPECT_THAT(child.Position(), Near(glm::vec3(1, 0, 0)));
    // Asks only that something was rebuilt, leaving open how many matrices one move costs.
    EXPECT_GT(Transform::MatrixRebuilds(), before);
}

} // namespace

namespace {

// A move through the placement alone (how the tween pass moves) does what
// the Transform's own move does, whatever the Transform is: a root, a child,
// a parent, clean or dirty, watched or not.
TEST(TransformTest, MovesThroughThePlacementMatchTheTransformsOwn) {
    enum class Shape { Root, Child, CleanParent, CleanLeaf }; // the root is left dirty, the others clean
    for (const Shape shape : {Shape::Root, Shape::Child, Shape::CleanParent, Shape::CleanLeaf}) {
        for (const bool local : {false, true}) {
            SCOPED_TRACE(testing::Message() << "shape " << static_cast<int>(shape) << (local ? " local" : " world"));
            Engine engine;
            // Index 0 is moved through the Transform and index 1 through its placement; both are
            // set up alike.
            Transform* moved[2];
            Transform* below[2] = {nullptr, nullptr};
            for (int way = 0; way < 2; ++way) {
                Transform& holder = engine.CreateObject("holder").GetTransform();
                holder.SetPosition({0, 0, 10});
                // With the holder at (0, 0, 10) and scale 2, world and local differ for the Child
                // shape. A world target of (3, 4, 5) means local (1.5, 2, -2.5), while a local (3,
                // 4, 5) lands at world (6, 8, 20).
                holder.SetLocalScale(glm::vec3(2.0f));
                Transform& t = engine.CreateObject("t", shape == Shape::Child ? &holder : nullptr).GetTransform();
                if (shape == Shape::CleanParent) below[way] = &engine.CreateObject("below", &t).GetTransform();
                if (below[way]) below[way]->SetLocalPosition({1, 0, 0});
                if (shape != Shape::Root) (void)t.LocalToWorld(); // clean: the move must mark it again
                // The child's matrix is brought up to date too, so a move that failed to mark the
                // subtree would leave it visibly stale.
                if (below[way]) (void)below[way]->LocalToWorld();
                moved[way] = &t;
            }
            const glm::vec3 to{3, 4, 5};
            if (local) {
                moved[0]->SetLocalPosition(to);
                Transform::SetLocalPosition(moved[1]->Placed(), to);
            } else {
                moved[0]->SetPosition(to);
                Transform::SetPosition(moved[1]->Placed(), to);
            }
            EXPECT_THAT(moved[1]->LocalPosition(), Near(moved[0]->LocalPosition()));
            EXPECT_THAT(moved[1]->Position(), Near(moved[0]->Position()));
            if (!local) {
                EXPECT_THAT(moved[1]->Position(), Near(to));
            }
            // Column 3 of the matrix is the translation, so this checks the rebuilt matrix as well
            // as the position getter.
            EXPECT_THAT(glm::vec3(moved[1]->LocalToWorld()[3]), Near(glm::vec3(moved[0]->LocalToWorld()[3])));
            if (below[0]) {
                EXPECT_THAT(below[1]->Position(), Near(below[0]->Position()));
            }
        }
    }
}

TEST(TransformTest, AWatchedTransformMovedThroughItsPlacementIsListedOnce) {
    Engine engine;
    Transform& t = engine.CreateObject("t").GetTransform();
    t.SetWatched(true);
    std::vector<Ref<Transform>> moved;
    engine.TakeMoved(moved);
    ASSERT_EQ(moved.size(), 1u); // watching is news by itself
    Transform::SetPosition(t.Placed(), {1, 0, 0});
    // Two moves between two calls of TakeMoved must still give a single entry.
    Transform::SetLocalPosition(t.Placed(), {2, 0, 0});
    engine.TakeMoved(moved);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].Get(), &t);
    // Taking the list empties it, and the vector's former contents are replaced rather than added
    // to.
    engine.TakeMoved(moved);
    EXPECT_TRUE(moved.empty());
}

TEST(TransformTest, ADestroyedObjectsPlacementServesTheNextOneFresh) {
    Engine engine;
    Transform& parent = engine.CreateObject("parent").GetTransform();
    GameObject& gone = engine.CreateObject("gone", &parent);
    gone.GetTransform().SetLocalPosition({7, 8, 9});
    gone.GetTransform().SetWatched(true);
    // Points at the placement, not at the Transform that is about to die. Only the address is
    // compared later.
    Placement* const place = &gone.GetTransform().Placed();
    engine.Destroy(gone);
    // Destroy waits for the end of a frame, so the placement is not free for reuse before this
    // Step.
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(parent.ChildCount(), 0u);
    EXPECT_FALSE(parent.Placed().HasChildren);
    Transform& next = engine.CreateObject("next").GetTransform();
    // Holds because the last released placement is handed out first; creating another object in
    // between would take it instead.
    EXPECT_EQ(&next.Placed(), place);
    EXPECT_EQ(next.Parent(), nullptr);
    EXPECT_EQ(next.LocalPosition(), glm::vec3(0.0f));
    EXPECT_FALSE(next.Watched());
    EXPECT_EQ(next.Placed().Owner, &next);
}

} // namespace
