/*
 * Checks how a piece measures itself for carrying, returns to its place and grows there.
 * CalculateScale stores the current local pose and derives the scale in hands from the rendered
 * size. Restore applies the stored position and rotation under a given parent but leaves the scale
 * at zero, and Dismantle, run as a routine, raises it to the stored LocalScale. Frames last 0.1 s,
 * so the timing tests count frames.
 */
#include "game/structure/Piece.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

using namespace engine;
using game::Piece;

namespace {

// Exists only to run routines. Dismantle is started on a separate worker object, so destroying the
// piece does not remove the component that runs its routine.
class Host : public Component {};

class PieceTest : public ::testing::Test {
protected:
    HeadlessBackend backend{0.1};
    Engine& engine = backend.GetEngine();
    std::shared_ptr<Material> material = Material::Create("white");

    GameObject& Part(Transform* parent, const glm::vec3& meshSize, const char* name = "part") {
        GameObject& object = engine.CreateObject(name, parent);
        object.AddComponent<MeshRenderer>(MeshPrimitives::Box(meshSize), material);
        return object;
    }
};

TEST_F(PieceTest, CalculateScaleFitsTheLargestExtentToMaxMeshSize) {
    struct Case {
        const char* Name;
        glm::vec3 Mesh;
        float PieceScale;
        float ParentScale;
        glm::quat Rotation;
        bool RendererOnChild;
        float Expected;
    };
    const glm::quat none(1, 0, 0, 0);
    // At 45 degrees the world extent matches neither side of the box: (1 + 0.1) * 0.7071 = 0.7778.
    // A calculation that ignored rotation would use 1 and fail.
    const glm::quat quarterTurn = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
    // The expected value is 0.4 divided by the largest world extent, at most 1, times the scales
    // of piece and parent. For "scaled piece" the extent is 0.5, so 0.4 / 0.5 = 0.8, and 0.8 * 0.5
    // = 0.4.
    const Case cases[] = {
        {"2 units long at unit scale", {2.0f, 0.2f, 0.2f}, 1, 1, none, false, 0.2f},
        {"0.3 long keeps its size", {0.3f, 0.1f, 0.1f}, 1, 1, none, false, 1.0f},
        {"exactly the limit", {0.4f, 0.4f, 0.4f}, 1, 1, none, false, 1.0f},
        {"tallest axis counts", {0.1f, 0.8f, 0.1f}, 1, 1, none, false, 0.5f},
        // World size 2 under a parent of scale 2; the parent's x scale is then multiplied back in.
        {"scaled parent", {1.0f, 0.1f, 0.1f}, 1, 2, none, false, 0.4f},
        {"scaled piece", {1.0f, 0.1f, 0.1f}, 0.5f, 1, none, false, 0.4f},
        // A 1 x 0.1 box turned 45 degrees covers 0.7778 in x and z.
        {"turned piece", {1.0f, 0.1f, 0.1f}, 1, 1, quarterTurn, false, 0.4f / 0.77781746f},
        {"renderer below the piece", {0.8f, 0.1f, 0.1f}, 1, 1, none, true, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GameObject& root = engine.CreateObject("root");
        root.GetTransform().SetLocalScale(glm::vec3(c.ParentScale));
        root.GetTransform().SetPosition({5, 0, 1});
        GameObject& piece = c.RendererOnChild ? engine.CreateObject("piece", &root.GetTransform())
                                              : Part(&root.GetTransform(), c.Mesh, "piece");
        // The piece has no renderer of its own in this case, so the size has to come from its
        // children.
        if (c.RendererOnChild) Part(&piece.GetTransform(), c.Mesh, "mesh");
        piece.GetTransform().SetLocalScale(glm::vec3(c.PieceScale));
        piece.GetTransform().SetLocalRotation(c.Rotation);
        piece.GetTransform().SetLocalPosition({0.5f, 1, 0});
        Piece& p = piece.AddComponent<Piece>();
        p.CalculateScale();
        EXPECT_NEAR(p.ScaleInHands, c.Expected, 1e-5f);
        EXPECT_EQ(p.LocalPosition, glm::vec3(0.5f, 1, 0));
        EXPECT_EQ(p.LocalRotation, c.Rotation);
        EXPECT_EQ(p.LocalScale, glm::vec3(c.PieceScale));
        EXPECT_EQ(p.TargetPosition, piece.GetTransform().Position());
        // The target is in world space, so the parent's scale applies to the local offset: 5.5
        // under a parent of scale 1, but 6 under scale 2.
        EXPECT_NEAR(p.TargetPosition.x, 5.0f + 0.5f * c.ParentScale, 1e-5f);
        engine.Destroy(root);
    }
}

TEST_F(PieceTest, ShowScaleLogsTheScaleInHands) {
    LogCapture log;
    // A length of 2 against the limit of 0.4 gives the 0.2 expected in the log.
    Piece& piece = Part(nullptr, {2.0f, 0.1f, 0.1f}).AddComponent<Piece>();
    piece.CalculateScale();
    piece.ShowScale();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Scale: 0.2"));
}

TEST_F(PieceTest, RestorePutsItBackInPlaceInvisible) {
    GameObject& root = engine.CreateObject("structure");
    root.GetTransform().SetPosition({2, 0, 2});
    GameObject& elsewhere = engine.CreateObject("truck");
    Piece& piece = Part(&elsewhere.GetTransform(), glm::vec3(0.2f)).AddComponent<Piece>();
    // The pose is set by hand and differs from where the part stands now, so Restore must use
    // these fields and not the current transform.
    piece.LocalPosition = {0.5f, 1.0f, -0.25f};
    piece.LocalRotation = glm::angleAxis(1.0f, glm::vec3(0, 1, 0));
    piece.LocalScale = {1, 2, 1};

    piece.Restore(root.GetTransform());
    const Transform& t = piece.GetTransform();
    EXPECT_EQ(t.Parent(), &root.GetTransform());
    EXPECT_EQ(t.LocalPosition(), piece.LocalPosition);
    EXPECT_EQ(t.LocalRotation(), piece.LocalRotation);
    EXPECT_EQ(t.LocalScale(), glm::vec3(0.0f));
    // The root is neither turned nor scaled, so the world position is a plain sum: (2, 0, 2) +
    // (0.5, 1, -0.25).
    EXPECT_EQ(t.Position(), glm::vec3(2.5f, 1.0f, 1.75f));
}

TEST_F(PieceTest, DismantleGrowsToTheAuthoredScaleInExactlyFourSeconds) {
    GameObject& root = engine.CreateObject("structure");
    Piece& piece = Part(&root.GetTransform(), glm::vec3(0.2f)).AddComponent<Piece>();
    // Uneven on purpose: each axis has to reach its own end value, which one uniform factor of 1
    // would not give.
    piece.LocalScale = {1, 2, 1};
    piece.Restore(root.GetTransform());
    Host& worker = engine.CreateObject("worker").AddComponent<Host>();

    RoutineHandle growing = worker.StartRoutine(piece.Dismantle());
    const Transform& t = piece.GetTransform();
    backend.RunFrames(39); // 3.9 s
    // One frame before the end the height is close to 2 but short of it, so the growth neither
    // finishes early nor jumps at the end.
    EXPECT_GT(t.LocalScale().y, 1.9f);
    EXPECT_LT(t.LocalScale().y, 2.0f);
    EXPECT_TRUE(growing.IsRunning());
    backend.Step(); // 4.0 s: the tween lands on its end value
    EXPECT_EQ(t.LocalScale(), piece.LocalScale);
    // The routine sees the finished tween at its next resume, one frame on.
    EXPECT_TRUE(growing.IsRunning());
    backend.Step();
    EXPECT_FALSE(growing.IsRunning());
    EXPECT_EQ(t.LocalScale(), piece.LocalScale);
}

TEST_F(PieceTest, DismantleEndsWhenThePieceIsDestroyedWhileGrowing) {
    GameObject& root = engine.CreateObject("structure");
    Piece& piece = Part(&root.GetTransform(), glm::vec3(0.2f)).AddComponent<Piece>();
    piece.Restore(root.GetTransform());
    Host& worker = engine.CreateObject("worker").AddComponent<Host>();
    RoutineHandle growing = worker.StartRoutine(piece.Dismantle());
    backend.RunFrames(10);
    // The piece goes with its parent while the worker lives on, so the routine has to notice the
    // loss itself. Two frames leave room for the removal and for its next resume.
    engine.Destroy(root);
    backend.RunFrames(2);
    EXPECT_FALSE(growing.IsRunning());
}

TEST_F(PieceTest, ASecondPieceOnOneObjectIsRefused) {
    LogCapture log;
    GameObject& part = Part(nullptr, glm::vec3(0.2f));
    Piece& first = part.AddComponent<Piece>();
    part.AddComponent<Piece>();
    // Counted after a frame, so a refused component that is removed late is gone by then. The
    // first piece must be the survivor.
    backend.Step();
    std::vector<Piece*> pieces;
    part.GetComponents(pieces);
    EXPECT_EQ(pieces, std::vector<Piece*>{&first});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "already has a Piece"));
}

} // namespace
