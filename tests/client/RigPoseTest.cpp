/*
 * Checks the worker's poses in two stages. The plain tests call RigPose::Evaluate directly with a
 * motion, a time in the cycle and whether something is carried, and look at where limbs and body
 * point. The PosedRigTest ones build a worker in a headless engine, set its animator, and read the
 * matrices the draw list holds for its parts. The table given to RigPose::Register is shared state
 * that the draw list depends on, so the fixture sets it and clears it again.
 */
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/render/Animator.h"
#include "engine/render/AnimatorController.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/DrawListBuilder.h"
#include "engine/render/gl/RigPose.h"

#include "support/VectorAssertions.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

using testing_support::Near;
using Motion = PoseTable::Motion;

// A worker's rig as a game describes it.
PoseTable WorkerTable() {
    PoseTable table;
    table.States = {{"Walk", Motion::Walk}, {"Idle", Motion::Breathe}, {"Fall", Motion::TipOver}};
    table.LegLeft = "LegLeft";
    table.LegRight = "LegRight";
    table.ArmLeft = "ArmLeft";
    table.ArmRight = "ArmRight";
    table.Hands = "Hands";
    return table;
}

// Where the far end of a limb hanging `length` below its joint ends up.
glm::vec3 LimbEnd(const RigPose::Pose& pose, RigPose::Limb limb, float length = 0.3f) {
    // Only the rotation is applied, so the result is relative to the joint: a limb at rest ends at
    // (0, -length, 0), and positive z is forward.
    return RigPose::LimbRotation(pose, limb) * glm::vec3(0.0f, -length, 0.0f);
}

TEST(RigPoseTest, WalkingSwingsTheLegsAgainstEachOtherAndTheArmsAgainstTheLegs) {
    // A quarter into the cycle the left leg is furthest forward.
    const RigPose::Pose pose = RigPose::Evaluate(Motion::Walk, 0.25f, false);
    // For a limb of 0.3, reaching 0.15 along z takes a swing of 30 degrees, as 0.3 * sin(30) =
    // 0.15. The arms' 0.1 takes about 19.5 degrees.
    EXPECT_GT(LimbEnd(pose, RigPose::Limb::LegLeft).z, 0.15f);
    EXPECT_LT(LimbEnd(pose, RigPose::Limb::LegRight).z, -0.15f);
    EXPECT_LT(LimbEnd(pose, RigPose::Limb::ArmLeft).z, -0.1f);
    EXPECT_GT(LimbEnd(pose, RigPose::Limb::ArmRight).z, 0.1f);
    // Half a cycle on, the legs have changed places.
    const RigPose::Pose later = RigPose::Evaluate(Motion::Walk, 0.75f, false);
    EXPECT_TRUE(Near(LimbEnd(later, RigPose::Limb::LegLeft), LimbEnd(pose, RigPose::Limb::LegRight)));
    // Leaning into the walk: the body's up tips forward.
    EXPECT_GT((pose.RootRotation * glm::vec3(0, 1, 0)).z, 0.05f);
}

TEST(RigPoseTest, WalkingBobsTwiceACycle) {
    const float atStep = RigPose::Evaluate(Motion::Walk, 0.0f, false).RootOffset.y;
    const float passing = RigPose::Evaluate(Motion::Walk, 0.25f, false).RootOffset.y;
    // The body is high at 0 and again at 0.5, and lower at 0.25 between them, which makes two
    // rises in one leg cycle.
    EXPECT_GT(atStep, passing + 0.02f);
    EXPECT_NEAR(RigPose::Evaluate(Motion::Walk, 0.5f, false).RootOffset.y, atStep, 1e-5f);
}

TEST(RigPoseTest, CarryingHoldsBothArmsOutInFront) {
    for (const Motion state : {Motion::Walk, Motion::Breathe}) {
        for (const float t : {0.0f, 0.25f, 0.6f}) {
            const RigPose::Pose pose = RigPose::Evaluate(state, t, true);
            for (const auto arm : {RigPose::Limb::ArmLeft, RigPose::Limb::ArmRight}) {
                const glm::vec3 hand = LimbEnd(pose, arm);
                // With an arm of 0.3, the hand has to be more than 0.25 ahead of the shoulder and
                // less than half the arm's length below it, at every time tried, so the walk's arm
                // swing must not pull a loaded arm down.
                EXPECT_GT(hand.z, 0.25f) << static_cast<int>(state) << " at " << t;
                EXPECT_GT(hand.y, -0.15f) << static_cast<int>(state) << " at " << t;
            }
        }
    }
    // The legs still walk under a load.
    EXPECT_GT(LimbEnd(RigPose::Evaluate(Motion::Walk, 0.25f, true), RigPose::Limb::LegLeft).z, 0.15f);
}

TEST(RigPoseTest, IdleStandsStillAndFallTipsOverBackwards) {
    const RigPose::Pose idle = RigPose::Evaluate(Motion::Breathe, 0.3f, false);
    EXPECT_FLOAT_EQ(idle.LegSwing, 0.0f);
    EXPECT_TRUE(Near(LimbEnd(idle, RigPose::Limb::LegLeft), {0, -0.3f, 0}));

    const glm::vec3 start = RigPose::Evaluate(Motion::TipOver, 0.0f, false).RootRotation * glm::vec3(0, 1, 0);
    EXPECT_TRUE(Near(start, {0, 1, 0}));
    // Carrying is passed as true on purpose: the fall has to win over it, which the ArmRaise check
    // below shows.
    const RigPose::Pose down = RigPose::Evaluate(Motion::TipOver, 1.0f, true);
    const glm::vec3 up = down.RootRotation * glm::vec3(0, 1, 0);
    // An up vector with z below -0.95 is within about 18 degrees of lying flat.
    EXPECT_LT(up.z, -0.95f) << "lies on its back";
    EXPECT_GT(down.RootOffset.y, 0.1f) << "on the ground, not in it";
    EXPECT_FLOAT_EQ(down.ArmRaise, 0.0f) << "a fallen worker carries nothing";
}

TEST(RigPoseTest, LimbsAreKnownByTheNamesTheTableGives) {
    const PoseTable table = WorkerTable();
    EXPECT_EQ(RigPose::LimbOf(table, "LegLeft"), RigPose::Limb::LegLeft);
    EXPECT_EQ(RigPose::LimbOf(table, "ArmRight"), RigPose::Limb::ArmRight);
    EXPECT_EQ(RigPose::LimbOf(table, "Body"), RigPose::Limb::None);
    // Names match by exact case.
    EXPECT_EQ(RigPose::LimbOf(table, "legleft"), RigPose::Limb::None);
    EXPECT_EQ(RigPose::LimbOf(PoseTable{}, "LegLeft"), RigPose::Limb::None) << "no table, no limbs";
    // An empty table's limb names are empty too, and an object without a name must still not be
    // taken for a limb.
    EXPECT_EQ(RigPose::LimbOf(PoseTable{}, ""), RigPose::Limb::None);
}

TEST(RigPoseTest, EachStatePlaysTheMotionTheTableGivesIt) {
    const PoseTable table = WorkerTable();
    EXPECT_EQ(table.MotionOf("Walk"), Motion::Walk);
    EXPECT_EQ(table.MotionOf("Fall"), Motion::TipOver);
    // A state the table does not list gets Still, which leaves the body where it is and the limbs
    // unswung.
    EXPECT_EQ(table.MotionOf("Dance"), Motion::Still);
    const RigPose::Pose still = RigPose::Evaluate(Motion::Still, 0.3f, false);
    EXPECT_EQ(still.RootOffset, glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(still.LegSwing, 0.0f);
    EXPECT_FLOAT_EQ(still.ArmSwing, 0.0f);
}

// A worker rig as the crew's templates build it, seen by the draw list.
class PosedRigTest : public ::testing::Test {
protected:
    PosedRigTest() {
        RigPose::Register(WorkerTable());
        GameObject& rig = engine.CreateObject("CameraRig");
        rig.GetTransform().SetPosition({0, 2, -6});
        rig.AddComponent<Camera>().SetScreenSize({540, 960});

        auto controller = std::make_shared<AnimatorController>("worker");
        controller->AddState("Idle", 1.8f);
        controller->AddState("Walk", 0.6f);
        controller->AddState("Fall", 0.7f, false);
        controller->AddTrigger("Fall");
        controller->AddAnyStateTransition("Fall", "Fall");
        worker.GetTransform().SetPosition({1, 0, 2});
        // A quarter turn about y takes the rig's forward +z to world +x, so the tests below look
        // for forward reach in x and for the worker's back at -x.
        worker.GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
        animator = &worker.AddComponent<Animator>(controller);
        for (const char* name : {"LegLeft", "ArmRight"}) {
            GameObject& limb = engine.CreateObject(name, &worker.GetTransform());
            limb.GetTransform().SetLocalPosition({0.1f, 0.5f, 0});
            limb.AddComponent<MeshRenderer>(MeshPrimitives::Box({0.1f, 0.3f, 0.1f}), Material::Create(name));
        }
        // The name matches the table's Hands, and the piece hangs below it. It starts switched
        // off, so a test begins with empty hands and fills them with SetActive(true).
        GameObject& hands = engine.CreateObject("Hands", &worker.GetTransform());
        hands.GetTransform().SetLocalPosition({0, 0.55f, 0.3f});
        load = &engine.CreateObject("Piece", &hands.GetTransform());
        load->AddComponent<MeshRenderer>(MeshPrimitives::Box(glm::vec3(0.2f)), Material::Create("piece"));
        load->SetActive(false);
    }

    // An empty table takes the fixture's one away, so tests that run later in this process do not
    // find it still registered.
    ~PosedRigTest() override { RigPose::Register({}); }

    // The drawn matrix of the part named `name`.
    glm::mat4 Drawn(const std::string& name) {
        // Built anew on each call, so a change to the animator, the load or the table since the
        // last call is seen without stepping the engine.
        builder.Build(engine, {540, 960}, list);
        const Transform* part = worker.GetTransform().Find(name);
        if (!part) part = worker.GetTransform().Find("Hands/" + name);
        const Mesh* mesh = part->GetGameObject().GetComponent<MeshRenderer>()->GetMesh().get();
        // A part is recognised by its mesh, and the batch's first instance is its matrix. If
        // nothing matches, the failure is recorded and the identity returned, so the caller still
        // runs on.
        for (const auto& batch : list.Opaque)
            if (batch.Source.get() == mesh) return list.Instances[batch.FirstInstance];
        ADD_FAILURE() << name << " was not drawn";
        return glm::mat4(1.0f);
    }

    glm::vec3 DrawnLimbEnd(const std::string& name) { return glm::vec3(Drawn(name) * glm::vec4(0, -0.3f, 0, 1)); }

    // Members are initialised in this order: the engine reference needs the backend, and the
    // worker needs the engine. All three exist before the constructor's body adds the animator and
    // limbs.
    HeadlessBackend backend;
    Engine& engine = backend.GetEngine();
    GameObject& worker = engine.CreateObject("Worker");
    Animator* animator = nullptr;
    GameObject* load = nullptr;
    DrawListBuilder builder{DrawListBuilder::Options{.MergeLooseParts = false}}; // each limb its own batch, to find it
    DrawList list;
};

TEST_F(PosedRigTest, TheDrawnLimbSwingsAlongTheWorkersFacingWhileItsTransformStays) {
    animator->Play("Walk", 0, 0.25f);
    // Taken before drawing, to compare with afterwards: the pose may go into the drawn matrix
    // only. Written into the transform, it would become part of what the next frame starts from.
    const glm::mat4 before = worker.GetTransform().Find("LegLeft")->LocalToWorld();
    const glm::vec3 joint(before[3]);
    const glm::vec3 foot = DrawnLimbEnd("LegLeft");
    // The worker faces +x (turned 90 degrees): its left leg reaches out that way.
    EXPECT_GT(foot.x - joint.x, 0.1f);
    EXPECT_EQ(worker.GetTransform().Find("LegLeft")->LocalToWorld(), before);
    EXPECT_EQ(worker.GetTransform().Find("LegLeft")->LocalRotation(), glm::quat(1, 0, 0, 0));
}

TEST_F(PosedRigTest, APieceInTheHandsRaisesTheArms) {
    animator->Play("Idle", 0, 0.0f);
    const glm::vec3 hanging = DrawnLimbEnd("ArmRight");
    // Nothing but the piece changes between the two draws, so the arm's move comes from it alone.
    load->SetActive(true);
    const glm::vec3 holding = DrawnLimbEnd("ArmRight");
    EXPECT_GT(holding.x - hanging.x, 0.2f) << "arms go forward, along the facing";
    EXPECT_GT(holding.y, hanging.y + 0.1f);
    // The piece rides with the posed body.
    const glm::vec3 piece(Drawn("Piece")[3]);
    // The expected height is the piece's own place in the rig plus the body's rise at the same
    // moment, time 0 while carrying; the 0.05 leaves room for the body's tilt.
    EXPECT_NEAR(piece.y, load->GetTransform().Position().y + RigPose::Evaluate(Motion::Breathe, 0.0f, true).RootOffset.y, 0.05f);
}

TEST_F(PosedRigTest, WithoutATableTheWorkerIsDrawnAsItStands) {
    animator->Play("Walk", 0, 0.25f);
    // The animator stays a quarter into the walk throughout, so the table alone decides whether
    // the leg is drawn posed or exactly at its transform.
    RigPose::Register({});
    EXPECT_EQ(Drawn("LegLeft"), worker.GetTransform().Find("LegLeft")->LocalToWorld());
    RigPose::Register(WorkerTable());
    EXPECT_NE(Drawn("LegLeft"), worker.GetTransform().Find("LegLeft")->LocalToWorld());
}

TEST_F(PosedRigTest, FallTriggerLaysTheDrawnWorkerDown) {
    animator->SetTrigger(Animator::StringToHash("Fall"));
    // One second outlasts the 0.7 given to the Fall state, so the worker is measured lying down
    // and not midway.
    backend.RunFor(1.0);
    ASSERT_EQ(animator->CurrentState(), "Fall");
    // The leg, upright in the rig, now points along the worker's back (-x when facing +x).
    const glm::mat4 leg = Drawn("LegLeft");
    // The fourth component 0 makes this a direction, so the leg's position drops out and only its
    // turn is measured.
    const glm::vec3 legUp = glm::normalize(glm::vec3(leg * glm::vec4(0, 1, 0, 0)));
    EXPECT_LT(legUp.x, -0.9f);
}

} // namespace
