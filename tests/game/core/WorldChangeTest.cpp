/*
 * Follows a world change from the request to the new level: refusal, fade, scene swap, events, and
 * the state each world keeps. The tests boot the shared fixture, step it by exact numbers of 0.1 s
 * frames and compare what the services report at each point. Unlocking the next world and the
 * scene loader's handling of ignored or overlapping requests are covered as well. Frame counts are
 * tied to a splash that needs one second to cover the screen.
 */
#include "SpineFixture.h"

using namespace spine;

namespace {

// Logs the two world events as text, in the order they arrive. A test calls Watch once its first
// level runs, so that nothing from booting gets into the log.
class WorldChangeTest : public SpineTest {
protected:
    std::vector<std::string> events;
    std::vector<engine::Subscription> subs;

    void Watch() {
        subs.push_back(Worlds().BeforeWorldChanged.Subscribe([this] { events.push_back("before"); }));
        subs.push_back(Worlds().WorldChanged.Subscribe([this] {
            // The splash is sampled inside the handler, at the moment of the event. Comparing one
            // string then proves the order, the new world and that the screen was fully covered.
            events.push_back("changed to " + Worlds().CurrentData().Name +
                             (Loader().SplashScreen().Alpha() == 1.0f ? " under the splash" : " in view"));
        }));
    }
};

TEST_F(WorldChangeTest, RefusesUnknownAndCurrentWorldsAndRaisesNothing) {
    Boot();
    RunUntilLevelStarted();
    Watch();
    EXPECT_FALSE(Worlds().ChangeWorld("Nowhere"));
    EXPECT_FALSE(Worlds().ChangeWorld("Meadow"));
    EXPECT_FALSE(Worlds().ChangeWorld("meadow")) << "names are case-sensitive";
    // Two seconds, twice the fade-in, so a change that had started in spite of the refusal would
    // have raised its events by now.
    Backend().RunFrames(20);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(Worlds().GetIndexByName("Desert"), 1);
    EXPECT_EQ(Worlds().GetIndexByName("desert"), -1);
    EXPECT_EQ(Worlds().GetByName("Nowhere"), nullptr);
}

TEST_F(WorldChangeTest, FadesInSwapsScenesThenRaisesWorldChangedUnderTheSplash) {
    Boot();
    RunUntilLevelStarted();
    Watch();
    // Taken while the structure stands; the reference turns false once the object is destroyed,
    // which is checked after the swap.
    engine::Ref<game::DestroyedObject> meadowStructure(Structure());
    ASSERT_TRUE(Worlds().ChangeWorld("Desert"));
    // No frame has run since the request, so "before" is raised inside ChangeWorld itself.
    EXPECT_EQ(events, (std::vector<std::string>{"before"}));
    EXPECT_TRUE(Loader().GetGameObject().ActiveSelf());
    // 0.9 s of a one-second fade: not yet covered, so the old scene must still be there.
    Backend().RunFrames(9);
    EXPECT_LT(Loader().SplashScreen().Alpha(), 1.0f);
    EXPECT_TRUE(Engine().Scenes().IsLoaded("Meadow"));
    Backend().Step(); // 1 s: fully covered; unload and load are requested
    EXPECT_EQ(Loader().SplashScreen().Alpha(), 1.0f);
    Backend().Step(); // both requests complete
    EXPECT_FALSE(Engine().Scenes().IsLoaded("Meadow"));
    EXPECT_TRUE(Engine().Scenes().IsLoaded("Desert"));
    EXPECT_EQ(Engine().Find("meadow ground"), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"before", "changed to Desert under the splash"}));
    EXPECT_FALSE(meadowStructure) << "the old world's structure goes with the world change";
    RunUntilLevelStarted();
    EXPECT_EQ(Structure().GetGameObject().Name(), "tent");
}

TEST_F(WorldChangeTest, EachWorldKeepsItsOwnStateAcrossAChangeAndBack) {
    // Two of five pieces are taken and counted below, so coming back must show 3 both in the
    // level's count and in the rebuilt structure.
    meadowPieces = 5;
    Boot();
    RunUntilLevelStarted();
    Structure().GetPiece();
    Levels().DecreaseLevelPiecesCount(1);
    Structure().GetPiece();
    Levels().DecreaseLevelPiecesCount(1);
    const int levelsBefore = Levels().LevelCount;
    Worlds().ChangeWorld("Desert");
    RunUntilLevelStarted();
    EXPECT_EQ(Levels().LevelCount, levelsBefore + 1) << "a restart by world change counts as a level start";
    Worlds().ChangeWorld("Meadow");
    RunUntilLevelStarted();
    EXPECT_EQ(Levels().CurrentLevelIndex(), 0);
    EXPECT_EQ(Levels().Current().CurrentLevelPiecesCount, 3);
    EXPECT_EQ(Structure().PiecesCount(), 3);
}

TEST_F(WorldChangeTest, UnlockNeedsACompletedWorldUnlessForcedAndSurvivesARestart) {
    Boot();
    RunUntilLevelStarted();
    EXPECT_FALSE(Worlds().CanUnlockNextWorld());
    EXPECT_FALSE(Worlds().UnlockNextWorld(false));
    ASSERT_NE(Worlds().NextData(), nullptr);
    EXPECT_EQ(Worlds().NextData()->Name, "Desert");
    // Moves the level index from 0 to 5, Meadow's LevelsCount, which completes the world without
    // building anything.
    for (int i = 0; i < 5; ++i) Levels().SetCurrentLevelIndex(Levels().CurrentLevelIndex() + 1);
    EXPECT_TRUE(Worlds().CanUnlockNextWorld());
    EXPECT_TRUE(Worlds().UnlockNextWorld(false));
    EXPECT_EQ(Worlds().LastOpenWorldIndex(), 1);
    EXPECT_EQ(Worlds().CurrentWorldIndex(), 0) << "the player stays until a world change";
    // The next world is looked up after the last open one, not after the current one: the player
    // is still in world 0, yet nothing follows Desert.
    EXPECT_EQ(Worlds().NextData(), nullptr);
    EXPECT_FALSE(Worlds().CanUnlockNextWorld());
    // The process dies here, with no quit or pause to save it: the unlock
    // was written at once, so the game resumes in the new world.
    m_Backend.reset();
    m_Backend = Make();
    Register();
    Boot();
    Backend().Step();
    EXPECT_EQ(Worlds().CurrentWorldIndex(), 1);
    EXPECT_TRUE(Engine().Scenes().IsLoaded("Desert"));
}

TEST_F(WorldChangeTest, ForcedUnlockSkipsTheCompletionTest) {
    Boot();
    // No level has been won at this point, so the same call with false would be refused.
    EXPECT_TRUE(Worlds().UnlockNextWorld(true));
    EXPECT_EQ(Worlds().LastOpenWorldIndex(), 1);
}

TEST_F(WorldChangeTest, LoaderIgnoresTheCurrentSceneAndOtherScenesLoading) {
    Boot();
    RunUntilLevelStarted();
    bool ran = false;
    EXPECT_FALSE(Loader().CanLoad("Meadow"));
    EXPECT_TRUE(Loader().CanLoad("Desert"));
    Loader().Load("Meadow", [&] { ran = true; }, true);
    Backend().RunFrames(20);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(Loader().GetGameObject().ActiveSelf()) << "no splash for an ignored request";

    // A scene finishing that is not the requested one runs nothing.
    Engine().Scenes().Register("Decor", [](engine::Engine& e) { e.CreateObject("decor"); });
    // Both loads finish in the single step below, and only Desert's completion may run the
    // callback.
    Loader().Load("Desert", [&] { ran = true; }, true);
    Engine().Scenes().LoadAsync("Decor");
    Backend().Step();
    EXPECT_TRUE(ran) << "the requested scene loaded in the same frame";
    // One for Meadow at boot and one for Desert. The ignored request for Meadow and the separate
    // Decor load add none.
    EXPECT_EQ(Engine().GetPlatform().AssetUnloads(), 2) << "tidied after each requested load only";
}

TEST_F(WorldChangeTest, ANewLoadDuringTheFadeOutIsNotHiddenByIt) {
    Boot();
    Backend().RunFrames(5); // the first splash is fading out
    ASSERT_TRUE(Loader().GetGameObject().ActiveSelf());
    Worlds().ChangeWorld("Desert");
    // 0.8 s into the new fade-in, so the splash is past halfway but not yet full.
    Backend().RunFrames(8); // the old fade-out would have ended here
    EXPECT_TRUE(Loader().GetGameObject().ActiveSelf());
    EXPECT_GT(Loader().SplashScreen().Alpha(), 0.5f);
}

} // namespace
