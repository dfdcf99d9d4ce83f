/*
 * Exercises how a DestroyedObject turns its parts into an ordered list of pieces, hands them out,
 * and merges those that have been placed. Each test builds a small hierarchy in a headless engine:
 * a gate, a root with the component, and box parts below it. Sort measures the parts against the
 * gate and fills the list, which GetPiece then consumes from the back. Tests that place a piece by
 * hand follow one sequence: GetPiece, Restore, set the scale, CombineMeshes. Sort needs the gate
 * to exist first, and Init works on the list that Sort has left.
 */
#include "game/structure/DestroyedObject.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/StaticBatching.h"
#include "game/structure/Piece.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using game::DestroyedObject;
using game::Piece;

namespace {

class DestroyedObjectTest : public ::testing::Test {
protected:
    // Declared before the engine reference, which is initialised from it; members are initialised
    // in declaration order.
    HeadlessBackend backend{0.1};
    Engine& engine = backend.GetEngine();
    // One mesh and one material serve all parts, so a merge of any number of them gives a single
    // batch. The longest side, 0.4, is the carrying limit, so these boxes keep a scale of 1 in
    // hands.
    std::shared_ptr<Mesh> brick = MeshPrimitives::Box({0.4f, 0.2f, 0.2f});
    std::shared_ptr<Material> material = Material::Create("brick");

    GameObject& Root(const glm::vec3& at = {0, 0, 0}) {
        GameObject& root = engine.CreateObject("structure");
        root.GetTransform().SetPosition(at);
        root.AddComponent<DestroyedObject>();
        return root;
    }
    // The position is local to the root, so the distance to the gate depends on where the root
    // stands too. A null tag leaves the part untagged and therefore open to becoming a piece;
    // "IgnorePiece" keeps it out.
    GameObject& Part(GameObject& root, const std::string& name, const glm::vec3& local, const char* tag = nullptr) {
        GameObject& part = engine.CreateObject(name, &root.GetTransform());
        part.GetTransform().SetLocalPosition(local);
        part.AddComponent<MeshRenderer>(brick, material);
        if (tag) part.SetTag(tag);
        return part;
    }
    GameObject& Gate(const glm::vec3& at) {
        GameObject& gate = engine.CreateObject("Gate");
        gate.GetTransform().SetPosition(at);
        return gate;
    }
    // A sorted structure of `count` parts in a row going away from the gate:
    // "part 0" (nearest) is taken last.
    DestroyedObject& Row(int count) {
        // With the gate at the origin and the root at z = 2, part i stands sqrt(4 + 0.25 * i * i)
        // away: 2 for part 0, 2.06 for part 1, 2.24 for part 2. The distance grows with the index,
        // so the highest index is taken first.
        Gate({0, 0, 0});
        GameObject& root = Root({0, 0, 2});
        for (int i = 0; i < count; ++i) Part(root, "part " + std::to_string(i), {0.5f * static_cast<float>(i), 0, 0});
        auto& structure = *root.GetComponent<DestroyedObject>();
        structure.Sort();
        return structure;
    }
    // Drains the structure: GetPiece returns null once nothing is left, which ends the loop. The
    // names come back in the order of taking, and the structure is empty afterwards.
    static std::vector<std::string> TakeAll(DestroyedObject& structure) {
        std::vector<std::string> names;
        while (Piece* piece = structure.GetPiece()) names.push_back(piece->GetGameObject().Name());
        return names;
    }
};

TEST_F(DestroyedObjectTest, SortBuildsFromTheFarSideTowardsTheGate) {
    // The parts end up about 6.0 (near), 7.4 (middle) and 8.8 (far) from this gate. They are
    // created in the order near, far, middle, so neither creation order nor its reverse could
    // produce the expected result.
    Gate({-3.5f, 0, -3});
    GameObject& root = Root({2, 0, 2});
    Part(root, "near", {-1, 0, -1});
    Part(root, "far", {1, 0, 1});
    Part(root, "middle", {0, 0, 0});
    root.GetComponent<DestroyedObject>()->Sort();
    EXPECT_EQ(TakeAll(*root.GetComponent<DestroyedObject>()), (std::vector<std::string>{"far", "middle", "near"}));
}

TEST_F(DestroyedObjectTest, SortAtOneDistanceBuildsBottomUp) {
    Gate({0, 0, 0});
    // All four parts are 5 away on the ground (a 3-4-5 triangle), so height alone decides. Were
    // height part of the distance, "y2" would be the farthest at about 5.39 and would come first
    // instead of last.
    GameObject& root = Root({3, 0, 4});
    Part(root, "y1", {0, 1.0f, 0});
    Part(root, "y0", {0, 0.0f, 0});
    Part(root, "y2", {0, 2.0f, 0});
    Part(root, "y0.5", {0, 0.5f, 0});
    auto& structure = *root.GetComponent<DestroyedObject>();
    structure.Sort();
    EXPECT_EQ(TakeAll(structure), (std::vector<std::string>{"y0", "y0.5", "y1", "y2"}));
}

TEST_F(DestroyedObjectTest, SortTakesTwinsInReverseHierarchyOrder) {
    Gate({0, 0, 0});
    GameObject& root = Root({0, 0, 3});
    // Mirror images about the gate: the same distance and height to the bit.
    Part(root, "first twin", {1, 0.4f, 0});
    // Both twins have a squared ground distance of 1 + 9 = 10, so neither distance nor height
    // separates them and the later child goes first.
    Part(root, "second twin", {-1, 0.4f, 0});
    // Created last but also taken last: its squared distance is 4 against 10, so the reversed
    // order applies to ties and not to the list as a whole.
    Part(root, "nearer", {0, 0.4f, -1});
    auto& structure = *root.GetComponent<DestroyedObject>();
    structure.Sort();
    EXPECT_EQ(TakeAll(structure), (std::vector<std::string>{"second twin", "first twin", "nearer"}));
}

TEST_F(DestroyedObjectTest, SortMakesOnePieceForEachUntaggedDirectChildAndScalesIt) {
    Gate({0, 0, 0});
    GameObject& root = Root({0, 0, 3});
    GameObject& wall = Part(root, "wall", {0, 0, 0});
    GameObject& base = Part(root, "base", {0, -0.1f, 0}, "IgnorePiece");
    GameObject& knob = Part(wall, "knob", {0, 0, -0.1f}); // a sub-part moves with its piece
    // A piece that is already there, with a value no calculation here would give. After Sort the
    // wall must hold exactly one Piece with a freshly computed scale, whether the old one was
    // reused or replaced.
    Piece& stale = wall.AddComponent<Piece>();
    stale.ScaleInHands = 99;
    base.AddComponent<Piece>(); // left over from an earlier layout

    auto& structure = *root.GetComponent<DestroyedObject>();
    structure.Sort();
    // Components are counted after a frame has run, so the checks hold even if a removal takes
    // effect only at the end of the frame.
    backend.Step();

    ASSERT_EQ(structure.PiecesCount(), 1);
    Piece* piece = structure.Pieces()[0].Get();
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(&piece->GetGameObject(), &wall);
    EXPECT_EQ(piece->ScaleInHands, 1.0f); // 0.4 long: carried at full size
    // The target is a world position: the root's (0, 0, 3) plus the wall's local zero.
    EXPECT_EQ(piece->TargetPosition, glm::vec3(0, 0, 3));
    std::vector<Piece*> onWall;
    wall.GetComponents(onWall);
    EXPECT_EQ(onWall.size(), 1u);
    EXPECT_EQ(base.GetComponent<Piece>(), nullptr);
    EXPECT_EQ(knob.GetComponent<Piece>(), nullptr);
}

// Sort has to find the gate before it touches anything. The hand-set list, the scale of 0.7 and
// the absence of a piece on "b" together show that it stopped early.
TEST_F(DestroyedObjectTest, SortWithoutAGateLogsAnErrorAndChangesNothing) {
    GameObject& root = Root();
    GameObject& a = Part(root, "a", {0, 0, 0});
    Part(root, "b", {1, 0, 0});
    Piece& authored = a.AddComponent<Piece>();
    authored.ScaleInHands = 0.7f;
    auto& structure = *root.GetComponent<DestroyedObject>();
    structure.SetPieces({&authored});

    LogCapture log;
    structure.Sort();
    backend.Step();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Gate"));
    ASSERT_EQ(structure.PiecesCount(), 1);
    EXPECT_EQ(structure.Pieces()[0].Get(), &authored);
    EXPECT_EQ(authored.ScaleInHands, 0.7f);
    // Counts over the whole engine, so a piece added to "b" would show up even though it is not in
    // the list.
    EXPECT_EQ(engine.FindObjectsOfType<Piece>().size(), 1u);
}

TEST_F(DestroyedObjectTest, ProgressCountsFromThePiecesLeftAfterTheFirstTake) {
    DestroyedObject& structure = Row(11);
    int raised = 0;
    // The counter is captured by reference, so it is declared before the subscription and outlives
    // it.
    Subscription subscription = structure.ProgressChanged.Subscribe([&] { ++raised; });
    // The first take leaves 10 pieces, and that becomes the reference for 100 percent. Take 4
    // leaves 7, so 3 of 10 are gone and progress is 30; take 11 leaves none and gives 100.
    const int expected[11] = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    for (int take = 0; take < 11; ++take) {
        ASSERT_TRUE(structure.CanGetPiece());
        ASSERT_NE(structure.GetPiece(), nullptr);
        EXPECT_EQ(structure.Progress(), expected[take]) << "take " << take + 1;
        EXPECT_EQ(raised, take + 1);
    }
    EXPECT_FALSE(structure.CanGetPiece());
    EXPECT_EQ(structure.GetPiece(), nullptr);
    EXPECT_EQ(raised, 11) << "an empty truck changes nothing";
}

TEST_F(DestroyedObjectTest, ProgressRoundsDown) {
    DestroyedObject& structure = Row(4); // reference 3 after the first take
    structure.GetPiece();
    structure.GetPiece();
    // Two of the three reference pieces are left, so 100 / 3 is cut to 33. The next take gives 200
    // / 3, cut to 66 where rounding to nearest would give 67.
    EXPECT_EQ(structure.Progress(), 33);
    structure.GetPiece();
    EXPECT_EQ(structure.Progress(), 66);
}

TEST_F(DestroyedObjectTest, ASingleDestroyedPieceLosesItsTurn) {
    DestroyedObject& structure = Row(3);
    // The back of the list is the next piece out. GetPiece must step over the dead entry: a null
    // here would end TakeAll at once and lose the two living pieces.
    engine.Destroy(structure.Pieces().back()->GetGameObject()); // "part 2", next in line
    backend.Step();
    EXPECT_EQ(TakeAll(structure), (std::vector<std::string>{"part 1", "part 0"}));
}

TEST_F(DestroyedObjectTest, InitHidesThePiecesAtTheTruckAndLeavesTheRestInPlace) {
    Gate({0, 0, 0});
    GameObject& root = Root({0, 0, 2});
    GameObject& base = Part(root, "base", {0, 0, 0}, "IgnorePiece");
    // A scale other than one, so that any rescaling of the base by Init would be noticed.
    base.GetTransform().SetLocalScale({3, 1, 3});
    for (int i = 0; i < 3; ++i) Part(root, "part " + std::to_string(i), {0.5f * static_cast<float>(i), 0.2f, 0});
    auto& structure = *root.GetComponent<DestroyedObject>();
    structure.Sort();
    GameObject& truck = engine.CreateObject("truck");
    truck.GetTransform().SetPosition({-6, 0, 2});

    structure.Init(truck.GetTransform());
    ASSERT_EQ(structure.PiecesCount(), 3);
    for (const auto& ref : structure.Pieces()) {
        // The pieces leave the root and become top-level objects, so their positions are world
        // positions and switching the root or the truck does not affect them.
        const Transform& t = ref->GetTransform();
        EXPECT_EQ(t.Parent(), nullptr);
        EXPECT_EQ(t.Position(), glm::vec3(-6, 0, 2));
        EXPECT_EQ(t.LocalScale(), glm::vec3(0.0f));
        EXPECT_FALSE(ref->GetGameObject().ActiveSelf());
    }
    EXPECT_EQ(base.GetTransform().Parent(), &root.GetTransform());
    EXPECT_TRUE(base.ActiveInHierarchy());
    EXPECT_EQ(base.GetTransform().LocalScale(), glm::vec3(3, 1, 3));

    // Taking a piece only switches it on. Its scale stays zero, so it is active but not yet
    // visible.
    Piece* taken = structure.GetPiece();
    ASSERT_NE(taken, nullptr);
    EXPECT_TRUE(taken->GetGameObject().ActiveInHierarchy());
    EXPECT_EQ(taken->GetTransform().LocalScale(), glm::vec3(0.0f)) << "the worker scales it up";
    while (Piece* piece = structure.GetPiece()) piece->Restore(root.GetTransform());
    EXPECT_TRUE(base.ActiveInHierarchy());
    EXPECT_EQ(base.GetTransform().LocalPosition(), glm::vec3(0, 0, 0));
}

TEST_F(DestroyedObjectTest, DismantleToTheFullCountPlacesAndMergesNothing) {
    // The argument is the number of pieces to leave, so 40 of 40 means there is nothing to place
    // and no batch is made.
    DestroyedObject& structure = Row(40);
    structure.DismantleTo(40);
    EXPECT_EQ(structure.PiecesCount(), 40);
    EXPECT_EQ(structure.ReadyToCombineCount(), 0u);
    EXPECT_EQ(StaticBatching::BatchCount(structure.GetGameObject()), 0);

    // The merge it would have made counts: the next comes 31 placed pieces later.
    for (int placed = 1; placed <= 31; ++placed) {
        Piece* piece = structure.GetPiece();
        ASSERT_NE(piece, nullptr);
        piece->Restore(structure.GetTransform());
        // Restore leaves the piece at scale zero. The authored scale is put back by hand before
        // CombineMeshes, in place of the growth that Dismantle would give over several seconds.
        piece->GetTransform().SetLocalScale(piece->LocalScale);
        structure.CombineMeshes(piece);
        EXPECT_EQ(StaticBatching::BatchCount(structure.GetGameObject()), placed < 31 ? 0 : 1) << "placed " << placed;
    }
}

TEST_F(DestroyedObjectTest, DismantleToZeroPlacesEveryPieceWhereItStands) {
    DestroyedObject& structure = Row(5);
    std::vector<glm::vec3> authored;
    // Positions and pointers are collected up front because DismantleTo(0) empties the list they
    // come from.
    for (const auto& ref : structure.Pieces()) authored.push_back(ref->GetTransform().Position());

    std::vector<Piece*> pieces;
    for (const auto& ref : structure.Pieces()) pieces.push_back(ref.Get());
    structure.DismantleTo(0);
    EXPECT_EQ(structure.PiecesCount(), 0);
    EXPECT_EQ(structure.Progress(), 100);
    EXPECT_EQ(structure.ReadyToCombineCount(), 5u);
    EXPECT_EQ(StaticBatching::BatchCount(structure.GetGameObject()), 1); // one material, one batch
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Transform& t = pieces[i]->GetTransform();
        EXPECT_EQ(t.Parent(), &structure.GetTransform());
        EXPECT_EQ(t.Position(), authored[i]);
        // Pieces placed this way are at full size at once; no frame has run, so nothing could have
        // grown them.
        EXPECT_EQ(t.LocalScale(), glm::vec3(1.0f));
        EXPECT_TRUE(pieces[i]->GetGameObject().ActiveInHierarchy());
        EXPECT_TRUE(pieces[i]->GetGameObject().GetComponent<MeshRenderer>()->Batched());
    }
}

TEST_F(DestroyedObjectTest, DismantleToLeavesTheRestForTheCrew) {
    DestroyedObject& structure = Row(6);
    // Leaves two and places four. Placing follows the same order as taking, so parts 5 to 2 go
    // first and the two nearest the gate remain.
    structure.DismantleTo(2);
    EXPECT_EQ(structure.PiecesCount(), 2);
    EXPECT_EQ(structure.ReadyToCombineCount(), 4u);
    EXPECT_EQ(TakeAll(structure), (std::vector<std::string>{"part 1", "part 0"}));
}

TEST_F(DestroyedObjectTest, DismantleToANegativeCountDoesNothingAtAll) {
    DestroyedObject& structure = Row(3);
    // A negative count must not be treated like zero, which would place every piece and use up the
    // first merge.
    structure.DismantleTo(-1);
    ASSERT_EQ(structure.PiecesCount(), 3);
    // No merge happened, so the first placed piece still merges at once.
    Piece* piece = structure.GetPiece();
    ASSERT_NE(piece, nullptr);
    piece->Restore(structure.GetTransform());
    piece->GetTransform().SetLocalScale(piece->LocalScale);
    structure.CombineMeshes(piece);
    EXPECT_EQ(StaticBatching::BatchCount(structure.GetGameObject()), 1);
}

TEST_F(DestroyedObjectTest, AFreshStructureMergesOnPlacedPiecesOneThirtyTwoAndSixtyThree) {
    DestroyedObject& structure = Row(70);
    GameObject& truck = engine.CreateObject("truck");
    structure.Init(truck.GetTransform());
    std::vector<int> mergedOn;
    int batches = 0;
    for (int placed = 1; placed <= 70; ++placed) {
        Piece* piece = structure.GetPiece();
        ASSERT_NE(piece, nullptr);
        piece->Restore(structure.GetTransform());
        piece->GetTransform().SetLocalScale(piece->LocalScale);
        structure.CombineMeshes(piece);
        const int now = StaticBatching::BatchCount(structure.GetGameObject());
        // A merge is recognised by a change in the batch count. The first placed piece merges at
        // once, then one follows every 31 pieces: 1, 32, 63. The next would be 94, beyond the 70
        // used here.
        if (now != batches) mergedOn.push_back(placed);
        batches = now;
    }
    EXPECT_EQ(mergedOn, (std::vector<int>{1, 32, 63}));
    // Merged pieces stay in this count; a merge does not reset it.
    EXPECT_EQ(structure.ReadyToCombineCount(), 70u);
}

TEST_F(DestroyedObjectTest, DestroyTakesTheTruckPiecesAlong) {
    DestroyedObject& structure = Row(5);
    GameObject& truck = engine.CreateObject("truck");
    structure.Init(truck.GetTransform());
    // Ref can be asked whether its object still exists, which a raw pointer cannot tell after the
    // object is gone.
    std::vector<Ref<GameObject>> everything;
    for (const auto& ref : structure.Pieces()) everything.emplace_back(ref->GetGameObject());
    everything.emplace_back(structure.GetGameObject());
    // Back under the root, so this piece is removed together with the structure although it has
    // left the list.
    Piece* placed = structure.GetPiece();
    placed->Restore(structure.GetTransform());
    Piece* carried = structure.GetPiece();                       // in a worker's hands: not the structure's to remove
    engine.Destroy(structure.Pieces().front()->GetGameObject()); // someone else got there first

    structure.Destroy();
    // The list is empty immediately, while the objects are checked only after the next step.
    EXPECT_EQ(structure.PiecesCount(), 0);
    backend.Step();
    for (const auto& ref : everything) {
        if (ref.Get() == &carried->GetGameObject()) continue;
        EXPECT_FALSE(ref) << "still alive";
    }
    EXPECT_NE(engine.Find("part 3"), nullptr) << "the carried piece";
    // Only the pieces waiting at the truck go; the truck itself is not owned by the structure.
    EXPECT_EQ(engine.Find("truck"), &truck);
}

TEST_F(DestroyedObjectTest, TheLineIsFoundOnWakeAndCanBeHidden) {
    GameObject& root = engine.CreateObject("structure");
    // The line exists before the component is added, because the component looks for it as it
    // wakes, during AddComponent.
    GameObject& line = engine.CreateObject("Line", &root.GetTransform());
    auto& renderer = line.AddComponent<LineRenderer>();
    auto& structure = root.AddComponent<DestroyedObject>();
    EXPECT_EQ(structure.Line(), &renderer);
    structure.DisableLine();
    EXPECT_FALSE(line.ActiveSelf());
    EXPECT_TRUE(root.ActiveSelf());
}

} // namespace
