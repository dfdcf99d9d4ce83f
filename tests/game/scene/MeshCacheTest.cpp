/*
 * Checks how meshes are named and shared. KeyOf makes a string of a mesh's description, Get
 * returns a mesh bearing that string as its name, and a later request with an equal key gets the
 * same mesh without adding an entry.
 */
#include "game/scene/MeshCache.h"

#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

namespace {

using game::MeshCache;
using Shape = game::StructureSource::Shape;

game::StructureSource::MeshSource Source(Shape kind, glm::vec3 size, int segments = 12) {
    game::StructureSource::MeshSource mesh;
    mesh.Kind = kind;
    mesh.Size = size;
    mesh.Segments = segments;
    return mesh;
}

TEST(MeshCacheTest, NamesEachMeshByItsShapeExactSizeAndARoundOnesSegments) {
    struct Case {
        game::StructureSource::MeshSource Mesh;
        const char* Name;
    };
    // The wedge's 7 segments leave no trace in its name, while round shapes end in theirs. Sizes
    // keep all the digits a float needs, so 0.45000005 is not merged with 0.45.
    const Case cases[] = {
        {Source(Shape::Box, {1.0f, 0.2f, 0.2f}), "box 1x0.2x0.2"},
        {Source(Shape::Wedge, {2.5f, 1e-5f, 3.0f}, 7), "wedge 2.5x1e-05x3"},
        {Source(Shape::Cylinder, {0.3f, 1.0f, 0.3f}), "cylinder 0.3x1x0.3 /12"},
        {Source(Shape::Sphere, {0.45000005f, 0.45000005f, 0.45000005f}, 64), "sphere 0.45000005x0.45000005x0.45000005 /64"},
    };
    MeshCache cache;
    for (const Case& c : cases) {
        EXPECT_EQ(MeshCache::KeyOf(c.Mesh), c.Name);
        EXPECT_EQ(cache.Get(c.Mesh)->Name(), c.Name);
    }
    EXPECT_EQ(cache.Count(), 4u);
    // 3 segments here against 12 in the first request, yet the same pointer comes back.
    EXPECT_EQ(cache.Get(cases[0].Mesh), cache.Get(Source(Shape::Box, {1.0f, 0.2f, 0.2f}, 3))) << "a box has no segments";
    EXPECT_EQ(cache.Count(), 4u);
}

} // namespace
