/*
 * Checks the house-ad cards made from a list of worlds: one card per world, in list order, with a
 * headline built from the name and level count.
 */
#include "game/services/SdkSet.h"
#include "sdk/ads/HouseAdCard.h"

#include <gtest/gtest.h>

namespace {

game::WorldInfo World(const std::string& name, int levels) {
    game::WorldInfo world;
    world.Name = name;
    world.Icon = "world_" + name;
    world.LevelsCount = levels;
    return world;
}

TEST(SdkSetTest, HouseAdCardsPromoteEachWorldByNameAndItsBuilds) {
    // Position matters as well as content: the first world gets the "one crew" wording, the later
    // ones "new builds to take on".
    const auto cards = game::SdkSet::CardsFor({World("Meadow", 8), World("Desert", 9), World("North", 10)});
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[0].Headline, "Meadow: 8 builds, one crew") << "no invitation to the world every player starts in";
    // True for the player in that world as well as for one on the way to it.
    EXPECT_EQ(cards[1].Headline, "Desert: 9 new builds to take on");
    EXPECT_EQ(cards[2].Headline, "North: 10 new builds to take on");
    for (size_t i = 0; i < cards.size(); ++i) {
        EXPECT_EQ(cards[i].Icon, "world_" + cards[i].World);
        EXPECT_EQ(cards[i].Picture, cards[i].World) << "each card shows its world's scene";
    }
}

} // namespace
