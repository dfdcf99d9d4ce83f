/*
 * Builds each primitive shape and checks its geometry by calculation instead of against stored
 * vertices. One table of shapes drives the tests of bounds, normals and closedness, so a shape
 * added there gets all three. The remaining tests cover box volume, vertex colours and the
 * fallback for bad arguments.
 */
#include "engine/core/Log.h"
#include "engine/render/MeshPrimitives.h"

#include "support/VectorAssertions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace engine;

namespace {

using testing_support::Near;

// One shape with the facts the shared tests expect of it. Make is a function, so each test builds
// its own mesh.
struct PrimitiveCase {
    std::string Name;
    std::function<std::shared_ptr<Mesh>()> Make;
    glm::vec3 Size;
    size_t Triangles;
    glm::vec3 Inside; // a point strictly inside the solid (below it, for the plane)
    bool Closed;
};

// Triangle counts are written as sums of their parts. An 8-sided cap takes 8 - 2 = 6 triangles, so
// the cylinder has two caps of 6 and 8 side quads of 2, 28 in all. A sphere of 4 rings has 8 at
// each pole and two bands of 16 between, 48 in all. The short capsule asks for a height below its
// diameter and comes out as a sphere 1 across.
std::vector<PrimitiveCase> Cases() {
    return {
        {"Box", [] { return MeshPrimitives::Box({2, 3, 4}); }, {2, 3, 4}, 12, {0, 0, 0}, true},
        // The slope passes through the origin; the prism's centroid is inside.
        {"Wedge", [] { return MeshPrimitives::Wedge({2, 1, 3}); }, {2, 1, 3}, 8, {0, -1.0f / 6, 0.5f}, true},
        {"Cylinder", [] { return MeshPrimitives::Cylinder(0.5f, 2, 8); }, {1, 2, 1}, 6 * 2 + 16, {0, 0, 0}, true},
        {"Cone", [] { return MeshPrimitives::Cone(1, 2, 8); }, {2, 2, 2}, 6 + 8, {0, 0, 0}, true},
        {"Sphere", [] { return MeshPrimitives::Sphere(1, 4, 8); }, {2, 2, 2}, 8 + 16 + 16 + 8, {0, 0, 0}, true},
        {"Capsule", [] { return MeshPrimitives::Capsule(0.5f, 3, 8); }, {1, 3, 1}, 8 + 16 + 16 + 16 + 8, {0, 0, 0},
         true},
        {"ShortCapsuleIsASphere", [] { return MeshPrimitives::Capsule(0.5f, 0.5f, 8); }, {1, 1, 1}, 8 + 16 + 16 + 8,
         {0, 0, 0}, true},
        {"Plane", [] { return MeshPrimitives::Plane({4, 6}); }, {4, 0, 6}, 2, {0, -1, 0}, false},
    };
}

TEST(MeshPrimitives, BoundsAreCentredAndSizedAsAsked) {
    for (const PrimitiveCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        const auto mesh = c.Make();
        EXPECT_TRUE(Near(mesh->Bounds().Size(), c.Size));
        EXPECT_TRUE(Near(mesh->Bounds().Center(), glm::vec3(0.0f)));
        EXPECT_EQ(mesh->TriangleCount(), c.Triangles);
        ASSERT_EQ(mesh->SubMeshCount(), 1u);
        EXPECT_EQ(mesh->SubMeshes()[0].IndexCount, mesh->Indices().size());
    }
}

// Flat shading: each triangle's three vertices carry the triangle's own
// normal, which follows its winding and points out of the solid.
TEST(MeshPrimitives, EveryTriangleCarriesItsOutwardFaceNormal) {
    for (const PrimitiveCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        const auto mesh = c.Make();
        const auto& p = mesh->Positions();
        const auto& n = mesh->Normals();
        const auto& idx = mesh->Indices();
        ASSERT_EQ(n.size(), p.size());
        for (size_t t = 0; t < idx.size(); t += 3) {
            const glm::vec3 a = p[idx[t]], b = p[idx[t + 1]], c3 = p[idx[t + 2]];
            // The cross product follows the order of the indices, so comparing it with the stored
            // normals ties winding and normal together.
            const glm::vec3 face = glm::normalize(glm::cross(b - a, c3 - a));
            for (int k = 0; k < 3; ++k) ASSERT_TRUE(Near(n[idx[t + k]], face, 1e-3f)) << "triangle " << t / 3;
            const glm::vec3 centroid = (a + b + c3) / 3.0f;
            // These shapes are convex, so a point inside lies behind each face. A negative result
            // means that the face is turned inward.
            ASSERT_GT(glm::dot(face, centroid - c.Inside), 0.0f) << "triangle " << t / 3 << " faces inward";
        }
    }
}

// A closed surface's area vectors cancel: a missing or doubled face shows.
TEST(MeshPrimitives, SolidsAreClosed) {
    for (const PrimitiveCase& c : Cases()) {
        // The plane is a single face, and nothing cancels its area.
        if (!c.Closed) continue;
        SCOPED_TRACE(c.Name);
        const auto mesh = c.Make();
        // Each cross product is twice the triangle's area vector; the factor does not matter when
        // the sum should be zero.
        glm::vec3 sum(0.0f);
        const auto& p = mesh->Positions();
        const auto& idx = mesh->Indices();
        for (size_t t = 0; t < idx.size(); t += 3)
            sum += glm::cross(p[idx[t + 1]] - p[idx[t]], p[idx[t + 2]] - p[idx[t]]);
        EXPECT_TRUE(Near(sum, glm::vec3(0.0f), 1e-3f));
    }
}

TEST(MeshPrimitives, BoxVolumeAndVertexCount) {
    const auto box = MeshPrimitives::Box({2, 3, 4});
    EXPECT_EQ(box->VertexCount(), 24u); // 4 per face: no vertex shared between faces
    // Sums the signed tetrahedra between the origin and each triangle. Each pair of opposite faces
    // gives 8, for example 2 * (1 * 12 / 3) for x, making 24. A face wound inward would subtract
    // instead.
    float volume = 0.0f;
    const auto& p = box->Positions();
    const auto& idx = box->Indices();
    for (size_t t = 0; t < idx.size(); t += 3)
        volume += glm::dot(p[idx[t]], glm::cross(p[idx[t + 1]], p[idx[t + 2]])) / 6.0f;
    EXPECT_NEAR(volume, 24.0f, 1e-4f);
}

TEST(MeshPrimitives, GradientLightensTowardTheTopAndKeepsAlpha) {
    const glm::vec4 base(0.4f, 0.2f, 0.1f, 0.5f);
    const auto mesh = MeshPrimitives::Box({1, 2, 1}, MeshPaint{base, 0.5f});
    // Halfway from the base colour to white is (0.7, 0.6, 0.55). A box has vertices just at its
    // top and bottom, so no colour in between is expected.
    const glm::vec3 top = glm::mix(glm::vec3(base), glm::vec3(1.0f), 0.5f);
    for (size_t i = 0; i < mesh->VertexCount(); ++i) {
        const float y = mesh->Positions()[i].y;
        const glm::vec4 color = mesh->Colors()[i];
        EXPECT_TRUE(Near(glm::vec3(color), y > 0 ? top : glm::vec3(base)));
        EXPECT_FLOAT_EQ(color.a, 0.5f);
    }
    const auto flat = MeshPrimitives::Sphere(1, 4, 8, MeshPaint{base, 0.0f});
    for (const glm::vec4& color : flat->Colors()) EXPECT_TRUE(Near(glm::vec3(color), glm::vec3(base)));
}

TEST(MeshPrimitives, BadSizesAndCountsAreLoggedAndStillMakeAValidMesh) {
    LogCapture log;
    const auto cylinder = MeshPrimitives::Cylinder(1, 1, 2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "segments"));
    // With 3 segments each cap is one triangle and the sides are three quads.
    EXPECT_EQ(cylinder->TriangleCount(), 1u * 2 + 6); // fell back to 3 segments

    const auto box = MeshPrimitives::Box({-1, 0, 2});
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "size.y"));
    EXPECT_EQ(box->TriangleCount(), 12u);
    // A normal computed from a face with no area would be NaN and fail this check.
    for (const glm::vec3& n : box->Normals()) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    EXPECT_NEAR(box->Bounds().Size().x, 1.0f, 1e-6f);
}

} // namespace
