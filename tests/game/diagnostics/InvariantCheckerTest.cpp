/*
 * Tests the invariant checker in both directions: it has to stay silent during ordinary play,
 * purchases and restarts, and has to name the right rule when the state is damaged. The silent
 * tests boot the fixture's game and let the crew work. The damaging ones share a single
 * parameterised body, fed by a table of faults that each break a running game in their own way.
 * Restart tests pass the checker's memory from one game to the next, changed or unchanged, since
 * some rules compare the new run with the old.
 */
#include "game/diagnostics/CheckedGameFixture.h"

#include "engine/routine/Wait.h"
#include "engine/tween/Tweens.h"
#include "game/crew/Demontajnik.h"
#include "game/economy/SaveFileCodec.h"

#include <cctype>
#include <fstream>
#include <functional>

namespace {

using Rule = game::InvariantChecker::Rule;

class InvariantCheckerTest : public checked::CheckedGame {};

TEST_F(InvariantCheckerTest, SilentOnLevelsPlayedToAWinAcrossARestart) {
    Boot();
    // The starting balance is read instead of assumed, so the check on pay is about the increase
    // alone.
    const uint64_t start = Coins().Coins();
    ASSERT_TRUE(RunUntil([&] { return m_LevelsPassed == 1; }, 120)) << Broken();
    EXPECT_GT(Coins().Coins(), start) << "the crew was paid";
    // Half-way through the next level, the game closes and opens again.
    ASSERT_TRUE(RunUntil([&] { return Structure().ReadyToCombineCount() >= 2; }, 60)) << Broken();
    EXPECT_FALSE(Checker().FirstBreach()) << Broken();
    game::InvariantChecker::Memory memory = Quit();
    // This level counts from 0: with the first level won and the second half built, it is 1, while
    // TotalLevelNumber would give 2.
    EXPECT_EQ(memory.Worlds["Meadow"].Level, 1);
    Boot(std::move(memory));
    ASSERT_TRUE(RunUntil([&] { return m_LevelsPassed == 1; }, 120)) << Broken();
    EXPECT_FALSE(Checker().FirstBreach()) << Broken();
}

// Each fault put in on purpose, and what the checker must say of it.
struct Fault {
    // The name serves as the printed parameter and, stripped to letters and digits, as the test's
    // name. Says is a fragment to be found in the checker's detail, so the rest of that text may
    // vary.
    const char* Name;
    std::function<void(checked::CheckedGame&)> Break;
    Rule Expected;
    const char* Says;
};

// GoogleTest finds this by the type's namespace and prints the name; without it a failure would
// show the fault as raw bytes.
void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.Name; }

// The faults are free lambdas and cannot reach protected members, so the using declarations make
// the needed ones public here. Fault is declared before this class and can name only the base,
// which is why the lambdas cast down to it.
class InvariantBreachTest : public InvariantCheckerTest, public ::testing::WithParamInterface<Fault> {
public:
    using CheckedGame::Checker;
    using CheckedGame::Engine;
    using CheckedGame::RunUntil;
    using CheckedGame::Structure;
    void Step() { m_Backend->Step(); }
    // Waits until the crew has put down at least one piece, then takes the first one found beneath
    // the structure; `true` includes inactive objects in the search.
    game::Piece& PlacedPiece() {
        EXPECT_TRUE(RunUntil([] { return Structure().ReadyToCombineCount() >= 1; }, 60));
        return *Structure().GetGameObject().GetComponentsInChildren<game::Piece>(true).front();
    }
};

TEST_P(InvariantBreachTest, IsCaughtAtTheFrameItHappens) {
    Boot();
    ASSERT_FALSE(Checker().FirstBreach()) << Broken();
    GetParam().Break(*this);
    // Some faults step or call the checker themselves and have their breach already. The others
    // get exactly one frame in which to be noticed.
    if (!Checker().FirstBreach()) m_Backend->Step();
    const auto& breach = Checker().FirstBreach();
    ASSERT_TRUE(breach) << GetParam().Name << " went unnoticed";
    EXPECT_EQ(breach->Broken, GetParam().Expected) << Broken();
    EXPECT_NE(breach->Detail.find(GetParam().Says), std::string::npos) << Broken();
    // With the damage still in place, a further check has to fail as well.
    EXPECT_FALSE(Checker().Check()) << "a broken rule stays broken";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, InvariantBreachTest,
    ::testing::Values(
        Fault{"a coin change without a reason",
              [](checked::CheckedGame&) { game::CoinsSystem::Instance()->SetCoins(game::CoinsSystem::Instance()->Coins() + 7); },
              Rule::Coins, "+7 with no reason"},
        Fault{"a piece handed out twice",
              [](checked::CheckedGame& game) {
                  // The cast is valid because the only caller is the parameterised test, which
                  // passes itself.
                  auto& test = static_cast<InvariantBreachTest&>(game);
                  game::Piece& placed = test.PlacedPiece();
                  std::vector<game::Piece*> truck;
                  for (const auto& ref : test.Structure().Pieces()) truck.push_back(ref.Get());
                  // A piece that already stands in the structure is added to the waiting ones, so
                  // the same object is listed in two places.
                  truck.insert(truck.begin(), &placed);
                  test.Structure().SetPieces(truck);
              },
              Rule::Pieces, "is handed out twice: in the truck and in the structure"},
        Fault{"a piece lost from the truck",
              [](checked::CheckedGame& game) {
                  auto& test = static_cast<InvariantBreachTest&>(game);
                  engine::Destroy(test.Structure().Pieces().front()->GetGameObject());
              },
              Rule::Pieces, "waiting in the truck is gone"},
        Fault{"progress going down",
              [](checked::CheckedGame& game) {
                  auto& test = static_cast<InvariantBreachTest&>(game);
                  game::LevelsSystem& levels = *game::LevelsSystem::Instance();
                  ASSERT_TRUE(test.RunUntil([&] { return levels.TotalLevelNumber() == 2; }, 120));
                  // The extra frame makes sure that the checker has seen level 2; without that,
                  // level 1 would not count as a step back.
                  test.Step();
                  // One structure in the list: the second level is its second cycle.
                  levels.Current().PrevCycle = 0;
              },
              Rule::Progress, "Meadow went back from level 2 to level 1"},
        Fault{"a worker nobody owns",
              [](checked::CheckedGame& game) {
                  auto& test = static_cast<InvariantBreachTest&>(game);
                  // The worker is made straight from a prefab, past the foreman, so it is in
                  // nobody's list.
                  test.Engine().Instantiate(game::Prorab::Instance()->Prefabs().front());
              },
              Rule::Crew, "belongs to nobody"},
        Fault{"a save file that does not decode",
              [](checked::CheckedGame&) {
                  std::ofstream(game::SaveSystem::Instance()->SaveFilePath(), std::ios::trunc) << "not a save";
              },
              Rule::Save, "gorvane on disk does not load"},
        Fault{"a save file that does not decode, seen after the quit",
              [](checked::CheckedGame& game) {
                  auto& test = static_cast<InvariantBreachTest&>(game);
                  test.Engine().SendApplicationQuit();
                  // One character is appended to a complete save, so the decoder must also reject
                  // surplus data at the end. The check is then called directly, as the game has
                  // already quit.
                  std::ofstream(game::SaveSystem::Instance()->SaveFilePath(), std::ios::app) << "!";
                  test.Checker().CheckSaveOnDisk();
              },
              Rule::Save, "gorvane on disk does not load"},
        Fault{"a routine outliving its owner",
              [](checked::CheckedGame& game) {
                  auto& test = static_cast<InvariantBreachTest&>(game);
                  engine::GameObject& owner = test.Engine().CreateObject("owner");
                  auto forever = []() -> engine::Routine {
                      // The loop waits for the next frame forever, so the routine can end only by
                      // being stopped from outside.
                      for (;;) co_await engine::NextFrame();
                  };
                  // Owned by the object itself, which no component's clean-up stops.
                  test.Engine().Routines().Start(forever(), owner.Id());
                  engine::Destroy(owner);
              },
              Rule::Lifetime, "a routine still runs for its owner"},
        Fault{"a tween outliving its target",
              [](checked::CheckedGame& game) {
                  auto& test = static_cast<InvariantBreachTest&>(game);
                  engine::GameObject& target = test.Engine().CreateObject("target");
                  // Five seconds are 100 frames of 0.05 s, so the tween cannot have finished by
                  // itself when its target goes.
                  engine::tween::Move(target.GetTransform(), {1, 2, 3}, 5.0f);
                  engine::Destroy(target);
                  test.Step(); // gone after the tween phase: its tween waits for the next update
                  ASSERT_FALSE(test.Checker().FirstBreach());
                  test.Checker().Check(); // with no update in between, it is still there
              },
              Rule::Lifetime, "still in the store an update after its target went"}),
    [](const ::testing::TestParamInfo<Fault>& fault) {
        // GoogleTest wants unique names of letters, digits and underscores. "a tween outliving its
        // target" becomes "atweenoutlivingitstarget", so two faults that differ only in spaces or
        // punctuation would collide.
        std::string name;
        for (const char* c = fault.param.Name; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

TEST_F(InvariantCheckerTest, ARestartMustBringBackTheBalanceTheGameQuitWith) {
    Boot();
    game::InvariantChecker::Memory memory = Quit();
    ASSERT_TRUE(memory.Balance);
    // The memory now claims 3 coins more than were saved. The breach has to be there by the time
    // Boot returns, since no further frame is run.
    memory.Balance = *memory.Balance + 3;
    Boot(std::move(memory));
    ASSERT_TRUE(Checker().FirstBreach());
    EXPECT_EQ(Checker().FirstBreach()->Broken, Rule::Coins);
    EXPECT_NE(Checker().FirstBreach()->Detail.find("came back with"), std::string::npos) << Broken();
}

TEST_F(InvariantCheckerTest, DeclaredCreditsAndPurchasesAreNoBreach) {
    Boot();
    Coins().Credit(40);
    ASSERT_TRUE(Coins().TryToSpend(25));
    // A refused purchase must leave no trace either. The accepted calls add 40 and take 25, a net
    // change of 15 that the checker has to accept as explained.
    EXPECT_FALSE(Coins().TryToSpend(1'000'000));
    m_Backend->Step();
    EXPECT_FALSE(Checker().FirstBreach()) << Broken();
}

} // namespace

TEST_F(InvariantCheckerTest, AGameClosedBetweenTheLastPieceAndTheWinMayBuildThatLevelAgain) {
    Boot();
    // The last piece is counted; the win follows a second later.
    ASSERT_TRUE(RunUntil([] { return game::LevelsSystem::Instance()->Current().CurrentLevelPiecesCount == 0; }, 120));
    // Confirms that the quit falls in the gap between the last piece and the win, which is what
    // this test depends on.
    ASSERT_EQ(m_LevelsPassed, 0);
    game::InvariantChecker::Memory memory = Quit();
    Boot(std::move(memory));
    EXPECT_EQ(Levels().TotalLevelNumber(), 1) << "the game's own rule: the unwon level again, from empty";
    // The count goes from 0 back up to the full 5. After a restart that is allowed; the next test
    // makes a similar rise within one run and expects a breach.
    EXPECT_EQ(Levels().Current().CurrentLevelPiecesCount, Pieces);
    ASSERT_TRUE(RunUntil([&] { return m_LevelsPassed == 1; }, 120)) << Broken();
    EXPECT_FALSE(Checker().FirstBreach()) << Broken();
}

TEST_F(InvariantCheckerTest, AFinishedLevelCountingUpAgainInOneRunIsABreach) {
    Boot();
    ASSERT_TRUE(RunUntil([] { return game::LevelsSystem::Instance()->Current().CurrentLevelPiecesCount == 0; }, 120));
    // This frame lets the checker record the level as finished. The win is still about 20 frames
    // away, so the level is not replaced yet.
    m_Backend->Step();
    ASSERT_FALSE(Checker().FirstBreach()) << Broken();
    Levels().Current().CurrentLevelPiecesCount = 2;
    // The checker is called directly, so no game frame comes between the changed count and the
    // check.
    Checker().Check();
    ASSERT_TRUE(Checker().FirstBreach());
    EXPECT_EQ(Checker().FirstBreach()->Detail, "Meadow level 1 was finished and now has 2 pieces to place again");
}
