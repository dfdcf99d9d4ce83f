/*
 * Checks that the boost multipliers start neutral and that each setter announces its change at
 * once, after storing the value.
 */
#include "engine/core/Engine.h"
#include "game/crew/Boosts.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(BoostsTest, StartsAtOneAndAnnouncesEverySetWithTheNewValuesInPlace) {
    engine::Engine engine;
    game::Boosts& boosts = engine.CreateObject("Boosts").AddComponent<game::Boosts>();
    EXPECT_EQ(boosts.SpeedMultiplier(), 1.0f);
    EXPECT_EQ(boosts.ProfitMultiplier(), 1);
    EXPECT_FALSE(boosts.SpeedBoosted());

    std::vector<std::pair<float, int>> seen;
    // Reads both multipliers inside the handler. No frame is ever stepped here, so a notice put
    // off to a later frame would leave the list short of its four entries.
    auto subscription = boosts.Changed.Subscribe(
        [&] { seen.emplace_back(boosts.SpeedMultiplier(), boosts.ProfitMultiplier()); });
    boosts.SetSpeedMultiplier(2.0f);
    EXPECT_TRUE(boosts.SpeedBoosted());
    boosts.SetProfitMultiplier(2);
    boosts.SetProfitMultiplier(2); // the same again is still announced
    boosts.SetSpeedMultiplier(1.0f);
    EXPECT_FALSE(boosts.SpeedBoosted());
    EXPECT_EQ(seen, (std::vector<std::pair<float, int>>{{2.0f, 1}, {2.0f, 2}, {2.0f, 2}, {1.0f, 2}}));
    EXPECT_EQ(game::Boosts::Instance(), &boosts);
}

} // namespace
