// The stage framed on every screen shape: from the rig's near and far
// positions the truck, the gate, the crew's way in, the VIP and each world's
// structures project inside the play area, and the structure fills a good
// share of it.
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/bonuses/VIPBonusController.h"
#include "game/core/GameController.h"
#include "game/core/LevelsSystem.h"
#include "game/crew/Demontajnik.h"
#include "game/scene/CameraAim.h"
#include "game/scene/CameraFraming.h"
#include "game/scene/GameScenes.h"
#include "game/ui/PlayArea.h"

#include "ShippedGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <span>
#include <sstream>

namespace {

// Joins the world boxes of the renderers found under root, starting from the empty box. A root
// without renderers therefore gives back the empty box.
engine::Aabb RenderedBounds(const engine::GameObject& root) {
    engine::Aabb bounds = engine::Aabb::Empty();
    for (const engine::MeshRenderer* r : root.GetComponentsInChildren<engine::MeshRenderer>(true))
        bounds.Encapsulate(r->WorldBounds());
    return bounds;
}

// Starts inside out, so the first projected corner replaces both Min and Max.
struct ScreenBox {
    glm::vec2 Min{1e30f}, Max{-1e30f};
};

// Screen rectangle around the eight projected corners of a world box. For a box in front of the
// camera this encloses its whole image, because straight edges stay straight in projection.
ScreenBox Project(const engine::Camera& camera, const engine::Aabb& box) {
    ScreenBox out;
    for (int c = 0; c < 8; ++c) {
        // The three low bits of c choose Max or Min for x, y and z: c = 5, binary 101, takes
        // Max.x, Min.y and Max.z.
        const glm::vec3 corner((c & 1) ? box.Max.x : box.Min.x, (c & 2) ? box.Max.y : box.Min.y,
                               (c & 4) ? box.Max.z : box.Min.z);
        const glm::vec2 p(camera.WorldToScreenPoint(corner));
        out.Min = glm::min(out.Min, p);
        out.Max = glm::max(out.Max, p);
    }
    return out;
}

std::string Describe(const ScreenBox& b) {
    std::ostringstream s;
    s << "(" << b.Min.x << ", " << b.Min.y << ")-(" << b.Max.x << ", " << b.Max.y << ")";
    return s.str();
}

// The fit alone: a box seen from the near rig position, fitted into a play
// area of each shape, lands inside it with the margin kept, centred across;
// where the area is taller than the box needs, the box stands on the bottom
// margin and the spare height stays above it.
TEST(CameraFramingFit, CentredAcrossAndStandingOnTheBottomMarginWhenHeightIsSpare) {
    // Each area is given as its lower corner and its size, so the first one spans y from 700 to
    // 2200. HeightToSpare tells which direction limits the fit: the width when true, the height
    // when false.
    const struct {
        const char* Shape;
        engine::Platform::Area Play;
        bool HeightToSpare;
    } cases[] = {
        {"a tall play area", {{0, 700}, {1080, 1500}}, true},
        {"a wide play area", {{100, 400}, {1800, 500}}, false},
        {"a little wider than the box", {{0, 200}, {1080, 560}}, false},
    };
    const glm::vec2 screen(2000, 2400);
    const engine::Aabb box{{-2.0f, 0.0f, -1.0f}, {2.0f, 1.5f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Shape);
        engine::HeadlessBackend backend;
        engine::GameObject& object = backend.GetEngine().CreateObject("camera");
        object.GetTransform().SetPosition(game::LevelsSystem::kSmallCamera);
        // The camera looks at x = 1 while the box is centred on x = 0, so the box is off the view
        // axis and the field of view alone could not centre it; the lens shift has to.
        object.GetTransform().LookAt({1, 0, 0});
        auto& camera = object.AddComponent<engine::Camera>();
        camera.SetScreenSize(screen);
        // Fit works from a position and a rotation and touches no camera. Its result must be set
        // on the camera before Project can show where the box really lands.
        const std::optional<game::CameraFraming::Lens> lens = game::CameraFraming::Fit(
            object.GetTransform().Position(), object.GetTransform().Rotation(), std::span(&box, 1), screen, c.Play);
        ASSERT_TRUE(lens.has_value());
        camera.SetFieldOfView(lens->FieldOfView);
        camera.SetLensShift(lens->Shift);
        const ScreenBox seen = Project(camera, box);
        // The margin is a share of the play area's size, taken for each axis separately, so a wide
        // area keeps a wider gap at the sides than above and below.
        const glm::vec2 margin = c.Play.Size * game::CameraFraming::Margin;
        const float px = 0.5f;
        EXPECT_GE(seen.Min.x, c.Play.Min.x + margin.x - px) << Describe(seen);
        EXPECT_GE(seen.Min.y, c.Play.Min.y + margin.y - px) << Describe(seen);
        EXPECT_LE(seen.Max.x, c.Play.Max().x - margin.x + px) << Describe(seen);
        EXPECT_LE(seen.Max.y, c.Play.Max().y - margin.y + px) << Describe(seen);
        // As large as fits: one direction reaches both its margins.
        const bool fillsWidth = seen.Max.x - seen.Min.x >= c.Play.Size.x - 2.0f * margin.x - 2.0f * px;
        // Allows 2 * px because the lower and the upper edge may each be off by px.
        const bool fillsHeight = seen.Max.y - seen.Min.y >= c.Play.Size.y - 2.0f * margin.y - 2.0f * px;
        EXPECT_TRUE(fillsWidth || fillsHeight) << Describe(seen);
        EXPECT_NEAR((seen.Min.x + seen.Max.x) * 0.5f, c.Play.Min.x + c.Play.Size.x * 0.5f, px) << "centred across";
        if (c.HeightToSpare) {
            EXPECT_FALSE(fillsHeight) << "the case should leave height to spare";
            // Screen y grows upwards here, so the smallest y is the bottom edge of the box.
            EXPECT_NEAR(seen.Min.y, c.Play.Min.y + margin.y, px) << "standing on the bottom margin";
        } else {
            EXPECT_TRUE(fillsHeight) << Describe(seen);
        }
    }
}

// One screen shape for the parameterised test: its size in pixels and the insets to keep clear,
// zero unless given.
struct Screen {
    glm::ivec2 Size;
    engine::Platform::Insets Insets{};
};

class CameraFramingTest : public ::testing::TestWithParam<Screen> {};

// Runs the real game until a level has started and a worker exists, then measures the stage as
// world boxes. From there on no frame is stepped: the camera is placed by hand and the same boxes
// are projected again for each rig position.
TEST_P(CameraFramingTest, TheWholeStageAndEveryStructureLieInThePlayAreaFromBothRigPositions) {
    const Screen screen = GetParam();
    scene_tests::ShippedGame game(screen.Size, screen.Insets, 0);
    ASSERT_TRUE(game.Loaded());
    engine::HeadlessBackend& backend = game.Backend();
    engine::Engine& engine = game.Engine();
    bool started = false;
    // The handler writes to a local by reference; the flag is declared before the subscription and
    // so is destroyed after it.
    engine::Subscription s = game::GameController::Instance()->LevelStarted.Subscribe([&] { started = true; });
    ASSERT_TRUE(backend.RunUntil([&] { return started; }, 5.0));
    // At least one worker must exist before the boxes are measured, since front() on an empty
    // result below would be undefined.
    ASSERT_TRUE(backend.RunUntil([] { return !engine::Engine::Get().FindObjectsOfType<game::Demontajnik>().empty(); }, 5.0));

    engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    camera->SetScreenSize(glm::vec2(screen.Size)); // as the window's owner does
    const engine::Platform::Area play = game::PlayArea::Current();
    const engine::Platform::Area area = backend.GetPlatform().InterfaceArea();
    EXPECT_GE(play.Min.y, screen.Insets.Bottom);
    EXPECT_LE(play.Max().y, static_cast<float>(screen.Size.y) - screen.Insets.Top);
    // Guards against a play area squeezed to a strip: with an interface 2000 pixels high, the
    // stage must get at least 600 of them.
    EXPECT_GE(play.Size.y, area.Size.y * 0.3f) << "the stage gets a fair part of the screen";

    // The stage as the scene has it: the truck and the gate (one batch), a
    // worker at the gate and at the truck, the VIP where he stands and where
    // he passes the truck walking in.
    const engine::GameObject* batches = engine.Find("StageBatches");
    ASSERT_NE(batches, nullptr);
    std::vector<std::pair<std::string, engine::Aabb>> stage{{"truck and gate", RenderedBounds(*batches)}};
    game::Demontajnik* worker = engine.FindObjectsOfType<game::Demontajnik>().front();
    // The worker is measured once where it stands, and the box is then carried to each point by
    // subtracting its position and adding the point's. Its size and pose stay those of the moment
    // of measuring.
    const engine::Aabb workerBox = RenderedBounds(worker->GetGameObject());
    const glm::vec3 workerAt = worker->GetTransform().Position();
    for (const char* point : {"Gate", "Truck"}) {
        const glm::vec3 p = engine.Find(point)->GetTransform().Position();
        stage.emplace_back(std::string("a worker at ") + point,
                           engine::Aabb{workerBox.Min - workerAt + p, workerBox.Max - workerAt + p});
    }
    auto vips = engine.FindObjectsOfType<game::VIPBonusController>(true);
    ASSERT_EQ(vips.size(), 1u);
    engine::GameObject& vip = vips.front()->GetGameObject();
    // The VIP is made active for measuring at both x positions, then returned to its place and
    // switched off again.
    vip.SetActive(true);
    const glm::vec3 vipHome = vip.GetTransform().Position();
    for (const float x : {game::VIPBonusController::StandX, engine.Find("Truck")->GetTransform().Position().x}) {
        vip.GetTransform().SetPosition({x, vipHome.y, vipHome.z});
        stage.emplace_back("the VIP at x " + std::to_string(x), RenderedBounds(vip));
    }
    vip.GetTransform().SetPosition(vipHome);
    vip.SetActive(false);

    auto* framing = camera->GetGameObject().GetComponent<game::CameraFraming>();
    auto* aim = camera->GetGameObject().GetComponent<game::CameraAim>();
    ASSERT_NE(framing, nullptr);
    ASSERT_NE(aim, nullptr);
    const float tolerance = 1.0f; // a pixel of float rounding
    auto inside = [&](const ScreenBox& b) {
        return b.Min.x >= play.Min.x - tolerance && b.Min.y >= play.Min.y - tolerance &&
               b.Max.x <= play.Max().x + tolerance && b.Max.y <= play.Max().y + tolerance;
    };
    // On the rig's way between its two positions the stage stays in sight.
    for (const float along : {0.25f, 0.5f, 0.75f}) {
        camera->GetTransform().SetPosition(glm::mix(game::LevelsSystem::kSmallCamera, game::LevelsSystem::kBigCamera, along));
        // Aim has to come before Frame: the fit depends on the rig's rotation as well as its
        // position, so framing first would fit the view for the old direction.
        aim->Aim();
        framing->Frame();
        for (const auto& [what, box] : stage) {
            const ScreenBox seen = Project(*camera, box);
            EXPECT_TRUE(inside(seen)) << "with the rig " << along << " of its way out: " << what << " at "
                                      << Describe(seen) << " is outside the play area " << Describe({play.Min, play.Max()});
        }
    }
    for (const game::WorldInfo& world : game.Content().Structures.Worlds()) {
        for (const std::string& id : world.Levels) {
            const auto* info = game.Content().Structures.FindStructure(id);
            ASSERT_NE(info, nullptr) << id;
            // The structure exists just long enough to be measured; the checks below need nothing
            // but its box.
            engine::GameObject& structure = engine.Instantiate(info->Prefab);
            const engine::Aabb built = RenderedBounds(structure);
            engine.Destroy(structure);
            // A big structure is judged from the far rig position and any other from the near one.
            camera->GetTransform().SetPosition(info->IsBig ? game::LevelsSystem::kBigCamera
                                                           : game::LevelsSystem::kSmallCamera);
            aim->Aim();
            framing->Frame();
            const std::string where = world.Name + "/" + id + (info->IsBig ? " (far)" : " (near)");
            for (const auto& [what, box] : stage) {
                const ScreenBox seen = Project(*camera, box);
                EXPECT_TRUE(inside(seen)) << where << ": " << what << " at " << Describe(seen) << " is outside the play area "
                                          << Describe({play.Min, play.Max()});
            }
            const ScreenBox seen = Project(*camera, built);
            EXPECT_TRUE(inside(seen)) << where << " at " << Describe(seen) << " is outside the play area "
                                      << Describe({play.Min, play.Max()});
            // The larger of the two shares counts, so a tall narrow structure may pass on height
            // alone: 0.10 of the width and 0.30 of the height is enough.
            const glm::vec2 share = (seen.Max - seen.Min) / play.Size;
            EXPECT_GE(std::max(share.x, share.y), 0.28f)
                << where << " fills only " << share.x << " of the play area's width and " << share.y << " of its height";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ScreenShapes, CameraFramingTest,
                         ::testing::Values(Screen{{768, 1024}}, Screen{{540, 960}}, Screen{{540, 1170}},
                                           Screen{{1080, 2400}}, Screen{{720, 1600}}, Screen{{1440, 3200}},
                                           Screen{{1280, 720}}, Screen{{1080, 2400}, {110, 0, 70, 0}},
                                           Screen{{2400, 1080}, {0, 90, 0, 90}}),
                         [](const ::testing::TestParamInfo<Screen>& param) {
                             const Screen& s = param.param;
                             std::string name = std::to_string(s.Size.x) + "x" + std::to_string(s.Size.y);
                             // GoogleTest needs distinct names within a suite, and 1080x2400 is
                             // listed both with and without insets. The suffix keeps the two
                             // apart.
                             if (s.Insets != engine::Platform::Insets{}) name += "_inset";
                             return name;
                         });

// The fit is skipped while nothing it depends on changed; each thing that
// does change brings a fresh fit, the lens a fit taken from nothing gives.
struct Change {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* Name;
    std::function<void(engine::HeadlessBackend&, engine::GameObject& rig)> Apply;
    bool MovesTheFit = true; // else the fit put back is the one before
    // GoogleTest finds this by argument lookup and prints the name for a parameter instead of its
    // raw bytes.
    friend void PrintTo(const Change& change, std::ostream* out) { *out << change.Name; }
};

class CameraFramingRefit : public ::testing::TestWithParam<Change> {};

// Settles the framing once, applies one change, steps a frame and compares the camera's lens with
// a fit computed from the state at that moment.
TEST_P(CameraFramingRefit, AChangeOfWhatTheFitDependsOnBringsAFreshFit) {
    // Declared before the backend, so the folder is destroyed after the backend that was given its
    // path.
    testing_support::TempFolder data;
    engine::HeadlessBackend::Options options;
    options.DataFolder = data.Path();
    options.ScreenSize = {540, 960};
    engine::HeadlessBackend backend(options);
    engine::Engine& engine = backend.GetEngine();
    engine::GameObject& rig = engine.CreateObject("Rig");
    rig.GetTransform().SetPosition({0.0f, 6.0f, -12.0f});
    rig.GetTransform().SetRotation(glm::quat(glm::radians(glm::vec3(20.0f, 0.0f, 0.0f))));
    auto& camera = rig.AddComponent<engine::Camera>();
    camera.SetScreenSize({540.0f, 960.0f});
    // The second box lies to the right and further back, so together they reach from x = -2 to 4
    // and are not symmetrical about the rig at x = 0.
    const std::vector<engine::Aabb> boxes{{{-2.0f, 0.0f, -1.0f}, {2.0f, 3.0f, 1.0f}},
                                          {{3.0f, 0.0f, 2.0f}, {4.0f, 1.0f, 3.0f}}};
    auto& framing = rig.AddComponent<game::CameraFraming>();
    // The second shot is left empty, so the fit expected below is computed from these boxes alone.
    framing.SetShots({rig.GetTransform().Position(), boxes}, {});
    backend.Step();

    auto lensNow = [&] { return game::CameraFraming::Lens{camera.FieldOfView(), camera.LensShift()}; };
    // Reads the rig, the camera and the play area anew on each call, so after the change it gives
    // the new expected lens and not the one from the start.
    auto freshFit = [&] {
        return game::CameraFraming::Fit(rig.GetTransform().Position(), rig.GetTransform().Rotation(), boxes,
                                        camera.ScreenSize(), game::PlayArea::Current());
    };
    ASSERT_TRUE(freshFit());
    // Exact equality can be asked for because the same inputs should go through the same
    // calculation. Checking it before the change also shows that the first step has set the lens.
    ASSERT_EQ(lensNow(), *freshFit());
    const game::CameraFraming::Lens before = lensNow();

    GetParam().Apply(backend, rig);
    backend.Step();
    ASSERT_TRUE(freshFit());
    EXPECT_EQ(lensNow(), *freshFit());
    // Without the inequality, a change that has no effect on the fit would pass even if the
    // component never fitted again.
    if (GetParam().MovesTheFit) EXPECT_NE(lensNow(), before) << "the change should matter to the fit";
    else EXPECT_EQ(lensNow(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CameraFramingRefit,
    ::testing::Values(
        Change{"RigMoved", [](auto&, engine::GameObject& rig) { rig.GetTransform().SetPosition({1.0f, 7.0f, -14.0f}); }},
        Change{"RigTurned",
               [](auto&, engine::GameObject& rig) {
                   rig.GetTransform().SetRotation(glm::quat(glm::radians(glm::vec3(25.0f, 5.0f, 0.0f))));
               }},
        Change{"SafeAreaChanged",
               [](engine::HeadlessBackend& backend, auto&) {
                   // Neither rig nor camera is touched here; in the expected fit the insets can
                   // enter only through the play area.
                   backend.GetPlatform().SetSafeAreaInsets({80.0f, 0.0f, 40.0f, 0.0f});
               }},
        Change{"ScreenResized",
               [](engine::HeadlessBackend& backend, engine::GameObject& rig) {
                   // Both sizes are changed together: the platform's and the camera's own, which
                   // the test hands to Fit.
                   backend.GetPlatform().SetScreenSize({540, 1170});
                   rig.GetComponent<engine::Camera>()->SetScreenSize({540.0f, 1170.0f});
               }},
        Change{"LensSetElsewhere",
               [](auto&, engine::GameObject& rig) {
                   // Position, rotation, screen and boxes stay as they were and only the lens is
                   // overwritten. The next step must put back the earlier lens, hence the false
                   // for MovesTheFit.
                   auto* camera = rig.GetComponent<engine::Camera>();
                   camera->SetFieldOfView(70.0f);
                   camera->SetLensShift({0.3f, -0.2f});
               },
               false}),
    [](const ::testing::TestParamInfo<Change>& param) { return std::string(param.param.Name); });

} // namespace
