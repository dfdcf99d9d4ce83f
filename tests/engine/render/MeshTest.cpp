/*
 * Checks that a mesh refuses or repairs inconsistent data, that submeshes can be appended through
 * a transform, and that bounding boxes grow and transform correctly. A small quad with two
 * submeshes serves as both the valid starting point and the source for copying. Expected positions
 * come from applying the matrices by hand.
 */
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshPrimitives.h"

#include <glm/gtc/matrix_transform.hpp>
#include "support/VectorAssertions.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

using testing_support::Near;

// Two triangles in two submeshes over four vertices.
Mesh TwoPartQuad() {
    // Each submesh is a first index and a count, so {3, 3} covers the second triangle. The four
    // colours differ, which lets a copied vertex be traced to its source, and the winding agrees
    // with the -z normals.
    Mesh mesh("quad");
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, std::vector<glm::vec3>(4, glm::vec3(0, 0, -1)),
                     {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}});
    mesh.SetIndices({0, 1, 2, 0, 2, 3}, {{0, 3}, {3, 3}});
    return mesh;
}

TEST(Mesh, RefusesIndicesPastTheVerticesOrNotWholeTriangles) {
    LogCapture log;
    Mesh mesh("broken");
    mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // Three vertices allow indices 0 to 2. After a refusal the mesh has no triangles or submeshes,
    // yet it still accepts a valid list later.
    EXPECT_FALSE(mesh.SetIndices({0, 1, 3}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "index 3"));
    EXPECT_EQ(mesh.TriangleCount(), 0u);
    EXPECT_EQ(mesh.SubMeshCount(), 0u);

    EXPECT_FALSE(mesh.SetIndices({0, 1}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "whole triangles"));
    EXPECT_EQ(mesh.TriangleCount(), 0u);

    EXPECT_TRUE(mesh.SetIndices({0, 2, 1}));
    EXPECT_EQ(mesh.TriangleCount(), 1u);
}

TEST(Mesh, BadSubMeshRangesFallBackToOneCoveringAll) {
    LogCapture log;
    Mesh mesh = TwoPartQuad();
    // The range {3, 6} would end at 9 with six indices present. The call returns false, but the
    // indices are kept under one submesh covering them all.
    EXPECT_FALSE(mesh.SetIndices({0, 1, 2, 0, 2, 3}, {{0, 3}, {3, 6}}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "submesh"));
    ASSERT_EQ(mesh.SubMeshCount(), 1u);
    EXPECT_EQ(mesh.SubMeshIndices(0).size(), 6u);
}

TEST(Mesh, MismatchedNormalsOrColoursAreReplacedByDefaults) {
    LogCapture log;
    Mesh mesh("m");
    // Two positions come with one normal and three colours, so one array is too short and the
    // other too long. Both end up with two entries, filled with an upward normal and white.
    mesh.SetVertices({{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}}, {{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "normals"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "colours"));
    ASSERT_EQ(mesh.Normals().size(), 2u);
    ASSERT_EQ(mesh.Colors().size(), 2u);
    EXPECT_EQ(mesh.Normals()[1], glm::vec3(0, 1, 0));
    EXPECT_EQ(mesh.Colors()[1], glm::vec4(1.0f));
    EXPECT_TRUE(Near(mesh.Bounds().Max, {1, 0, 0}));
}

TEST(Mesh, AppendSubMeshCopiesOnlyItsVerticesMoved) {
    const Mesh source = TwoPartQuad();
    Mesh combined("combined");
    // The right-hand matrix applies first: (1, 1, 0) is scaled to (2, 2, 0), then moved to (12, 2,
    // 0).
    const glm::mat4 move = glm::translate(glm::mat4(1.0f), glm::vec3(10, 0, 0)) *
                           glm::scale(glm::mat4(1.0f), glm::vec3(2.0f));
    combined.AppendSubMesh(source, 1, move); // triangle 0, 2, 3
    ASSERT_EQ(combined.VertexCount(), 3u);
    EXPECT_TRUE(Near(combined.Positions()[0], {10, 0, 0}));
    EXPECT_TRUE(Near(combined.Positions()[1], {12, 2, 0}));
    EXPECT_TRUE(Near(combined.Positions()[2], {12, 0, 0}));
    EXPECT_EQ(combined.Colors()[2], glm::vec4(1, 1, 1, 1));
    EXPECT_TRUE(Near(combined.Normals()[0], {0, 0, -1})); // unit length despite the scale
    // Source vertices 0, 2 and 3 are renumbered in the order they are met; vertex 1 is not used
    // and not copied.
    EXPECT_EQ(combined.Indices(), (std::vector<uint32_t>{0, 1, 2}));

    // The second append joins the same submesh. Its vertices are added anew, even those that came
    // from source vertices already copied, and its indices shift past the first three.
    combined.AppendSubMesh(source, 0, glm::mat4(1.0f));
    EXPECT_EQ(combined.VertexCount(), 6u);
    EXPECT_EQ(combined.TriangleCount(), 2u);
    ASSERT_EQ(combined.SubMeshCount(), 1u);
    EXPECT_EQ(combined.SubMeshIndices(0).size(), 6u);
    EXPECT_TRUE(Near(combined.Bounds().Min, {0, 0, 0}));
    EXPECT_TRUE(Near(combined.Bounds().Max, {12, 2, 0}));
}

// A mirrored copy must still wind clockwise round its outward normal.
TEST(Mesh, AppendThroughAMirrorKeepsFrontsFacingOut) {
    const auto box = MeshPrimitives::Box({1, 2, 3});
    Mesh combined("mirrored");
    // Negating one axis reverses the winding, so the append has to swap the index order to keep
    // faces and normals in agreement.
    combined.AppendSubMesh(*box, 0, glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1)));
    const auto& p = combined.Positions();
    const auto& idx = combined.Indices();
    for (size_t t = 0; t < idx.size(); t += 3) {
        const glm::vec3 face = glm::normalize(glm::cross(p[idx[t + 1]] - p[idx[t]], p[idx[t + 2]] - p[idx[t]]));
        EXPECT_TRUE(Near(combined.Normals()[idx[t]], face, 1e-4f));
        // The box is centred on the origin, so a triangle's centroid is itself an outward
        // direction.
        EXPECT_GT(glm::dot(face, (p[idx[t]] + p[idx[t + 1]] + p[idx[t + 2]]) / 3.0f), 0.0f);
    }
}

TEST(Aabb, TransformedCoversTheRotatedAndScaledCorners) {
    const Aabb box{{-1, -2, -3}, {1, 2, 3}};
    const glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(5, 0, 0)) *
                        glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 1, 0)) *
                        glm::scale(glm::mat4(1.0f), glm::vec3(2.0f));
    // The size (2, 4, 6) doubles to (4, 8, 12), and the quarter turn swaps x and z.
    const Aabb out = box.Transformed(m);
    EXPECT_TRUE(Near(out.Center(), {5, 0, 0}));
    EXPECT_TRUE(Near(out.Size(), {12, 8, 4}));

    const Aabb tilted = Aabb{{-1, -1, -1}, {1, 1, 1}}.Transformed(
        glm::rotate(glm::mat4(1.0f), glm::radians(45.0f), glm::vec3(0, 0, 1)));
    // A unit half-width turned by 45 degrees reaches the square root of 2 along x; the z extent is
    // along the axis and stays 2.
    EXPECT_NEAR(tilted.Size().x, 2.0f * std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(tilted.Size().z, 2.0f, 1e-4f);
}

TEST(Aabb, EmptyGrowsToWhatItEncapsulates) {
    Aabb box = Aabb::Empty();
    EXPECT_TRUE(box.IsEmpty());
    // A box round a single point also has zero size, so IsEmpty is what tells the two apart.
    EXPECT_EQ(box.Size(), glm::vec3(0.0f));
    box.Encapsulate(glm::vec3(3, 4, 5));
    EXPECT_FALSE(box.IsEmpty());
    // The first point becomes the minimum outright, with no trace of the origin.
    EXPECT_EQ(box.Min, glm::vec3(3, 4, 5));
    box.Encapsulate(Aabb{{-1, 0, 0}, {0, 0, 9}});
    EXPECT_EQ(box.Min, glm::vec3(-1, 0, 0));
    EXPECT_EQ(box.Max, glm::vec3(3, 4, 9));
    EXPECT_TRUE(box.Contains({0, 2, 7}));
    EXPECT_FALSE(box.Contains({0, 5, 7}));
    // Emptiness has to survive a transform, or an empty box would turn into one that covers
    // something.
    EXPECT_TRUE(Aabb::Empty().Transformed(glm::mat4(2.0f)).IsEmpty());
}

} // namespace
