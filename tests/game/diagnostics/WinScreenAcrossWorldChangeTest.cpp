#include "game/ui/PlayScreenFixture.h"

namespace {

// Found by the monkey: the map changed the world while the win screen was
// up; the new world's level started with its crew, and closing the win
// screen afterwards started that level a second time over the first: the
// structure was replaced under the crew, whose carried pieces were then of
// a structure that no longer existed.
class WinScreenAcrossWorldChangeTest : public ui_tests::PlayScreenTest {};

TEST_F(WinScreenAcrossWorldChangeTest, ClosingAfterTheNewWorldsLevelStartedStartsNoOther) {
    WinThisLevel();
    ASSERT_TRUE(Worlds().ChangeWorld("Desert"));
    RunUntilLevelStarted();
    ASSERT_TRUE(Controller().LevelInProgress());
    engine::Ref<game::DestroyedObject> structure(Levels().CurrentLevelInstance());
    int started = 0;
    engine::Subscription s = Controller().LevelStarted.Subscribe([&] { ++started; });
    Finger().Tap(CloseButton());
    Backend().RunFrames(40); // the bar, the shade, and time for a level start
    EXPECT_EQ(started, 0);
    EXPECT_TRUE(structure) << "the Desert structure stays under its crew";
    EXPECT_EQ(Levels().CurrentLevelInstance(), structure.Get());
}

} // namespace
