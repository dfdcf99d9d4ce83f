/*
 * Checks that StaticBatching::Combine merges the meshes of many pieces into a few batch renderers
 * under a root, and that a mesh can drop its data and make it again. Tests build a scene with
 * Piece, which also lists each object in pieces, then pass that list to Combine. Combine returns
 * how many batches it added and marks the merged sources as batched, so they stop drawing
 * themselves while the batch draws in their place. The later tests work on Mesh directly: a
 * released mesh runs its rebuild on the next read, and a write by hand gives that rebuild up.
 */
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/StaticBatching.h"

#include "support/VectorAssertions.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

using testing_support::Near;

// A level: a turned, offset root, with boxes in one colour and ramps in another.
class StaticBatchingTest : public ::testing::Test {
protected:
    // The root is moved and turned so that root space and world space differ. With the root at the
    // origin, vertices merged in world space by mistake would still pass.
    StaticBatchingTest() {
        root.GetTransform().SetPosition({5, 0, 2});
        root.GetTransform().SetRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));
    }

    // Makes one source object and lists it. The turn about x depends on the position, 10 degrees
    // per unit of x, so a piece at x = 2 is turned by 20 degrees and one at x = 0 not at all.
    // Creation order is kept in pieces, and tests index into it.
    GameObject& Piece(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material, glm::vec3 at) {
        GameObject& piece = engine.CreateObject("piece");
        piece.GetTransform().SetPosition(at);
        piece.GetTransform().SetRotation(glm::angleAxis(glm::radians(at.x * 10.0f), glm::vec3(1, 0, 0)));
        piece.AddComponent<MeshRenderer>(mesh, material);
        pieces.push_back(&piece);
        return piece;
    }

    // Finds a batch by the identity of its material, not by its look. Null means there is none. If
    // several batches share the material the last one found wins, so tests that expect such
    // batches go through the renderers themselves.
    MeshRenderer* BatchOf(const std::shared_ptr<Material>& material) const {
        MeshRenderer* found = nullptr;
        for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>(true))
            if (r->IsCombinedBatch() && r->SharedMaterial() == material) found = r;
        return found;
    }

    // Members are built in this order: the engine reference needs the backend, and the root needs
    // the engine. Moving them would use something not yet constructed.
    HeadlessBackend backend;
    Engine& engine = backend.GetEngine();
    GameObject& root = engine.CreateObject("level");
    std::shared_ptr<Mesh> box = MeshPrimitives::Box({1, 1, 1});
    std::shared_ptr<Mesh> ramp = MeshPrimitives::Wedge({1, 1, 2});
    std::shared_ptr<Material> timber = Material::Create("timber");
    std::shared_ptr<Material> roof = Material::Create("roof");
    std::vector<GameObject*> pieces;
};

TEST_F(StaticBatchingTest, OneBatchPerMaterialInRootSpace) {
    for (int i = 0; i < 3; ++i) Piece(box, timber, {static_cast<float>(i), 1, 0});
    for (int i = 0; i < 2; ++i) Piece(ramp, roof, {static_cast<float>(i), 3, 1});

    EXPECT_EQ(StaticBatching::Combine(pieces, root), 2);
    EXPECT_EQ(StaticBatching::BatchCount(root), 2);

    MeshRenderer* timberBatch = BatchOf(timber);
    MeshRenderer* roofBatch = BatchOf(roof);
    ASSERT_TRUE(timberBatch && roofBatch);
    EXPECT_EQ(timberBatch->GetMesh()->VertexCount(), 3 * box->VertexCount());
    EXPECT_EQ(roofBatch->GetMesh()->VertexCount(), 2 * ramp->VertexCount());
    EXPECT_EQ(roofBatch->GetMesh()->TriangleCount(), 2 * ramp->TriangleCount());

    // Vertices are in root space, in piece order; drawn through the batch's
    // transform they land exactly where the pieces are.
    const glm::mat4 toRoot = root.GetTransform().WorldToLocal();
    const auto& merged = timberBatch->GetMesh()->Positions();
    // Piece k's vertices start at k times the box's vertex count. Each is checked twice: against
    // the source's world position taken into root space, and by sending it back out through the
    // batch's own transform.
    for (size_t k = 0; k < 3; ++k) {
        const Transform& piece = pieces[k]->GetTransform();
        for (size_t v = 0; v < box->VertexCount(); ++v) {
            const glm::vec3 world = piece.TransformPoint(box->Positions()[v]);
            const glm::vec3 local = merged[k * box->VertexCount() + v];
            ASSERT_TRUE(Near(local, glm::vec3(toRoot * glm::vec4(world, 1.0f))));
            ASSERT_TRUE(Near(timberBatch->GetTransform().TransformPoint(local), world));
        }
    }

    for (GameObject* piece : pieces) {
        EXPECT_TRUE(piece->GetComponent<MeshRenderer>()->Batched());
        EXPECT_FALSE(piece->GetComponent<MeshRenderer>()->ShouldDraw());
        EXPECT_NE(piece->GetTransform().Parent(), &root.GetTransform()); // the pieces stay where they are
    }
    EXPECT_TRUE(timberBatch->ShouldDraw());
    EXPECT_TRUE(roofBatch->ShouldDraw());
}

TEST_F(StaticBatchingTest, ASecondCombineAddsOnlyTheNewPieces) {
    Piece(box, timber, {0, 0, 0});
    Piece(box, timber, {1, 0, 0});
    ASSERT_EQ(StaticBatching::Combine(pieces, root), 1);
    // Read before the second Combine, while there is a single timber batch. Afterwards there are
    // two, and BatchOf would give just one of them.
    const size_t firstVertices = BatchOf(timber)->GetMesh()->VertexCount();

    Piece(box, timber, {2, 0, 0});
    // The whole list again, and the root itself: neither old pieces nor batches are merged twice.
    std::vector<GameObject*> again = pieces;
    again.push_back(&root);
    // The result counts batches added by this call, not the total: the new piece gets a batch of
    // its own, and the first batch is left as it was.
    EXPECT_EQ(StaticBatching::Combine(again, root), 1);
    EXPECT_EQ(StaticBatching::BatchCount(root), 2);

    size_t total = 0;
    // The pieces are not children of the root, so this sum covers the batches alone. Two boxes
    // from the first call and one from the second make three; a repeated merge would give more.
    for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>(true)) total += r->GetMesh()->VertexCount();
    EXPECT_EQ(firstVertices, 2 * box->VertexCount());
    EXPECT_EQ(total, 3 * box->VertexCount());

    EXPECT_EQ(StaticBatching::Combine(again, root), 0);
    EXPECT_EQ(StaticBatching::BatchCount(root), 2);
}

TEST_F(StaticBatchingTest, SkipsInactiveDisabledAndMeshless) {
    Piece(box, timber, {0, 0, 0});
    GameObject& hidden = Piece(box, timber, {1, 0, 0});
    hidden.SetActive(false);
    GameObject& disabled = Piece(box, timber, {2, 0, 0});
    disabled.GetComponent<MeshRenderer>()->SetEnabled(false);
    GameObject& empty = Piece(nullptr, timber, {3, 0, 0});
    GameObject& bare = Piece(box, nullptr, {4, 0, 0}); // no material: not drawn, so not merged

    // Of the five pieces just the first can be drawn. The others fail for one reason each, and the
    // single batch with one box's vertices shows that none of them slipped in.
    EXPECT_EQ(StaticBatching::Combine(pieces, root), 1);
    EXPECT_EQ(BatchOf(timber)->GetMesh()->VertexCount(), box->VertexCount());
    EXPECT_TRUE(pieces[0]->GetComponent<MeshRenderer>()->Batched());
    for (GameObject* skipped : {&hidden, &disabled, &empty, &bare})
        EXPECT_FALSE(skipped->GetComponent<MeshRenderer>()->Batched());
}

TEST_F(StaticBatchingTest, ChildrenAreIncludedOnce) {
    // The house brings its child along, so the chimney is reached twice: through its parent and
    // through its own entry. Merged twice, the roof batch would hold two boxes' worth of vertices.
    GameObject& house = Piece(box, timber, {0, 0, 0});
    GameObject& chimney = Piece(box, roof, {0, 1, 0});
    chimney.GetTransform().SetParent(&house.GetTransform());
    // Listing the child as well as its parent must not merge it twice.
    EXPECT_EQ(StaticBatching::Combine({&house, &chimney}, root), 2);
    EXPECT_EQ(BatchOf(roof)->GetMesh()->VertexCount(), box->VertexCount());
    EXPECT_TRUE(chimney.GetComponent<MeshRenderer>()->Batched());
}

TEST_F(StaticBatchingTest, SubMeshesJoinTheirOwnMaterialsBatches) {
    // A copy, so that splitting it into submeshes leaves the fixture's shared box whole for the
    // other piece.
    auto twoPart = std::make_shared<Mesh>(*box);
    const auto all = twoPart->Indices();
    // Each range is a start and a count of indices. At six indices a face, 18 make three faces.
    twoPart->SetIndices(all, {{0, 18}, {18, 18}}); // three faces each
    GameObject& piece = Piece(twoPart, timber, {0, 0, 0});
    piece.GetComponent<MeshRenderer>()->SetMaterial(1, roof);
    Piece(box, roof, {2, 0, 0});

    EXPECT_EQ(StaticBatching::Combine(pieces, root), 2);
    // Just the vertices a submesh uses are copied, so half the box adds 12 vertices and not the
    // whole box's count. The roof batch takes the other 12 plus one full box.
    EXPECT_EQ(BatchOf(timber)->GetMesh()->VertexCount(), 12u);               // three faces of four corners
    EXPECT_EQ(BatchOf(roof)->GetMesh()->VertexCount(), 12u + box->VertexCount());
}

TEST_F(StaticBatchingTest, ShadowCastersAndNonCastersStayApart) {
    Piece(box, timber, {0, 0, 0});
    GameObject& flat = Piece(box, timber, {1, 0, 0});
    flat.GetComponent<MeshRenderer>()->SetCastShadows(false);
    // One material but two batches, because casting shadows is a setting of the whole renderer and
    // a merged batch can hold just one value for it.
    EXPECT_EQ(StaticBatching::Combine(pieces, root), 2);
    int casting = 0;
    for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>(true))
        if (r->IsCombinedBatch() && r->CastShadows()) ++casting;
    EXPECT_EQ(casting, 1);
}

// Scenery: many shades of a few looks, merged into one batch per look.
TEST_F(StaticBatchingTest, MergedColoursShareABatchAndKeepTheirColourInTheVertices) {
    const auto pine = Material::Create("pine", {0.2f, 0.5f, 0.3f, 1});
    const auto bark = Material::Create("bark", {0.5f, 0.35f, 0.2f, 1});
    const auto glow = Material::Create("glow", {1, 0.9f, 0.6f, 1});
    // Emission belongs to the material and cannot be carried in a vertex colour, so this piece
    // cannot join pine and bark.
    glow->SetEmission(0.8f);
    const auto glass = Material::Create("glass", {0.7f, 0.9f, 1, 0.5f}, MaterialFlag::Transparent);
    Piece(box, pine, {0, 0, 0});
    Piece(ramp, bark, {1, 0, 0});
    Piece(box, glow, {2, 0, 0});
    Piece(box, glass, {3, 0, 0});
    Piece(box, glass, {4, 0, 0});

    // Pine and bark become one; the glowing one and the see-through ones keep batches of their own.
    EXPECT_EQ(StaticBatching::Combine(pieces, root, {.MergeColors = true}), 3);
    std::vector<MeshRenderer*> batches;
    for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>(true))
        if (r->IsCombinedBatch()) batches.push_back(r);
    ASSERT_EQ(batches.size(), 3u);
    // The batches come in the order their first pieces were listed: pine and bark, then glow, then
    // glass. The indices below rely on that.
    MeshRenderer* plain = batches[0];
    EXPECT_EQ(plain->SharedMaterial()->Color(), glm::vec4(1.0f)) << "white, so the vertex colours show as they are";
    EXPECT_EQ(plain->GetMesh()->VertexCount(), box->VertexCount() + ramp->VertexCount());
    const auto& colours = plain->GetMesh()->Colors();
    // The source's material colour is multiplied into each vertex colour, so the look survives the
    // change to a white material. The box was listed first, so its vertices lead, and the ramp's
    // follow from index box->VertexCount().
    for (size_t v = 0; v < box->VertexCount(); ++v) ASSERT_EQ(colours[v], box->Colors()[v] * pine->Color());
    for (size_t v = 0; v < ramp->VertexCount(); ++v)
        ASSERT_EQ(colours[box->VertexCount() + v], ramp->Colors()[v] * bark->Color());
    EXPECT_FLOAT_EQ(batches[1]->SharedMaterial()->Emission(), 0.8f);
    EXPECT_EQ(batches[2]->SharedMaterial(), glass) << "see-through parts keep their own material";
    EXPECT_EQ(batches[2]->GetMesh()->VertexCount(), 2 * box->VertexCount());
}

TEST_F(StaticBatchingTest, SwayingPartsGetBatchesThatLeanInTheWind) {
    // Each pass uses a fresh level and an emptied list. Pieces of the first pass are already
    // batched and would otherwise be listed again in the second.
    for (const bool merge : {false, true}) {
        pieces.clear();
        Piece(box, timber, {0, 2, 0}).GetComponent<MeshRenderer>()->SetSways(true);
        Piece(box, timber, {1, 2, 0}).GetComponent<MeshRenderer>()->SetSways(true);
        Piece(box, timber, {2, 0, 0}).SetName("Crown3"); // the trunk stands still, whatever its name
        GameObject& level = engine.CreateObject("level");
        ASSERT_EQ(StaticBatching::Combine(pieces, level, {.MergeColors = merge}), 2) << merge;
        int leaning = 0;
        for (MeshRenderer* r : level.GetComponentsInChildren<MeshRenderer>(true)) {
            // The flag is read from the batch's material. The sources use timber, which must not
            // gain the flag, so the leaning batch has to have a material of its own.
            if (!r->SharedMaterial()->HasFlag(MaterialFlag::Wind)) continue;
            ++leaning;
            EXPECT_EQ(r->GetMesh()->VertexCount(), 2 * box->VertexCount()) << "both foliage parts, not the trunk";
        }
        EXPECT_EQ(leaning, 1) << merge;
        EXPECT_FALSE(timber->HasFlag(MaterialFlag::Wind)) << "the shared material stays still elsewhere";
    }
}

} // namespace

namespace {

// A renderer lets a batch's data go once its GPU holds it; read again, the
// batch is made from its parts as they were batched, even after a source moved.
TEST_F(StaticBatchingTest, ABatchLetGoOfIsMadeAgainAsItWasBatched) {
    for (int i = 0; i < 3; ++i) Piece(box, timber, {static_cast<float>(i), 1, 0});
    Piece(ramp, roof, {0, 3, 1});
    ASSERT_EQ(StaticBatching::Combine(pieces, root), 2);
    const Mesh& batch = *BatchOf(timber)->GetMesh();
    ASSERT_TRUE(batch.CanRebuild());
    // These are copies, not references. After a release and rebuild, a reference into the mesh
    // could end up comparing the new data with itself.
    const std::vector<glm::vec3> positions = batch.Positions();
    const std::vector<glm::vec3> normals = batch.Normals();
    const std::vector<glm::vec4> colors = batch.Colors();
    const std::vector<uint32_t> indices = batch.Indices();
    const uint64_t revision = batch.Revision();
    const Aabb bounds = batch.Bounds();

    pieces[0]->GetTransform().SetPosition({9, 9, 9}); // moving a source does not move its batched copy
    ASSERT_TRUE(batch.ReleaseData());
    EXPECT_FALSE(batch.HoldsData());
    // Counts and bounds are checked before the vertex data is touched, because the first read of
    // Positions brings everything back.
    EXPECT_EQ(batch.VertexCount(), positions.size()) << "counts stay known for drawing decisions";
    EXPECT_EQ(batch.TriangleCount(), indices.size() / 3);
    EXPECT_EQ(batch.Bounds().Min, bounds.Min);

    EXPECT_EQ(batch.Positions(), positions);
    EXPECT_TRUE(batch.HoldsData());
    EXPECT_EQ(batch.Normals(), normals);
    EXPECT_EQ(batch.Colors(), colors);
    EXPECT_EQ(batch.Indices(), indices);
    EXPECT_EQ(batch.Revision(), revision) << "the same data again is no change to upload";

    // Released a second time so that SubMeshIndices is the first read, showing that it too
    // triggers the rebuild.
    ASSERT_TRUE(batch.ReleaseData());
    EXPECT_EQ(batch.SubMeshIndices(0).size(), indices.size()) << "indices read by range come back too";
}

TEST(MeshDataTest, OnlyAMeshThatCanBeMadeAgainLetsItsDataGoAndAWriteKeepsItResident) {
    const std::shared_ptr<Mesh> plain = MeshPrimitives::Box({1, 1, 1});
    EXPECT_FALSE(plain->ReleaseData()) << "nothing could make it again";
    EXPECT_TRUE(plain->HoldsData());

    Mesh merged("merged");
    // Captures the source mesh by shared pointer, so it stays alive for as long as the rebuild may
    // be run.
    auto build = [plain](Mesh& into) { into.AppendSubMesh(*plain, 0, glm::mat4(1.0f)); };
    // Filled first and given its rebuild after, since a write by hand drops the rebuild, as the
    // end of this test shows.
    build(merged);
    merged.SetRebuild(build);
    ASSERT_TRUE(merged.ReleaseData());
    // Appending to a released mesh must first restore the old box. Without that the mesh would
    // hold one box, not two.
    merged.AppendSubMesh(*plain, 0, glm::translate(glm::mat4(1.0f), glm::vec3(3, 0, 0)));
    EXPECT_EQ(merged.VertexCount(), 2 * plain->VertexCount()) << "the write appends to the data brought back";
    EXPECT_EQ(merged.Positions().size(), merged.VertexCount());
    EXPECT_FALSE(merged.CanRebuild()) << "written by hand, the rebuild no longer describes it";
    EXPECT_FALSE(merged.ReleaseData());
}

} // namespace
