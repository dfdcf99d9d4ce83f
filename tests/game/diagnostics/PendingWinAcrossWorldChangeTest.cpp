#include "game/core/SpineFixture.h"

namespace {

// Found by the monkey: the last piece counted while the map's world change
// was fading in left the one-second win pending; it fired in the new world
// and passed a level there that nobody had built.
class PendingWinAcrossWorldChangeTest : public spine::SpineTest {};

TEST_F(PendingWinAcrossWorldChangeTest, IsDroppedWithTheStructureAndPassesNothingInTheNewWorld) {
    Boot();
    RunUntilLevelStarted();
    int passed = 0;
    engine::Subscription s = Controller().LevelPassed.Subscribe([&] { ++passed; });
    bool changed = false;
    engine::Subscription c = Worlds().WorldChanged.Subscribe([&] { changed = true; });
    ASSERT_TRUE(Worlds().ChangeWorld("Desert"));
    Backend().RunFrames(5); // half-way through the fade
    BuildAll();             // the win is due 1 s from now, after the change
    ASSERT_TRUE(Backend().RunUntil([&] { return changed; }, 2));
    RunUntilLevelStarted();
    Backend().RunFrames(20);
    EXPECT_EQ(passed, 0);
    EXPECT_EQ(Worlds().CurrentData().Name, "Desert");
    EXPECT_EQ(Levels().TotalLevelNumber(), 1) << "Desert's first level is still to build";
    EXPECT_EQ(Levels().Current().CurrentLevelPiecesCount, Structure().PiecesCount());
    for (const auto& world : Levels().WorldsState()) {
        if (world.WorldName != "Meadow") continue;
        EXPECT_EQ(world.CurrentLevelIndex + world.PrevCycle, 0)
            << "unwon, Meadow's level starts again from empty, as after a close within the win second";
    }
}

} // namespace
