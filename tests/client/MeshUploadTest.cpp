// Static batches on the GPU: once uploaded, main memory keeps no copy of
// their vertices; read again, they are made again from their parts.
#include "engine/backend/sdl_gles/SdlBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/StaticBatching.h"

#include "ScreenshotHarness.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(MeshUploadTest, DrawnBatchesLeaveNoVerticesBehindAndComeBackAlike) {
    testing_support::TempFolder folder;
    const screenshot_harness::Display display = screenshot_harness::DrawHereOrInChild(folder.Path());
    if (display.Where == screenshot_harness::Display::Kind::Missing) GTEST_SKIP() << display.Why;
    if (display.Where == screenshot_harness::Display::Kind::RanInChild) return;

    engine::SdlBackend::Options options;
    options.WindowSize = {96, 96};
    options.Hidden = true;
    options.Samples = 0;
    options.DataFolder = folder.Path();
    std::string error;
    auto backend = engine::SdlBackend::Create(options, error);
    ASSERT_TRUE(backend) << error;
    engine::Engine& engine = backend->GetEngine();
    engine::GameObject& rig = engine.CreateObject("CameraRig");
    rig.SetTag(std::string(engine::Camera::MainCameraTag));
    rig.GetTransform().SetPosition({0, 3, -8});
    // Tilted 20 degrees down from height 3 and 8 behind the balls, the view's centre line meets z
    // = 0 at about 3 - 8 * tan(20) = 0.09, so the balls are in the picture and get drawn.
    rig.GetTransform().SetRotation(glm::angleAxis(glm::radians(20.0f), glm::vec3(1, 0, 0)));
    rig.AddComponent<engine::Camera>();

    // Big enough (thousands of vertices) to be drawn as it is, not merged each frame with the small parts.
    const auto ball = engine::MeshPrimitives::Sphere(0.6f, 16, 24);
    const auto timber = engine::Material::Create("timber", {0.78f, 0.55f, 0.35f, 1});
    engine::GameObject& root = engine.CreateObject("Scenery");
    std::vector<engine::GameObject*> parts;
    for (int i = 0; i < 3; ++i) {
        engine::GameObject& part = engine.CreateObject("Ball", &root.GetTransform());
        part.GetTransform().SetPosition({static_cast<float>(i) * 1.5f - 1.5f, 0.5f, 0});
        part.AddComponent<engine::MeshRenderer>(ball, timber);
        parts.push_back(&part);
    }
    // The three parts share one mesh and one material, so they make exactly one batch, and the
    // search below can find no other.
    ASSERT_EQ(engine::StaticBatching::Combine(parts, root), 1);
    const engine::Mesh* batch = nullptr;
    for (const engine::MeshRenderer* renderer : root.GetComponentsInChildren<engine::MeshRenderer>(true))
        if (renderer->IsCombinedBatch()) batch = renderer->GetMesh().get();
    ASSERT_TRUE(batch);
    ASSERT_GT(batch->VertexCount(), 2000u);
    // A copy, taken before the first frame: it is what the remade vertices are compared with once
    // the batch has let its own go.
    const std::vector<glm::vec3> positions = batch->Positions();

    ASSERT_TRUE(backend->Frame(1.0 / 60.0));
    EXPECT_FALSE(batch->HoldsData()) << "drawn once, the batch lives on the GPU only";
    EXPECT_TRUE(ball->HoldsData()) << "a shared part's mesh cannot be made again, so it stays";
    // The second frame comes before anything reads the vertices. A read would make them again, and
    // HoldsData() would then say nothing about what drawing alone does.
    ASSERT_TRUE(backend->Frame(1.0 / 60.0));
    EXPECT_FALSE(batch->HoldsData()) << "drawing again needs no upload, so nothing is made again";
    // Kept for last, because this read is what has the positions made again from the parts; they
    // must equal the first ones exactly, with no tolerance.
    EXPECT_EQ(batch->Positions(), positions);
}

} // namespace
