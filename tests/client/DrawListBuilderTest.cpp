/*
 * Builds small scenes in a headless engine, turns them into a DrawList and checks what would be
 * drawn: batches, instance matrices, shadow draws, particles and ribbons, interface quads and sky
 * values. Most tests place parts with the fixture's Part(), call Build() and read the list it
 * returns. That list is one shared member, refilled by each build, so a reference taken earlier
 * shows the newest result. Tests that need time to move on, or that leave objects behind them, run
 * backend.Step() in between. Expected batches are found by mesh pointer and material colour, which
 * is why the fixture's meshes and materials are shared objects.
 */
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/render/Animator.h"
#include "engine/render/AnimatorController.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/StaticBatching.h"
#include "engine/render/gl/DrawListBuilder.h"
#include "engine/render/gl/RigPose.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteAtlasBuilder.h"

#include "support/VectorAssertions.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <iterator>
#include <set>
#include <string>

using namespace engine;

namespace {

using testing_support::Near;

// The camera and the builder are both given this size, so screen points worked out through the
// camera can be compared with it directly.
constexpr glm::vec2 Screen{540.0f, 960.0f};

// The game's camera and sun over an empty stage.
class DrawListBuilderTest : public ::testing::Test {
protected:
    // The camera stands 9 high and looks 32 degrees down towards +z, so the middle of the screen
    // meets the ground 9 / tan(32°) = 14.4 ahead, near (1, 0, 1.4). Parts in these tests are
    // placed around there to be in view; moving the camera shifts what is culled and the numbers
    // the sky test expects.
    DrawListBuilderTest() {
        GameObject& rig = engine.CreateObject("CameraRig");
        rig.SetTag(std::string(Camera::MainCameraTag));
        rig.GetTransform().SetPosition({1, 9, -13});
        rig.GetTransform().SetRotation(glm::angleAxis(glm::radians(32.0f), glm::vec3(1, 0, 0)));
        camera = &rig.AddComponent<Camera>();
        camera->SetFieldOfView(45.0f);
        camera->SetScreenSize(Screen);
        GameObject& sun = engine.CreateObject("Sun");
        sun.GetTransform().SetRotation(glm::quat(glm::radians(glm::vec3(50.0f, -30.0f, 0.0f))));
        light = &sun.AddComponent<Light>();
    }

    // The position is local: with a parent it is an offset from it, without one it is the world
    // position. The engine owns the object, so the returned reference is good until the object is
    // destroyed. The material may be null when the caller sets the slots afterwards.
    GameObject& Part(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material, glm::vec3 at,
                     Transform* parent = nullptr) {
        GameObject& object = engine.CreateObject("part", parent);
        object.GetTransform().SetLocalPosition(at);
        object.AddComponent<MeshRenderer>(mesh, material);
        return object;
    }

    // Refills the fixture's list and hands out a reference to it, so a second call changes what an
    // earlier `out` shows. Copy a value first if it must be compared across two builds.
    const DrawList& Build() {
        builder.Build(engine, Screen, list);
        return list;
    }

    // Declared first because the engine reference below is taken from it, and members are
    // initialised in the order they stand here; the constructor's body then creates objects
    // through that reference.
    HeadlessBackend backend;
    Engine& engine = backend.GetEngine();
    Camera* camera = nullptr;
    Light* light = nullptr;
    // Each part drawn as itself, so the tests see the batching they look at;
    // merging loose parts has a test of its own.
    DrawListBuilder builder{DrawListBuilder::Options{.MergeLooseParts = false}};
    DrawList list;
    // Shared by the parts of a test, so a batch can be recognised by comparing its Source pointer
    // with this one.
    std::shared_ptr<Mesh> box = MeshPrimitives::Box(glm::vec3(0.4f));
    std::shared_ptr<Mesh> ramp = MeshPrimitives::Wedge(glm::vec3(0.4f));
    std::shared_ptr<Material> wood = Material::Create("wood", glm::vec4(0.78f, 0.55f, 0.35f, 1.0f));
    std::shared_ptr<Material> roof = Material::Create("roof", glm::vec4(0.85f, 0.33f, 0.31f, 1.0f));
};

// Seven parts make three pairs of mesh and material: box in wood five times, box in roof once,
// ramp in wood once.
TEST_F(DrawListBuilderTest, PartsOfOneMeshAndMaterialAreOneInstancedBatch) {
    std::vector<GameObject*> woodBoxes;
    for (int i = 0; i < 5; ++i) woodBoxes.push_back(&Part(box, wood, {static_cast<float>(i), 0.2f, 2.0f}));
    Part(box, roof, {0, 1, 3});
    Part(ramp, wood, {1, 1, 3});

    const DrawList& out = Build();
    ASSERT_EQ(out.Opaque.size(), 3u);
    const DrawList::MeshBatch* woodBatch = nullptr;
    // Looked up by mesh and colour, not by index, so this test does not depend on the order of the
    // batches.
    for (const auto& batch : out.Opaque)
        if (batch.Source.get() == box.get() && batch.Color == wood->Color()) woodBatch = &batch;
    ASSERT_NE(woodBatch, nullptr);
    ASSERT_EQ(woodBatch->InstanceCount, 5u);
    // Every instance is one of the boxes' world matrices, each once.
    std::set<float> xs;
    // Column 3 of a matrix is its translation. The set drops duplicates, so five different x
    // values from five instances prove that no box is missing or drawn twice.
    for (uint32_t i = 0; i < woodBatch->InstanceCount; ++i) {
        const glm::mat4& m = out.Instances[woodBatch->FirstInstance + i];
        xs.insert(m[3].x);
        EXPECT_FLOAT_EQ(m[3].z, 2.0f);
    }
    EXPECT_EQ(xs, (std::set<float>{0, 1, 2, 3, 4}));
    // 5 + 1 + 1: the instances of all batches lie in one array, and each batch reads its own range
    // from FirstInstance on.
    EXPECT_EQ(out.Instances.size(), 7u);
}

// Batches of different meshes and materials come in the order the parts
// were made, whatever the heap handed out: two runs of one scene draw
// alike, even where depths tie. Two meshes (and two materials) side by
// side in memory, made in both orders.
TEST_F(DrawListBuilderTest, BatchesComeInTheOrderTheirMeshesAndMaterialsAreFirstMetNotByAddress) {
    // Runs the same scene twice with the roles of the two addresses swapped. An order that came
    // from comparing pointers would pass one round and fail the other.
    for (const bool higherFirst : {true, false}) {
        SCOPED_TRACE(higherFirst ? "the mesh at the higher address first" : "the lower first");
        // Both meshes sit in one array, so element 0 is certain to have the lower address.
        // Separate allocations would give no such guarantee.
        auto meshes = std::make_shared<std::array<Mesh, 2>>();
        (*meshes)[0] = *box;
        (*meshes)[1] = *ramp;
        auto materials = std::make_shared<std::array<Material, 2>>(
            std::array<Material, 2>{Material("a", wood->Color()), Material("b", roof->Color())});
        // These pointers name one element but share ownership of the whole array, so the array
        // lives as long as any part still uses either mesh.
        const std::shared_ptr<Mesh> low(meshes, &(*meshes)[0]), high(meshes, &(*meshes)[1]);
        const std::shared_ptr<Material> lowLook(materials, &(*materials)[0]), highLook(materials, &(*materials)[1]);
        const std::shared_ptr<Mesh> first = higherFirst ? high : low;
        const std::shared_ptr<Mesh> second = higherFirst ? low : high;
        // The third part returns to the first mesh in the other material. Its batch is expected at
        // index 1, ahead of the second mesh's: batches are grouped by mesh in order of first
        // meeting, then by material within the mesh.
        std::vector<GameObject*> made{&Part(first, higherFirst ? highLook : lowLook, {0, 0.2f, 2}),
                                      &Part(second, higherFirst ? highLook : lowLook, {1, 0.2f, 2}),
                                      &Part(first, higherFirst ? lowLook : highLook, {2, 0.2f, 2})};
        // A new builder for each round, so no order remembered from the round before can decide
        // the result.
        DrawListBuilder fresh{DrawListBuilder::Options{.MergeLooseParts = false}};
        fresh.Build(engine, Screen, list);
        ASSERT_EQ(list.Opaque.size(), 3u);
        EXPECT_EQ(list.Opaque[0].Source.get(), first.get());
        EXPECT_EQ(list.Opaque[0].Color, (higherFirst ? highLook : lowLook)->Color());
        EXPECT_EQ(list.Opaque[1].Source.get(), first.get());
        EXPECT_EQ(list.Opaque[2].Source.get(), second.get());
        // Clears the stage and runs a frame, so that the next round again finds just its own three
        // parts and three batches.
        for (GameObject* part : made) engine.Destroy(*part);
        backend.Step();
    }
}

// Covers three ways of not being drawn: an inactive object, a disabled renderer and an empty
// material slot. Only the last works per submesh, so one object can be half drawn.
TEST_F(DrawListBuilderTest, SkipsWhatIsNotDrawn) {
    GameObject& hidden = Part(box, wood, {0, 0, 0});
    hidden.SetActive(false);
    Part(box, wood, {1, 0, 0}).GetComponent<MeshRenderer>()->SetEnabled(false);
    // A submesh whose slot is empty is not drawn; the filled one is.
    auto twoParts = std::make_shared<Mesh>("two parts");
    // Both shapes are appended to submesh 0. The index count after each one marks the border, and
    // SetIndices then cuts the buffer into two ranges given as start and count: {0, half} and
    // {half, all - half}.
    twoParts->AppendSubMesh(*box, 0, glm::mat4(1.0f));
    const auto half = static_cast<uint32_t>(twoParts->Indices().size());
    twoParts->AppendSubMesh(*ramp, 0, glm::mat4(1.0f));
    const auto all = static_cast<uint32_t>(twoParts->Indices().size());
    twoParts->SetIndices(twoParts->Indices(), {{0, half}, {half, all - half}});
    // Created without a material, then given two slots: submesh 0 has none and submesh 1 has the
    // roof, so the single batch expected below is submesh 1.
    GameObject& pair = Part(twoParts, nullptr, {2, 0, 0});
    pair.GetComponent<MeshRenderer>()->SetMaterials({nullptr, roof});

    const DrawList& out = Build();
    ASSERT_EQ(out.Opaque.size(), 1u);
    EXPECT_EQ(out.Opaque[0].Source.get(), twoParts.get());
    EXPECT_EQ(out.Opaque[0].SubMesh, 1u);
    EXPECT_EQ(out.Opaque[0].Color, roof->Color());
}

// Pieces 0 and 2 are roof, 1 and 3 are wood, so combining gives two meshes of two boxes each. That
// is where the doubled vertex count and the single instance per batch come from.
TEST_F(DrawListBuilderTest, StaticBatchesReplaceTheirSources) {
    GameObject& level = engine.CreateObject("level");
    std::vector<GameObject*> pieces;
    for (int i = 0; i < 4; ++i) pieces.push_back(&Part(box, i % 2 ? wood : roof, {i * 0.5f, 0, 0}, &level.GetTransform()));
    ASSERT_EQ(StaticBatching::Combine(pieces, level), 2);

    const DrawList& out = Build();
    ASSERT_EQ(out.Opaque.size(), 2u);
    for (const auto& batch : out.Opaque) {
        // The sources stay in the scene after combining; drawing them as well would show every
        // piece twice.
        EXPECT_NE(batch.Source.get(), box.get()) << "a batched piece was drawn on its own";
        EXPECT_EQ(batch.InstanceCount, 1u);
        EXPECT_EQ(batch.Source->VertexCount(), box->VertexCount() * 2);
    }
}

// The panes are made at z 2, 12 and 6, so neither the order of creation nor its reverse gives the
// expected 12, 6, 2. They share a mesh and a material yet stay three batches, since each must keep
// its own place in the order.
TEST_F(DrawListBuilderTest, TransparentPartsAreDrawnBackToFront) {
    auto glass = Material::Create("glass", glm::vec4(0.7f, 0.9f, 1.0f, 0.5f), MaterialFlag::Transparent);
    Part(box, glass, {0, 0, 2});
    Part(box, glass, {0, 0, 12});
    Part(box, glass, {0, 0, 6});
    Part(box, wood, {0, 0, 0});

    const DrawList& out = Build();
    ASSERT_EQ(out.Transparent.size(), 3u);
    EXPECT_EQ(out.Opaque.size(), 1u);
    const float zs[] = {12, 6, 2};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(out.Instances[out.Transparent[i].FirstInstance][3].z, zs[i]);
        EXPECT_FALSE(out.Transparent[i].CastShadows);
    }
    // Depth grows with distance from the camera, so the batch drawn first has the largest.
    EXPECT_GT(out.Transparent[0].Depth, out.Transparent[1].Depth);
}

TEST_F(DrawListBuilderTest, ShadowRegionCoversTheViewAndTheTallestCaster) {
    Part(box, wood, {2, 0.2f, 2});
    GameObject& tower = Part(MeshPrimitives::Box({1, 6, 1}), wood, {3, 3, 4});
    Part(MeshPrimitives::Box({1, 20, 1}), roof, {60, 10, 60}); // far outside the view: it must not stretch the box
    const DrawList& out = Build();

    ASSERT_TRUE(out.Light.Present);
    // Where the ray through the middle of the screen meets the ground plane y = 0. The
    // intersection is dereferenced without a check, which holds because this camera looks down at
    // the ground.
    const glm::vec3 ahead = camera->ScreenPointToRay(Screen * 0.5f).GetPoint(
        *camera->ScreenPointToRay(Screen * 0.5f).IntersectPlane(glm::vec3(0), glm::vec3(0, 1, 0)));
    EXPECT_TRUE(out.ShadowRegion.Contains({ahead.x, 0.0f, ahead.z}));
    EXPECT_TRUE(out.ShadowRegion.Contains({2, 0, 2}));
    // The region's top comes from the tower, although the box at (60, 10, 60) is taller; a top
    // taken from every caster in the scene would fail here.
    EXPECT_FLOAT_EQ(out.ShadowRegion.Max.y, tower.GetComponent<MeshRenderer>()->WorldBounds().Max.y);
    // The matrix maps the whole region into the shadow map's clip box.
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose Max or Min for x, y and z, so eight rounds visit all
        // corners. For i = 5, binary 101, the corner is Max.x, Min.y, Max.z.
        const glm::vec3 corner((i & 1) ? out.ShadowRegion.Max.x : out.ShadowRegion.Min.x,
                               (i & 2) ? out.ShadowRegion.Max.y : out.ShadowRegion.Min.y,
                               (i & 4) ? out.ShadowRegion.Max.z : out.ShadowRegion.Min.z);
        const glm::vec4 clip = out.Light.ShadowViewProjection * glm::vec4(corner, 1.0f);
        // After the division by w, a point inside the clip box has each coordinate between -1 and
        // 1; the extra 0.0001 allows for rounding.
        for (int axis = 0; axis < 3; ++axis) EXPECT_LE(std::fabs(clip[axis] / clip.w), 1.0001f);
    }
    // Shadows cost one draw per mesh: the wood box and the tower; the far one is not drawn at all.
    EXPECT_EQ(out.ShadowCasterBatches(), 2);
    EXPECT_EQ(out.Opaque.size(), 2u);
    // Two shadow draws, two opaque batches and one draw that belongs to neither: it is still
    // counted below, when the shadows are off.
    EXPECT_EQ(out.DrawCalls(), 1 + 2 + 2);

    light->SetShadows(false);
    EXPECT_EQ(Build().DrawCalls(), 1 + 2);
}

// The three kinds of part are told apart by z: the casting boxes stand at 2, the ramp at 3 and the
// glowing box, which casts nothing, at 1. The loop over the shadow draws uses that to recognise a
// wrong instance.
TEST_F(DrawListBuilderTest, OneShadowDrawCoversAMeshInEveryMaterialButNotTheNonCasters) {
    for (int i = 0; i < 3; ++i) {
        Part(box, wood, {static_cast<float>(i), 0.2f, 2.0f});
        Part(box, roof, {static_cast<float>(i), 0.6f, 2.0f});
    }
    Part(box, Material::Create("glow", glm::vec4(1.0f)), {0, 1, 1}).GetComponent<MeshRenderer>()->SetCastShadows(false);
    Part(ramp, wood, {1, 1, 3});

    const DrawList& out = Build();
    EXPECT_EQ(out.Opaque.size(), 4u);
    uint32_t boxCasters = 0;
    for (const auto& shadow : out.ShadowCasters) {
        if (shadow.Source.get() == box.get()) boxCasters += shadow.InstanceCount;
        // Every instance a shadow draw covers is a caster's.
        for (uint32_t i = shadow.FirstInstance; i < shadow.FirstInstance + shadow.InstanceCount; ++i)
            EXPECT_NE(out.Instances[i][3].z, 1.0f) << "the glowing box casts no shadow";
    }
    // Three wood and three roof boxes, counted over all shadow draws of the mesh. With the ramp
    // taking one draw, the limit of three below lets the boxes be split over two at most.
    EXPECT_EQ(boxCasters, 6u);
    EXPECT_LE(out.ShadowCasters.size(), 3u);
}

// The sway may change only the matrix written into the list. If it reached the transform it would
// add up from frame to frame and move whatever hangs on the object.
TEST_F(DrawListBuilderTest, TreeCrownsSwayInTheDrawnCopyOnly) {
    GameObject& crown = Part(MeshPrimitives::Sphere(0.5f), wood, {3, 2, 5});
    crown.GetComponent<MeshRenderer>()->SetSways(true);
    GameObject& trunk = Part(box, roof, {3, 1, 5});
    trunk.SetName("Crown7"); // a name says nothing: only the renderer's flag sways
    const glm::mat4 placed = crown.GetTransform().LocalToWorld();
    // Builds again, then returns a copy of the first instance matrix in this material. Crown and
    // trunk are the only parts in their colours, so the first is the right one. If the batch is
    // missing, the zero matrix makes the comparisons fail.
    auto drawn = [&](const Material& material) {
        Build();
        for (const auto& batch : list.Opaque)
            if (batch.Color == material.Color()) return list.Instances[batch.FirstInstance];
        return glm::mat4(0.0f);
    };
    std::vector<glm::mat4> crowns;
    // The lean depends on time, so a single frame could catch it near upright; 30 stepped frames
    // give it room to show.
    for (int frame = 0; frame < 30; ++frame) {
        crowns.push_back(drawn(*wood));
        EXPECT_EQ(drawn(*roof), trunk.GetTransform().LocalToWorld()) << "a trunk stands still";
        backend.Step();
    }
    EXPECT_EQ(crown.GetTransform().LocalToWorld(), placed);
    float most = 0.0f;
    for (const glm::mat4& m : crowns) {
        EXPECT_TRUE(Near(glm::vec3(m[3]), glm::vec3(placed[3]))) << "it leans about its own middle";
        // Column 1 is the part's own up axis, so the length of its change measures the lean. On an
        // axis of length 1 the upper limit of 0.1 is a little under 6 degrees.
        most = std::max(most, glm::length(glm::vec3(m[1]) - glm::vec3(placed[1])));
    }
    EXPECT_GT(most, 0.005f) << "it moves";
    EXPECT_LT(most, 0.1f) << "slightly";
}

// The sun and the box are still there; taking away the camera alone must bring the count to zero,
// shadow draws included.
TEST_F(DrawListBuilderTest, WithoutACameraOnlyTheClearColourRemains) {
    Part(box, wood, {0, 0, 0});
    camera->GetGameObject().SetActive(false);
    const DrawList& out = Build();
    EXPECT_FALSE(out.HasCamera);
    EXPECT_TRUE(out.Opaque.empty());
    EXPECT_EQ(out.DrawCalls(), 0);
}

TEST_F(DrawListBuilderTest, ParticlesFaceTheCameraAtTheirSize) {
    GameObject& puff = engine.CreateObject("puff");
    puff.GetTransform().SetPosition({2, 1, 2});
    // Both numbers of each pair are equal, so the particles stay where they are emitted and the
    // size to expect is exactly 0.5.
    ParticleSystem::Settings settings;
    settings.StartSpeed = {0.0f, 0.0f};
    settings.StartSize = {0.5f, 0.5f};
    auto& system = puff.AddComponent<ParticleSystem>(settings);
    system.Emit(3);

    const DrawList& out = Build();
    ASSERT_EQ(out.Effects.size(), 1u);
    EXPECT_EQ(out.Effects[0].Kind, DrawList::EffectKind::Particle);
    // Each particle is a quad of two triangles: 3 × 6 = 18 indices over 3 × 4 = 12 vertices.
    EXPECT_EQ(out.Effects[0].IndexCount, 18u);
    ASSERT_EQ(out.EffectVertices.size(), 12u);
    // Corner 1 lies across from corner 0 and corner 3 lies above it. Both edges must be at right
    // angles to the camera's forward direction, which makes the quad parallel to the screen.
    const glm::vec3 across = out.EffectVertices[1].Position - out.EffectVertices[0].Position;
    const glm::vec3 up = out.EffectVertices[3].Position - out.EffectVertices[0].Position;
    EXPECT_NEAR(glm::length(across), 0.5f, 1e-5f);
    EXPECT_NEAR(glm::dot(across, out.Camera.Forward), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(up, out.Camera.Forward), 0.0f, 1e-5f);
}

// Three points give a pair of vertices each, six in all, and the two stretches between them take
// two triangles each, 12 indices. The width runs from 0.2 at the first pair to 0.1 at the last.
TEST_F(DrawListBuilderTest, LinesBecomeRibbonsOfTheirWidth) {
    GameObject& outline = engine.CreateObject("outline");
    auto& line = outline.AddComponent<LineRenderer>();
    line.SetPositions({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}});
    line.SetWidth(0.2f, 0.1f);

    const DrawList& out = Build();
    ASSERT_EQ(out.Effects.size(), 1u);
    EXPECT_EQ(out.Effects[0].Kind, DrawList::EffectKind::Ribbon);
    ASSERT_EQ(out.EffectVertices.size(), 6u);
    EXPECT_EQ(out.Effects[0].IndexCount, 12u);
    EXPECT_NEAR(glm::distance(out.EffectVertices[0].Position, out.EffectVertices[1].Position), 0.2f, 1e-5f);
    EXPECT_NEAR(glm::distance(out.EffectVertices[4].Position, out.EffectVertices[5].Position), 0.1f, 1e-5f);
    // Each pair straddles its point.
    EXPECT_TRUE(Near((out.EffectVertices[2].Position + out.EffectVertices[3].Position) * 0.5f, {2, 0, 0}));
}

// A crowd at the size the game reaches: the frame must stay a few draws.
TEST_F(DrawListBuilderTest, AHundredWorkersAndTwoThousandPiecesStayUnderFiftyDraws) {
    auto controller = std::make_shared<AnimatorController>("walker");
    controller->AddState("Walk", 0.6f);
    // Registered outside the fixture, so it would outlast this test; the empty table registered at
    // the end takes its place.
    PoseTable walkers; // every worker posed, as the game's are
    walkers.States = {{"Walk", PoseTable::Motion::Walk}};
    walkers.LegLeft = "LegLeft";
    walkers.LegRight = "LegRight";
    walkers.ArmLeft = "ArmLeft";
    walkers.ArmRight = "ArmRight";
    RigPose::Register(walkers);
    auto body = MeshPrimitives::Capsule(0.18f, 0.5f, 12);
    auto head = MeshPrimitives::Sphere(0.14f, 6, 12);
    auto limb = MeshPrimitives::Capsule(0.06f, 0.28f, 8);
    auto skin = Material::Create("skin", glm::vec4(0.95f, 0.76f, 0.6f, 1.0f));
    auto shirt = Material::Create("shirt", glm::vec4(0.4f, 0.6f, 0.95f, 1.0f));
    for (int w = 0; w < 100; ++w) {
        GameObject& worker = engine.CreateObject("worker");
        // The divisions are on whole numbers and lay out rows of ten: worker 37 stands at x = 7 ×
        // 0.4 - 1 = 1.8 and z = 3 × 0.4 = 1.2.
        worker.GetTransform().SetPosition({w % 10 * 0.4f - 1.0f, 0, w / 10 * 0.4f}); // all in view
        worker.AddComponent<Animator>(controller);
        Part(body, shirt, {0, 0.5f, 0}, &worker.GetTransform()).SetName("Body");
        Part(head, skin, {0, 0.88f, 0}, &worker.GetTransform()).SetName("Head");
        // These names must match the ones in the pose table above, as the table refers to limbs by
        // name.
        for (const char* name : {"LegLeft", "LegRight", "ArmLeft", "ArmRight"})
            Part(limb, skin, {0.1f, 0.4f, 0}, &worker.GetTransform()).SetName(name);
    }
    const std::shared_ptr<Mesh> shapes[] = {box, ramp, MeshPrimitives::Cylinder(0.2f, 0.4f, 10)};
    const std::shared_ptr<Material> colours[] = {wood, roof, Material::Create("stone", glm::vec4(0.7f, 0.72f, 0.75f, 1.0f)),
                                                 Material::Create("trim", glm::vec4(0.3f, 0.35f, 0.4f, 1.0f))};
    // Three shapes and four colours have no common factor, so p % 3 and p % 4 together reach all
    // 12 pairs. Piece 1234 lies at x = 34 × 0.15 - 2 = 3.1, y = 3 × 0.4 = 1.2, z = 0.
    for (int p = 0; p < 2000; ++p) Part(shapes[p % 3], colours[p % 4], {p % 40 * 0.15f - 2.0f, p / 400 * 0.4f, p / 40 % 10 * 0.3f});
    backend.Step();

    const DrawList& out = Build();
    // An exact count, so the low number of draws cannot come from parts being culled: 600 worker
    // parts and 2000 pieces are all in the list.
    EXPECT_EQ(out.Instances.size(), 100u * 6 + 2000);
    EXPECT_LE(out.DrawCalls(), 50);
    RigPose::Register({});
}

// Sprites, glyphs and plain panels interleave in every screen; a batch
// holds up to four atlases, so they share draws without changing the order.
TEST_F(DrawListBuilderTest, InterfaceItemsShareABatchAcrossFourAtlasesInDrawingOrder) {
    // Five atlases, one more than a batch can hold. The vector also keeps them alive while the
    // list points at their bitmaps.
    std::vector<std::shared_ptr<const SpriteAtlas>> atlases;
    for (int i = 0; i < 5; ++i) {
        SpriteAtlasBuilder atlas;
        atlas.Add("dot", {8, 8}, [](SpritePainter& p) { p.Fill([](glm::vec2) { return -1.0f; }, glm::vec4(1)); });
        atlases.push_back(atlas.Build());
    }
    GameObject& canvas = engine.CreateObject("canvas");
    canvas.AddComponent<Canvas>();
    // Atlas per image, in drawing order; -1: a plain panel.
    const int uses[] = {0, -1, 1, 0, 2, 3, -1, 4, 0};
    // The first seven images need atlases 0 to 3 and two plain panels, which fits one batch. Image
    // 7 asks for atlas 4 and starts the second; image 8 goes back to atlas 0 but must follow image
    // 7, so it joins the second batch as well.
    for (size_t i = 0; i < std::size(uses); ++i) {
        GameObject& object = engine.CreateObject("image " + std::to_string(i), &canvas.GetTransform());
        RectTransform::Of(object).Place({0.5f, 0.5f}, {static_cast<float>(i) * 20.0f, 0}, {10, 10});
        Image& image = object.AddComponent<Image>();
        if (uses[i] >= 0) {
            ASSERT_TRUE(image.SetSprite(atlases[static_cast<size_t>(uses[i])], "dot"));
        }
    }

    const DrawList& out = Build();
    ASSERT_EQ(out.Interface.size(), 2u) << "a fifth atlas starts the second draw";
    const DrawList::InterfaceBatch& first = out.Interface[0];
    ASSERT_EQ(first.TextureCount, 4u);
    // Slots are handed out in the order the atlases are first used, and the second use of atlas 0
    // takes no new slot.
    for (size_t slot = 0; slot < 4; ++slot) EXPECT_EQ(first.Textures[slot], &atlases[slot]->Bitmap());
    const DrawList::InterfaceBatch& second = out.Interface[1];
    ASSERT_EQ(second.TextureCount, 2u) << "the fifth atlas, then the first again";
    EXPECT_EQ(second.Textures[0], &atlases[4]->Bitmap());
    EXPECT_EQ(second.Textures[1], &atlases[0]->Bitmap());
    // The two batches lie end to end in one index array, with no gap and no overlap, and cover all
    // of it.
    EXPECT_EQ(second.FirstIndex, first.IndexCount);
    EXPECT_EQ(first.IndexCount + second.IndexCount, out.InterfaceIndices.size());

    // Each image's corners name its atlas's slot in its batch, in drawing order.
    const float slots[] = {0, -1, 1, 0, 2, 3, -1, 0, 1};
    ASSERT_EQ(out.InterfaceVertices.size(), std::size(slots) * 4);
    // The slot counts within a batch, not over all atlases: atlas 0 is slot 0 for image 0 but slot
    // 1 for image 8. A plain panel carries -1 and uses no atlas.
    for (size_t i = 0; i < std::size(slots); ++i) {
        for (size_t corner = 0; corner < 4; ++corner)
            EXPECT_FLOAT_EQ(out.InterfaceVertices[i * 4 + corner].Slot, slots[i]) << "image " << i;
    }
}

TEST_F(DrawListBuilderTest, TheSkyTakesTheScenesSkyMaterialAndStartsWhereTheFogHasCoveredTheGround) {
    RenderSettings& settings = engine.CreateObject("RenderSettings").AddComponent<RenderSettings>();
    settings.SetFogColor({0.6f, 0.85f, 0.95f});
    // In this unit the fog range is multiplied by the camera's height, so 2.5 and 4 become 2.5 × 9
    // = 22.5 and 4 × 9 = 36.
    settings.SetFogUnits(RenderSettings::FogUnits::CameraHeights);
    settings.SetFogRange(2.5f, 4.0f);
    // More than a full turn on purpose: 450 degrees must come out as 90, in radians.
    settings.Skybox()->SetFloat(RenderSettings::SkyRotation, 450.0f);
    settings.Skybox()->SetFloat(RenderSettings::SkyClouds, 0.25f);

    const DrawList& out = Build();
    EXPECT_FLOAT_EQ(out.Sky.FogStart, 22.5f) << "the camera stands 9 high";
    EXPECT_FLOAT_EQ(out.Sky.FogEnd, 36.0f);
    EXPECT_NEAR(out.Sky.SkyRotation, glm::radians(90.0f), 1e-5f);
    EXPECT_FLOAT_EQ(out.Sky.SkyClouds, 0.25f);
    EXPECT_EQ(out.Sky.SkyHorizon, settings.FogColor());
    // Where the fog ends, a ray from the camera has dropped to the ground.
    EXPECT_NEAR(std::sin(out.Sky.SkyHorizonDip) * out.Sky.FogEnd, 9.0f, 1e-4f);
    // The top of this camera's view (32 degrees down, 45 high) lies above that horizon: sky shows.
    EXPECT_LT(glm::radians(32.0f - 22.5f), out.Sky.SkyHorizonDip);

    // A horizon colour of the sky's own also colours the fog, so the ground's edge stays hidden.
    settings.Skybox()->SetVector(RenderSettings::SkyHorizon, {1.0f, 0.8f, 0.6f, 1.0f});
    // The fog colour set at the start still stands in the settings; the sky's own horizon colour
    // overrides it in the list, for the fog and the clear colour alike.
    Build();
    EXPECT_EQ(list.Sky.SkyHorizon, glm::vec3(1.0f, 0.8f, 0.6f));
    EXPECT_EQ(list.Sky.FogColor, list.Sky.SkyHorizon);
    EXPECT_EQ(glm::vec3(list.ClearColor), list.Sky.SkyHorizon);

    // Lifted to the far position the camera keeps the same band of sky.
    const float dip = list.Sky.SkyHorizonDip;
    // Three times as high, so the fog ends three times as far away, at 4 × 27 = 108. The sine of
    // the dip is height over fog end, 27 / 108 = 9 / 36 = 0.25, so the angle does not change.
    camera->GetTransform().SetPosition({1, 27, -23});
    Build();
    EXPECT_FLOAT_EQ(list.Sky.FogEnd, 108.0f);
    EXPECT_NEAR(list.Sky.SkyHorizonDip, dip, 1e-5f);
}

TEST_F(DrawListBuilderTest, BatchedFoliageLeansInTheShaderAndItsShadowDrawKnowsIt) {
    GameObject& scenery = engine.CreateObject("Scenery");
    Part(MeshPrimitives::Sphere(0.5f), wood, {3, 2, 5}, &scenery.GetTransform()).GetComponent<MeshRenderer>()->SetSways(true);
    Part(box, roof, {3, 1, 5}, &scenery.GetTransform()).SetName("Crown1");
    // Colours are merged here, so two materials alone would not keep two meshes apart. The result
    // is still two because the swaying sphere cannot share a mesh with the still box, whose name
    // makes no difference.
    ASSERT_EQ(StaticBatching::Combine({&scenery}, scenery, {.MergeColors = true}), 2);
    // Moves the clock on, so that Seconds, checked at the end, is above zero.
    backend.Step();

    const DrawList& out = Build();
    ASSERT_EQ(out.Opaque.size(), 2u);
    int leaning = 0;
    // Wind is compared as a mask, so other flags on the batch do not disturb the count.
    for (const auto& batch : out.Opaque)
        if ((batch.Flags & MaterialFlag::Wind) == MaterialFlag::Wind) ++leaning;
    EXPECT_EQ(leaning, 1);
    ASSERT_EQ(out.ShadowCasters.size(), 2u);
    // Exactly one of the two shadow draws has the wind; otherwise the foliage's shadow would stand
    // still under a moving crown, or the box's would move.
    EXPECT_NE(out.ShadowCasters[0].Wind, out.ShadowCasters[1].Wind);
    EXPECT_FLOAT_EQ(out.Seconds, static_cast<float>(engine.GetTime().Now()));
    EXPECT_GT(out.Seconds, 0.0f);
}

// A character waiting off stage costs nothing, unless its shadow could
// fall where the camera looks.
TEST_F(DrawListBuilderTest, PartsOutOfSightAreLeftOutUnlessTheirShadowFallsInSight) {
    Part(box, wood, {1, 0.2f, 2});                  // in the middle of the view
    GameObject& aside = Part(box, roof, {-40, 0.2f, 2}); // far to the left
    GameObject& behind = Part(ramp, roof, {1, 0.2f, -30});

    const DrawList& out = Build();
    ASSERT_EQ(out.Opaque.size(), 1u);
    EXPECT_EQ(out.Opaque[0].Source.get(), box.get());
    EXPECT_EQ(out.Instances.size(), 1u);

    // Just out of sight above the view's top edge, but standing on ground the
    // shadow map covers: kept, so its shadow is there.
    aside.GetTransform().SetPosition({1, 30, 8});
    // Out of the way, so the second batch counted below can only be the raised box.
    behind.SetActive(false);
    // Checks the test's own setup: a y above the screen's height means the part is past the top
    // edge. Were it in view, it would be drawn anyway and its shadow would prove nothing.
    const glm::vec3 onScreen = camera->WorldToScreenPoint({1, 30, 8});
    ASSERT_GT(onScreen.y, Screen.y) << "the test's part must stand out of sight";
    Build();
    ASSERT_EQ(list.Opaque.size(), 2u);
    light->SetShadows(false);
    EXPECT_EQ(Build().Opaque.size(), 1u) << "without shadows only what is seen is drawn";
}

// A character of many one-off parts (buckles, a bag, a hat) costs one draw,
// not one per part; parts many objects share stay instanced.
TEST_F(DrawListBuilderTest, LoosePartsAreMergedIntoOneMeshPerLookWithTheirColours) {
    // Built with the default options, which merge; the fixture's own builder has merging switched
    // off.
    DrawListBuilder merging;
    auto glow = Material::Create("glow", glm::vec4(1.0f, 0.9f, 0.5f, 1.0f));
    glow->SetEmission(0.7f);
    GameObject& visitor = engine.CreateObject("visitor");
    visitor.GetTransform().SetPosition({1, 0, 2});
    Part(MeshPrimitives::Capsule(0.2f, 0.6f, 10), wood, {0, 0.5f, 0}, &visitor.GetTransform());
    Part(MeshPrimitives::Sphere(0.15f), roof, {0, 1.0f, 0}, &visitor.GetTransform());
    Part(MeshPrimitives::Box({0.1f, 0.1f, 0.1f}), glow, {0.2f, 0.6f, 0}, &visitor.GetTransform());
    // Two of a kind are merged and six of a kind are instanced. The test fixes those two cases and
    // leaves open where between them the change comes.
    auto leg = MeshPrimitives::Capsule(0.06f, 0.3f, 8);
    Part(leg, roof, {-0.1f, 0.2f, 0}, &visitor.GetTransform()); // two of a kind: merged too
    Part(leg, roof, {0.1f, 0.2f, 0}, &visitor.GetTransform());
    for (int i = 0; i < 6; ++i) Part(box, wood, {i * 0.5f - 1.0f, 0.2f, 4}); // many of a kind: instanced
    Part(MeshPrimitives::Box({9, 0.1f, 9}), roof, {0, 0, 6}).GetComponent<MeshRenderer>()->SetCastShadows(false);

    merging.Build(engine, Screen, list);
    // The instanced boxes, the plain loose parts, the glowing one, the non-caster.
    ASSERT_EQ(list.Opaque.size(), 4u);
    // The glowing part is ruled out by its emission and the floor by casting no shadow, which
    // leaves the merged capsule, sphere and legs.
    const DrawList::MeshBatch* plain = nullptr;
    for (const auto& batch : list.Opaque)
        if (batch.Source->Name() == "Loose parts" && batch.Emission == 0.0f && batch.CastShadows) plain = &batch;
    ASSERT_NE(plain, nullptr);
    // White, because the parts' colours now sit in the vertices and any other batch colour would
    // tint them all.
    EXPECT_EQ(plain->Color, glm::vec4(1.0f));
    EXPECT_EQ(list.Instances[plain->FirstInstance], glm::mat4(1.0f)) << "its vertices are in the world already";
    // The sphere's vertices carry the roof's colour and sit where the head is.
    const Mesh& merged = *plain->Source;
    bool headFound = false;
    // The sphere's middle is the visitor's (1, 0, 2) plus the offset (0, 1, 0), and its radius of
    // 0.15 fits just inside 0.16. Position matters as well as colour, since the legs are in the
    // roof's colour too.
    for (size_t v = 0; v < merged.VertexCount(); ++v)
        if (merged.Colors()[v] == roof->Color() && glm::distance(merged.Positions()[v], glm::vec3(1, 1, 2)) < 0.16f)
            headFound = true;
    EXPECT_TRUE(headFound);
    int boxes = 0;
    for (const auto& batch : list.Opaque)
        if (batch.Source.get() == box.get()) boxes += static_cast<int>(batch.InstanceCount);
    EXPECT_EQ(boxes, 6);
    for (const auto& batch : list.Opaque) EXPECT_NE(batch.Source.get(), leg.get());

    // Next frame the visitor has walked on: the merged mesh follows, and keeps its size.
    const size_t vertices = merged.VertexCount();
    visitor.GetTransform().SetPosition({2, 0, 2});
    merging.Build(engine, Screen, list);
    size_t loose = 0;
    for (const auto& batch : list.Opaque)
        if (batch.Source->Name() == "Loose parts" && batch.CastShadows && batch.Emission == 0.0f) {
            loose = batch.Source->VertexCount();
            EXPECT_NEAR(batch.Source->Bounds().Center().x, plain->Source->Bounds().Center().x, 1e-5f);
        }
    // Stays 0 if no such batch is found, so a vanished merged mesh fails here as well.
    EXPECT_EQ(loose, vertices);
}

} // namespace

namespace {

// A builder kept from frame to frame (which reuses last frame's order when
// the same parts are in view) draws what a new builder draws, as parts
// move, change look, go and come.
TEST_F(DrawListBuilderTest, AKeptBuilderDrawsWhatANewOneDrawsAsPartsChange) {
    // Rows of four, with a whole-number division for z: part 6 is a ramp in roof at x = 2, z = 1 +
    // 1 = 2. Meshes and materials are mixed so that every change below meets several batches.
    std::vector<GameObject*> parts;
    for (int i = 0; i < 12; ++i)
        parts.push_back(&Part(i % 3 ? box : ramp, i % 2 ? wood : roof, {static_cast<float>(i % 4), 0.2f, 1.0f + i / 4}));
    // Compares the opaque batches field by field and in order, then all instance matrices, without
    // tolerance: equal input must give equal numbers. Comparing Source by pointer works because
    // both builders leave merging off and so draw the scene's own meshes.
    auto same = [](const DrawList& a, const DrawList& b) {
        if (a.Opaque.size() != b.Opaque.size() || a.Instances.size() != b.Instances.size()) return false;
        for (size_t i = 0; i < a.Opaque.size(); ++i) {
            const auto& x = a.Opaque[i];
            const auto& y = b.Opaque[i];
            if (x.Source != y.Source || x.SubMesh != y.SubMesh || x.Color != y.Color || x.CastShadows != y.CastShadows ||
                x.FirstInstance != y.FirstInstance || x.InstanceCount != y.InstanceCount)
                return false;
        }
        for (size_t i = 0; i < a.Instances.size(); ++i)
            if (a.Instances[i] != b.Instances[i]) return false;
        return true;
    };
    // The steps build on each other and their order counts: part 7 is hidden, another part is
    // added, then part 7 returns. The unchanged frames let the kept builder reuse its order; the
    // move and the new material change the result while the set of parts stays the same. The
    // lambdas hold the vector by reference, so they still find their parts after it has grown.
    const std::vector<std::pair<const char*, std::function<void()>>> frames{
        {"first", [] {}},
        {"still", [] {}},
        {"one moved", [&] { parts[5]->GetTransform().SetLocalPosition({2.5f, 0.4f, 1.5f}); }},
        {"one in another material", [&] { parts[2]->GetComponent<MeshRenderer>()->SetMaterials({wood}); }},
        {"one hidden", [&] { parts[7]->SetActive(false); }},
        {"one more", [&] { parts.push_back(&Part(box, roof, {0.5f, 1.0f, 2.0f})); }},
        {"shown again", [&] { parts[7]->SetActive(true); }},
        {"still again", [] {}}};
    for (const auto& [what, change] : frames) {
        change();
        builder.Build(engine, Screen, list);
        // A new builder for every frame has no earlier frame to reuse, so its list is the one to
        // match. Its options must equal the kept builder's, or the lists would differ for that
        // reason alone.
        DrawListBuilder fresh{DrawListBuilder::Options{.MergeLooseParts = false}};
        DrawList expected;
        fresh.Build(engine, Screen, expected);
        EXPECT_TRUE(same(list, expected)) << what;
    }
}

} // namespace
