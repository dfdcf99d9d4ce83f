/*
 * Checks how a renderer keeps its material slots, works out its world bounds and decides whether
 * it should be drawn, then checks the flags and emission of a material by itself. The fixture
 * supplies an object with a renderer that has no mesh or materials yet, and a set of distinct
 * materials that are compared by pointer.
 */
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"

#include "support/VectorAssertions.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

using testing_support::Near;

class MeshRendererTest : public ::testing::Test {
protected:
    // The engine belongs to backend, which is declared first so that it exists before the
    // references below and is destroyed after the materials.
    HeadlessBackend backend;
    Engine& engine = backend.GetEngine();
    GameObject& object = engine.CreateObject("piece");
    MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
    std::shared_ptr<Material> wood = Material::Create("wood");
    std::shared_ptr<Material> roof = Material::Create("roof");
    std::shared_ptr<Material> stone = Material::Create("stone");
    std::shared_ptr<Material> glass = Material::Create("glass", {1, 1, 1, 0.5f}, MaterialFlag::Transparent);
};

TEST_F(MeshRendererTest, ReplacingOneSlotKeepsTheOthers) {
    renderer.SetMaterials({wood, roof, stone});
    renderer.SetMaterial(1, glass);
    EXPECT_EQ(renderer.Materials(), (std::vector<std::shared_ptr<Material>>{wood, glass, stone}));
    EXPECT_EQ(renderer.SharedMaterial(), wood);
    // The shared material is slot 0, so this changes that slot and leaves the rest.
    renderer.SetSharedMaterial(stone);
    EXPECT_EQ(renderer.Materials(), (std::vector<std::shared_ptr<Material>>{stone, glass, stone}));
}

TEST_F(MeshRendererTest, MaterialsIsACopy) {
    renderer.SetMaterials({wood, roof});
    auto slots = renderer.Materials();
    // Changes to the returned vector stay local; a slot is changed through the renderer's setters.
    slots[0] = glass;
    slots.push_back(stone);
    EXPECT_EQ(renderer.SharedMaterial(), wood);
    EXPECT_EQ(renderer.MaterialCount(), 2u);
}

TEST_F(MeshRendererTest, SlotOnePastTheEndAppendsAndFurtherIsRefused) {
    EXPECT_EQ(renderer.SharedMaterial(), nullptr);
    // An index equal to the current count appends: 0 on the empty list, then 1.
    renderer.SetMaterial(0, wood);
    renderer.SetMaterial(1, roof);
    LogCapture log;
    // Two slots exist, so 5 would leave a gap. The call logs an error and changes nothing.
    renderer.SetMaterial(5, stone);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "slot 5"));
    EXPECT_EQ(renderer.Materials(), (std::vector<std::shared_ptr<Material>>{wood, roof}));
    EXPECT_EQ(renderer.MaterialFor(2), nullptr);
}

TEST_F(MeshRendererTest, WorldBoundsFollowAScaledRotatedParent) {
    GameObject& parent = engine.CreateObject("parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    parent.GetTransform().SetLocalScale(glm::vec3(2.0f));
    // Passing false leaves the child's local pose as it is, so the parent's turn and scale act on
    // the box in full.
    object.GetTransform().SetParent(&parent.GetTransform(), false);
    object.GetTransform().SetLocalPosition({1, 0, 0});
    renderer.SetMesh(MeshPrimitives::Box({1, 2, 4}));

    // The centre (1, 0, 0) doubles to (2, 0, 0), turns to (0, 0, -2) and moves by 10 along x. The
    // size (1, 2, 4) doubles to (2, 4, 8) before x and z swap.
    const Aabb bounds = renderer.WorldBounds();
    // Local +x turns to world -z under a quarter turn about y; the box doubles and swaps x for z.
    EXPECT_TRUE(Near(bounds.Center(), {10, 0, -2}));
    EXPECT_TRUE(Near(bounds.Size(), {8, 4, 2}));
}

TEST_F(MeshRendererTest, WithoutAMeshBoundsAreThePosition) {
    object.GetTransform().SetPosition({1, 2, 3});
    // The bounds shrink to a point at the object, not at the world origin.
    const Aabb bounds = renderer.WorldBounds();
    EXPECT_EQ(bounds.Min, glm::vec3(1, 2, 3));
    EXPECT_EQ(bounds.Size(), glm::vec3(0.0f));
}

TEST_F(MeshRendererTest, DrawnOnlyWithAMeshWhileActiveAndEnabled) {
    EXPECT_FALSE(renderer.ShouldDraw());
    renderer.SetMesh(MeshPrimitives::Box({1, 1, 1}));
    renderer.SetSharedMaterial(wood);
    EXPECT_TRUE(renderer.ShouldDraw());
    renderer.SetEnabled(false);
    EXPECT_FALSE(renderer.ShouldDraw());
    // Enabled again, so that the inactive object is the one reason left for not drawing.
    renderer.SetEnabled(true);
    object.SetActive(false);
    EXPECT_FALSE(renderer.ShouldDraw());
}

TEST(Material, FlagsAndEmissionStayInRange) {
    Material material("spark", {1, 0.8f, 0.2f, 1}, MaterialFlag::Unlit | MaterialFlag::Transparent);
    EXPECT_TRUE(material.IsUnlit());
    EXPECT_TRUE(material.IsTransparent());
    EXPECT_FALSE(material.HasFlag(MaterialFlag::DoubleSided));
    material.SetFlag(MaterialFlag::Unlit, false);
    EXPECT_FALSE(material.IsUnlit());
    EXPECT_TRUE(material.IsTransparent());

    LogCapture log;
    material.SetEmission(3.0f);
    EXPECT_FLOAT_EQ(material.Emission(), 1.0f);
    // NaN fails every ordered comparison, so a plain clamp may let it through; it has to end up as
    // 0.
    material.SetEmission(std::nanf(""));
    EXPECT_FLOAT_EQ(material.Emission(), 0.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "emission"));

    auto copy = material.Clone();
    copy->SetColor({0, 0, 0, 1});
    EXPECT_EQ(material.Color(), glm::vec4(1, 0.8f, 0.2f, 1));
}

} // namespace
