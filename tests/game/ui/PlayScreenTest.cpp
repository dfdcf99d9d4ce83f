// The play screen as the game builds it: how its parts look as the game
// runs.
#include "PlayScreenFixture.h"

#include "game/core/LevelsSystem.h"
#include "game/economy/CoinsSystem.h"
#include "game/ui/LevelProgressLabel.h"

#include <algorithm>

namespace {

using ui_tests::PlayScreenTest;

// How far a colour is from a grey: 0 for greys, up to 1.
float Saturation(glm::vec4 c) {
    const float hi = std::max({c.r, c.g, c.b});
    const float lo = std::min({c.r, c.g, c.b});
    return hi > 0.0f ? (hi - lo) / hi : 0.0f;
}

engine::Text& PriceOf(game::UpgradeButton& button) {
    return *button.GetTransform().Find("Price")->GetGameObject().GetComponent<engine::Text>();
}

// A step the player cannot afford shows a grey card and a dimmed price; one
// that is affordable again turns green with a white price.
TEST_F(PlayScreenTest, AnUnaffordableStepLooksDisabledAndAnAffordableOneBright) {
    for (const bool affordable : {false, true, false}) {
        SCOPED_TRACE(affordable ? "affordable" : "short of coins");
        game::CoinsSystem::Instance()->SetCoins(affordable ? 1'000'000'000u : 0u);
        Backend().Step();
        for (game::UpgradeButton* button : screen.Upgrades) {
            SCOPED_TRACE(button->GetGameObject().Name());
            ASSERT_EQ(button->LastCanUpgrade(), affordable);
            const glm::vec4 back = button->GetGameObject().GetComponent<engine::Image>()->Color();
            const glm::vec4 price = PriceOf(*button).Style().Color;
            if (affordable) {
                EXPECT_GT(Saturation(back), 0.4f) << "a bright card";
                EXPECT_GT(back.g, back.r);
                EXPECT_EQ(price, glm::vec4(1.0f)) << "a white price";
            } else {
                EXPECT_LT(Saturation(back), 0.1f) << "a grey card";
                EXPECT_LT(back.r + back.g + back.b, 2.4f) << "darker than white";
                EXPECT_LT(Saturation(price), 0.1f);
                EXPECT_LT(price.r + price.g + price.b, 2.9f) << "a dimmed price";
            }
        }
    }
}

// Under the world bar: the level of the world and how much of its structure
// stands, following each piece placed and the next level.
TEST_F(PlayScreenTest, TheLevelAndItsStructuresProgressShowUnderTheWorldBar) {
    auto& levels = *game::LevelsSystem::Instance();
    Backend().Step();
    engine::Text& label = *screen.LevelLabel->GetGameObject().GetComponent<engine::Text>();
    const int total = levels.LevelPiecesTotal();
    ASSERT_GT(total, 2);
    const std::string level = "Level " + std::to_string(levels.TotalLevelNumber());
    EXPECT_EQ(label.GetText(), level + " \u00B7 0/" + std::to_string(total));
    levels.DecreaseLevelPiecesCount(1);
    Backend().Step();
    EXPECT_EQ(label.GetText(), level + " \u00B7 1/" + std::to_string(total));
    levels.DecreaseLevelPiecesCount(2);
    Backend().Step();
    EXPECT_EQ(label.GetText(), level + " \u00B7 3/" + std::to_string(total));

    // Won: the finished level's line stays over the win screen, though the
    // level number has moved on; the next level's shows when it starts.
    const int number = levels.TotalLevelNumber();
    WinThisLevel();
    ASSERT_EQ(levels.TotalLevelNumber(), number + 1);
    EXPECT_EQ(label.GetText(), level + " \u00B7 " + std::to_string(total) + "/" + std::to_string(total));
    Finger().Tap(CloseButton());
    RunUntilLevelStarted();
    Backend().Step();
    EXPECT_EQ(label.GetText(), "Level " + std::to_string(number + 1) + " \u00B7 0/" + std::to_string(levels.LevelPiecesTotal()));
}

} // namespace
