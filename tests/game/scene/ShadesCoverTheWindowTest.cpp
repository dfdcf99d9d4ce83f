// Every modal screen's shade, as the game builds it: on a landscape window,
// where the interface is a portrait column, the shade still covers the whole
// window, so the world beside the column dims and takes no touch either.
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/scene/GameScenes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kContent = fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "content";

TEST(ShadesCoverTheWindow, EveryModalScreensShadeCoversALandscapeWindowBesideTheColumn) {
    auto content = game::GameScenes::Load(kContent);
    ASSERT_TRUE(content) << content.Message();
    testing_support::TempFolder data;
    engine::HeadlessBackend::Options options;
    options.DataFolder = data.Path();
    options.ScreenSize = {1280, 720};
    engine::HeadlessBackend backend(options);
    engine::Engine& engine = backend.GetEngine();
    game::GameScenes::Register(engine, content.Value());
    game::GameScenes::Start(engine);
    backend.RunFrames(3);
    const engine::Platform::Area column = backend.GetPlatform().InterfaceArea();
    ASSERT_LT(column.Size.x, 1280.0f * 0.5f) << "a landscape window lays the interface out in a column";

    std::set<std::string> seen;
    for (engine::Image* image : engine.FindObjectsOfType<engine::Image>(true)) {
        engine::GameObject& object = image->GetGameObject();
        if (object.Name() != "Shade") continue;
        const engine::Transform* parent = object.GetTransform().Parent();
        ASSERT_NE(parent, nullptr);
        const std::string screen = parent->GetGameObject().Name();
        const auto corners = engine::RectTransform::Of(object).WorldCorners();
        EXPECT_LE(corners[0].x, 0.0f) << screen;
        EXPECT_LE(corners[0].y, 0.0f) << screen;
        EXPECT_GE(corners[2].x, 1280.0f) << screen;
        EXPECT_GE(corners[2].y, 720.0f) << screen;
        seen.insert(screen);
    }
    // The win screen, the bonus popup, the VIP's panel, the exit question and rate-us.
    EXPECT_EQ(seen, (std::set<std::string>{"WinScreen", "BonusPopup", "VIPBonusUI", "Content", "RateUsScreen"}));
}

} // namespace
