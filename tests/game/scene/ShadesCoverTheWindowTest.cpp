// Every modal screen's shade, as the game builds it: on a landscape window,
// where the interface is a portrait column, the shade still covers the whole
// window, so the world beside the column dims and takes no touch either.
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include "ShippedGame.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(ShadesCoverTheWindow, EveryModalScreensShadeCoversALandscapeWindowBesideTheColumn) {
    scene_tests::ShippedGame game({1280, 720});
    ASSERT_TRUE(game.Loaded());
    engine::Engine& engine = game.Engine();
    const engine::Platform::Area column = game.Backend().GetPlatform().InterfaceArea();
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
