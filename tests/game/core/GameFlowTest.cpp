/*
 * Drives the game from start-up through levels, wins and restarts, and checks on which frame each
 * stage happens and what survives in the save. Most tests boot, run until the level has started,
 * then act through the controller or the levels system and count events. A frame here is 0.1 s, so
 * ten frames make the one-second win delay and twenty-five the slide-in. A short second suite
 * covers the camera commands and the order in which services start.
 */
#include "SpineFixture.h"

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "game/economy/SaveFileCodec.h"

#include <nlohmann/json.hpp>

using namespace spine;

namespace {

class GameFlowTest : public SpineTest {};

TEST_F(GameFlowTest, StartUpCoversTheScreenLoadsTheWorldAndStartsALevel) {
    Boot();
    EXPECT_EQ(Engine().GetTime().TargetFrameRate(), 60);
    EXPECT_FLOAT_EQ(Loader().SplashScreen().Alpha(), 1.0f) << "the splash is opaque in the same frame";
    EXPECT_TRUE(Loader().GetGameObject().ActiveSelf());
    EXPECT_FALSE(Engine().Scenes().IsLoaded("Meadow"));

    Backend().Step(); // frame 1: the world has loaded; the sequence waits a frame
    EXPECT_TRUE(Engine().Scenes().IsLoaded("Meadow"));
    EXPECT_EQ(Levels().CurrentLevelInstance(), nullptr);

    Backend().Step(); // frame 2: the structure is made off-stage and starts sliding in
    ASSERT_NE(Levels().CurrentLevelInstance(), nullptr);
    // The tolerance leaves room for a slide that has already begun from x = 15.
    EXPECT_NEAR(Structure().GetTransform().Position().x, 15.0f, 0.5f);
    EXPECT_FALSE(Controller().LevelInProgress());

    // Slide-in: 2.5 s from frame 2 (t = 0.2) ends in frame 27; the routine
    // goes on in frame 28 and announces the level.
    int starts = 0;
    engine::Subscription s = Controller().LevelStarted.Subscribe([&] { ++starts; });
    Backend().RunFrames(25); // through frame 27
    EXPECT_EQ(Structure().GetTransform().Position(), glm::vec3(0, 0, 2));
    EXPECT_EQ(starts, 0);
    Backend().Step(); // frame 28
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(Controller().LevelInProgress());
    EXPECT_EQ(Levels().LevelCount, 1);
}

TEST_F(GameFlowTest, SplashFadesOutOverTheFirstSecondOfTheWorld) {
    Boot();
    Backend().RunFrames(10); // the fade-out began in frame 1 (t = 0.1)
    EXPECT_GT(Loader().SplashScreen().Alpha(), 0.0f);
    EXPECT_TRUE(Loader().GetGameObject().ActiveSelf());
    // The fading splash is still visible but already lets input through to the world behind it.
    EXPECT_FALSE(Loader().SplashScreen().BlocksRaycasts());
    Backend().Step(); // frame 11: t = 1.1
    EXPECT_EQ(Loader().SplashScreen().Alpha(), 0.0f);
    EXPECT_FALSE(Loader().GetGameObject().ActiveSelf());
}

TEST_F(GameFlowTest, CameraTakesTheNearOrFarPositionByStructureSize) {
    Boot();
    Backend().RunFrames(2);
    // These are frames 3 to 16. The move began at t = 0.2 and needs 1.5 s, so it is one frame
    // short of its end at t = 1.7.
    Backend().RunFrames(14); // camera move started in frame 2; 1.5 s ends in frame 17
    auto* camera = Engine().Find("Camera");
    EXPECT_NE(camera->GetTransform().Position(), game::LevelsSystem::kSmallCamera);
    Backend().Step();
    EXPECT_EQ(camera->GetTransform().Position(), game::LevelsSystem::kSmallCamera);

    // The second template is big: the next level moves the camera far.
    RunUntilLevelStarted();
    BuildAll();
    // Ten frames complete the win delay, so the level index has moved on before PlayLevel asks for
    // the next level.
    Backend().RunFrames(10);
    Controller().PlayLevel();
    RunUntilLevelStarted();
    EXPECT_TRUE(Structure().IsBig());
    EXPECT_EQ(camera->GetTransform().Position(), game::LevelsSystem::kBigCamera);
}

TEST_F(GameFlowTest, WinComesOneRealSecondAfterTheLastPieceAndIsSavedFirst) {
    Boot();
    RunUntilLevelStarted();
    std::vector<std::string> order;
    // The handler reads the save file while the event is being raised, so finding index 1 there
    // proves the save was written before listeners were told. If decoding fails, the handler
    // returns early and the order check below fails too.
    engine::Subscription passed = Controller().LevelPassed.Subscribe([&] {
        order.push_back(Controller().LevelInProgress() ? "in progress" : "not in progress");
        std::string problem;
        auto json = game::SaveSystem::DecodeFile(game::SaveSystem::Instance()->SaveFilePath(), problem);
        ASSERT_TRUE(json) << problem;
        auto doc = nlohmann::json::parse(*json);
        order.push_back("saved index " + std::to_string(doc["LevelsSystem"]["WorldsState"][0]["CurrentLevelIndex"].get<int>()));
    });
    Engine().GetTime().SetTimeScale(0.25f); // the win delay counts real time
    BuildAll();
    EXPECT_EQ(Levels().Current().CurrentLevelPiecesCount, 0);
    // Nine frames are 0.9 s of real time and the tenth completes the second. On the slowed clock
    // ten frames would be only 0.25 s.
    Backend().RunFrames(9);
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(Controller().LevelInProgress());
    Backend().Step();
    EXPECT_EQ(order, (std::vector<std::string>{"not in progress", "saved index 1"}));
    EXPECT_EQ(Levels().CurrentLevelIndex(), 1);
}

TEST_F(GameFlowTest, CountdownThatMissesZeroStartsNoWin) {
    Boot();
    RunUntilLevelStarted();
    int wins = 0;
    engine::Subscription s = Controller().LevelPassed.Subscribe([&] { ++wins; });
    Levels().DecreaseLevelPiecesCount(2); // 3 -> 1
    Levels().DecreaseLevelPiecesCount(2); // 1 -> -1: past zero, never exactly on it
    // Three seconds, three times the win delay, so a win set off by the negative count would have
    // shown.
    Backend().RunFrames(30);
    EXPECT_EQ(wins, 0);
}

TEST_F(GameFlowTest, NextLevelSlidesTheOldStructureOutAndDropsIt) {
    Boot();
    RunUntilLevelStarted();
    BuildAll();
    Backend().RunFrames(10); // won
    // This reference turns false once the object is destroyed, so it can be tested after the
    // structure is gone.
    engine::Ref<game::DestroyedObject> old(Structure());
    Controller().PlayLevel();
    Backend().Step(); // the sequence's first frame
    Backend().Step(); // the old structure starts moving left
    Backend().RunFrames(9);
    ASSERT_TRUE(old);
    // The old structure has reached the far side, mirroring the x = 15 where new ones enter, but
    // it still exists until the routine resumes.
    EXPECT_EQ(old->GetTransform().Position().x, -15.0f);
    Backend().Step(); // the routine resumes, destroys it and makes the next one
    Backend().Step();
    EXPECT_FALSE(old);
    EXPECT_EQ(Structure().GetGameObject().Name(), "tower");
}

TEST_F(GameFlowTest, PlayLevelTwiceQuicklyStartsOneLevel) {
    Boot();
    RunUntilLevelStarted();
    int starts = 0;
    engine::Subscription s = Controller().LevelStarted.Subscribe([&] { ++starts; });
    Controller().PlayLevel();
    Backend().RunFrames(3);
    // The second call falls 0.3 s into the first one's sequence. The eighty frames after it leave
    // time for an extra start to be counted.
    Controller().PlayLevel();
    Backend().RunFrames(80);
    EXPECT_EQ(starts, 1);
}

TEST_F(GameFlowTest, LevelCyclingWrapsWithPrevCycleAndCompletesTheWorld) {
    Boot();
    // One frame loads the world; no level has been made yet, so only the index arithmetic is at
    // work.
    Backend().Step();
    auto& levels = Levels();
    struct Step { int Index, PrevCycle, Total; bool Completed; };
    // 3 templates, LevelsCount 5: wins advance 0,1,2 then wrap.
    const std::vector<Step> expected = {{1, 0, 2, false}, {2, 0, 3, false}, {0, 3, 4, false},
                                        {1, 3, 5, false}, {2, 3, 6, true},  {0, 6, 7, true}};
    EXPECT_EQ(levels.TotalLevelNumber(), 1);
    for (const Step& step : expected) {
        // The setter does the wrapping: going from 2 to 3 with three templates gives index 0 and
        // adds 3 to PrevCycle. The total is PrevCycle + index + 1, so that step reads 3 + 0 + 1 =
        // 4. The world counts as completed once the total passes 5.
        levels.SetCurrentLevelIndex(levels.CurrentLevelIndex() + 1);
        EXPECT_EQ(levels.CurrentLevelIndex(), step.Index);
        EXPECT_EQ(levels.Current().PrevCycle, step.PrevCycle);
        EXPECT_EQ(levels.TotalLevelNumber(), step.Total);
        EXPECT_EQ(levels.WorldIsCompleted(), step.Completed);
    }
    EXPECT_FALSE(levels.WorldIsCompleted("Desert")) << "no state yet";
    EXPECT_FALSE(levels.WorldIsCompleted("Nowhere"));
}

TEST_F(GameFlowTest, HalfBuiltLevelComesBackAfterARestartWithoutCountingDown) {
    meadowPieces = 10;
    Boot();
    RunUntilLevelStarted();
    for (int i = 0; i < 6; ++i) {
        game::Piece* piece = Structure().GetPiece();
        // Restoring only puts the piece in place; the count is lowered separately, so six rounds
        // take it from 10 to 4.
        piece->Restore(Structure().GetTransform());
        Levels().DecreaseLevelPiecesCount(1);
    }
    EXPECT_EQ(Levels().Current().CurrentLevelPiecesCount, 4);
    Restart();
    int progressEvents = 0;
    // Subscribed after the restart but before the level starts, because the saved pieces are put
    // back in between.
    engine::Subscription s = Levels().LevelProgressChanged.Subscribe([&](int) { ++progressEvents; });
    RunUntilLevelStarted();
    EXPECT_EQ(Structure().PiecesCount(), 4);
    EXPECT_EQ(Levels().Current().CurrentLevelPiecesCount, 4);
    EXPECT_EQ(progressEvents, 0) << "restoring is not the crew taking pieces";
    // Six stand in place; four wait at the truck, hidden.
    int placed = 0;
    for (size_t i = 0; i < Structure().GetTransform().ChildCount(); ++i)
        if (Structure().GetTransform().Child(i).GetGameObject().ActiveSelf()) ++placed;
    // At least six, not exactly six, since the structure may have other active children besides
    // its pieces.
    EXPECT_GE(placed, 6);
    for (const auto& piece : Structure().Pieces()) EXPECT_FALSE(piece->GetGameObject().ActiveSelf());
}

TEST_F(GameFlowTest, ClosingWithinTheWinSecondRestartsTheSameLevelEmpty) {
    Boot();
    RunUntilLevelStarted();
    BuildAll();
    // Only half of the win delay has passed, so the index has not advanced. The level must come
    // back with all three pieces to build, not with a count of zero and no win to follow.
    Backend().RunFrames(5); // the win is still pending
    Restart();
    RunUntilLevelStarted();
    EXPECT_EQ(Levels().CurrentLevelIndex(), 0);
    EXPECT_EQ(Structure().PiecesCount(), 3);
    EXPECT_EQ(Levels().Current().CurrentLevelPiecesCount, 3);
}

TEST_F(GameFlowTest, ProgressRelayReportsThePercentTaken) {
    meadowPieces = 11;
    Boot();
    RunUntilLevelStarted();
    std::vector<int> seen;
    engine::Subscription s = Levels().LevelProgressChanged.Subscribe([&](int p) { seen.push_back(p); });
    // Taking a piece is enough to raise the event. Eleven pieces leave ten steps of 10 percent, so
    // the first report is 0, the sixth 50 and the last 100.
    for (int i = 0; i < 11; ++i) Structure().GetPiece();
    ASSERT_EQ(seen.size(), 11u);
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen[5], 50);
    EXPECT_EQ(seen.back(), 100);
}

TEST_F(GameFlowTest, ASecondGameControllerDestroysItselfAndStartsNothing) {
    Boot();
    RunUntilLevelStarted();
    int starts = 0;
    engine::Subscription s = Controller().LevelStarted.Subscribe([&] { ++starts; });
    Engine().Scenes().Register("Intruder", [](engine::Engine& e) {
        e.CreateObject("second controller").AddComponent<game::GameController>();
    });
    Engine().Scenes().LoadAsync("Intruder");
    Backend().Step();
    Backend().Step();
    EXPECT_EQ(Engine().Find("second controller"), nullptr);
    // Six seconds is well beyond the 2.5 s slide-in, so a level begun by the second controller
    // would have been announced by now.
    Backend().RunFrames(60);
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(Engine().FindObjectsOfType<game::GameController>().size(), 1u);
}

TEST_F(GameFlowTest, UpgradesAreCounted) {
    Boot();
    RunUntilLevelStarted();
    game::CoinsSystem::Instance()->SetCoins(1000);
    auto& upgrades = *game::UpgradeSystem::Instance();
    EXPECT_TRUE(upgrades.TryUpgradeSpeed(false));
    EXPECT_TRUE(upgrades.TryUpgradeWorkers(false));
    // Passing true here and false above shows that an upgrade is counted with either value of the
    // flag.
    EXPECT_TRUE(upgrades.TryUpgradeStrength(true));
    EXPECT_EQ(Controller().UpgradeCount(), 3);
}

TEST_F(GameFlowTest, EditorWorldIndexIsRefusedWhilePlaying) {
    Boot();
    engine::LogCapture log;
    Worlds().ChangeWorldIndexFromEditor(1); // not playing yet: no frame has run
    EXPECT_EQ(Worlds().CurrentWorldIndex(), 1);
    EXPECT_EQ(Worlds().LastOpenWorldIndex(), 1);
    // The first frame is what makes the game count as playing; from here the same call logs an
    // error and leaves the index at 1.
    Backend().Step();
    Worlds().ChangeWorldIndexFromEditor(0);
    EXPECT_EQ(Worlds().CurrentWorldIndex(), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Can call only if editor is not playing"));
}

} // namespace

namespace {

class AuthoringTest : public SpineTest {};

TEST_F(AuthoringTest, CameraCommandsMoveTheRigInTwoAndAHalfSeconds) {
    Boot();
    RunUntilLevelStarted();
    auto& rig = Engine().Find("Camera")->GetTransform();
    Levels().CameraBig();
    // Twenty-four frames are 2.4 s, so the rig must still be on its way; the twenty-fifth brings
    // it exactly to the end point.
    Backend().RunFrames(24);
    EXPECT_NE(rig.Position(), game::LevelsSystem::kBigCamera);
    Backend().Step();
    EXPECT_EQ(rig.Position(), game::LevelsSystem::kBigCamera);
    Levels().CameraSmall();
    Backend().RunFrames(25);
    EXPECT_EQ(rig.Position(), game::LevelsSystem::kSmallCamera);
}

// Services that wake after the save service already see what it loaded:
// the coins' start gift is decided on the loaded flag, and the first world
// scene is the saved one.
TEST_F(AuthoringTest, TheSaveIsReadBeforeAnyOtherServiceStarts) {
    Boot();
    Backend().Step();
    game::CoinsSystem::Instance()->SetCoins(5);
    // Unlocking makes Desert the saved world. After the restart both checks run before the test
    // steps a frame, so they see what the services decided during start-up itself.
    Worlds().UnlockNextWorld(true);
    Restart();
    EXPECT_EQ(game::CoinsSystem::Instance()->Coins(), 5u) << "no second gift";
    EXPECT_EQ(Loader().LastLoadedScene(), std::optional<std::string>("Desert"));
}

} // namespace
