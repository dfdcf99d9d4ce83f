/*
 * Follows the bonus squad from its size and spawning through deliveries and pay to its departure,
 * or its removal when the level is won. Activating the bonus with a level in progress spawns the
 * whole squad within the call; between levels the bonus stays active until there are pieces to
 * carry. Each worker then delivers, pauses and walks to the exit by itself. The squad's list and
 * the objects in the scene are checked separately, since a worker can leave the list a frame
 * before its object is gone.
 */
#include "BonusesFixture.h"

#include "engine/render/ParticleSystem.h"

namespace {

using bonuses_tests::BonusesTest;

// The size is the larger of 12 and 80% of the level rounded up. Level 15 gives exactly 12, 16
// gives 12.8 and so 13, and 21 gives 16.8 and so 17. Levels 20, 25 and 100 come out whole and must
// not be rounded up by one through an inexact product.
TEST(SquadSize, IsTwelveOrEightyPercentOfTheCrewRoundedUp) {
    struct Case {
        int workersLevel;
        int squad;
    };
    for (const Case c : {Case{1, 12}, Case{15, 12}, Case{16, 13}, Case{20, 16}, Case{21, 17}, Case{25, 20},
                         Case{100, 80}}) {
        SCOPED_TRACE(c.workersLevel);
        EXPECT_EQ(game::SquadBonusController::SquadSizeFor(c.workersLevel), c.squad);
    }
}

class SquadBonusTest : public BonusesTest {
protected:
    // Skips empty references. The plain pointers are good only while the workers exist, so a test
    // that steps on past a worker's departure needs a Ref.
    static std::vector<game::SquadBonusDemontajnik*> Alive() {
        std::vector<game::SquadBonusDemontajnik*> out;
        for (const auto& guy : Squad().Guys())
            if (guy) out.push_back(guy.Get());
        return out;
    }
    // Squad workers still in the scene, listed or not.
    int InScene() {
        return static_cast<int>(Engine().FindObjectsOfType<game::SquadBonusDemontajnik>(true).size());
    }
    static game::CoinsSystem& Coins() { return *game::CoinsSystem::Instance(); }
    static int PiecesLeft() { return Levels().Current().CurrentLevelPiecesCount; }
};

TEST_F(SquadBonusTest, TheWholeSquadIsSpawnedAtOnceAtItsSpawnPoint) {
    BootToLevel();
    std::vector<bool> changes;
    // Watches from before the activation, because the bonus turns on and off again within that one
    // call.
    engine::Subscription watch = Squad().BonusActiveChanged.Subscribe([&](bool a) { changes.push_back(a); });
    Squad().ActivateBonus();
    // Read without a step in between: the squad must be there when ActivateBonus returns, and
    // still stand on its spawn point.
    const auto guys = Alive();
    ASSERT_EQ(guys.size(), 12u);
    for (auto* guy : guys) EXPECT_EQ(guy->GetTransform().Position(), glm::vec3(-5, 0, 2));
    EXPECT_EQ(changes, (std::vector<bool>{true, false})) << "running only until the last one is spawned";
    for (size_t i = 1; i < guys.size(); ++i)
        EXPECT_NE(guys[i]->GetGameObject().Name(), guys[i - 1]->GetGameObject().Name())
            << "two in a row never share a look";
    // The exit is the one the fixture passed in as SquadExit.
    EXPECT_EQ(guys.front()->Exit(), glm::vec3(-5, 0, -1));
}

TEST_F(SquadBonusTest, TakenBetweenLevelsSpawnsWhenTheNextLevelHasPieces) {
    BootToLevel();
    Controller().WinLevel(); // the next level is not started yet
    Squad().ActivateBonus();
    // Two seconds with no level in progress: the bonus is kept waiting, neither spent nor dropped.
    Step(8);
    EXPECT_TRUE(Squad().Guys().empty());
    EXPECT_TRUE(Squad().BonusActive());

    Controller().PlayLevel();
    ASSERT_TRUE(Backend().RunUntil([] { return Controller().LevelInProgress(); }, 10));
    const int started = Frame();
    ASSERT_TRUE(Backend().RunUntil([] { return !Squad().Guys().empty(); }, 1));
    // The squad may come on the frame the level starts or on the next, but no later.
    EXPECT_LE(Frame() - started, 1);
    EXPECT_EQ(Squad().Guys().size(), 12u);
    EXPECT_FALSE(Squad().BonusActive());
}

TEST_F(SquadBonusTest, DeliveriesPayLikeTheCrewAndTheWorkerThenLeaves) {
    BootToLevel();
    Squad().ActivateBonus();
    Step(); // at work: on their way to the gate
    game::SquadBonusDemontajnik& guy = *Alive().front();
    // From here to the particle check no frame runs, so the totals change only through the two
    // deliveries reported by hand.
    const uint64_t coins = Coins().Coins();
    const int left = PiecesLeft();

    Squad().OnPiecesDelivered(&guy, 1);
    EXPECT_EQ(Coins().Coins(), coins + 4);
    EXPECT_EQ(PiecesLeft(), left - 1);

    Profit().ActivateBonus();
    game::SquadBonusDemontajnik& other = *Alive().back();
    Squad().OnPiecesDelivered(&other, 1);
    EXPECT_EQ(Coins().Coins(), coins + 4 + 8) << "doubled under double profit";
    EXPECT_EQ(PiecesLeft(), left - 2) << "counted once, not twice";
    EXPECT_EQ(other.MoneyGatheringFX()->ParticleCount(), 2);

    // Both had empty hands: they set off after 0.35 s, reach the exit and are gone.
    ASSERT_TRUE(Backend().RunUntil([&] { return Squad().Guys().size() == 10; }, 20));
    // The list has already shrunk to ten; one more frame lets the objects of those who left go
    // from the scene too.
    Step();
    EXPECT_EQ(InScene(), 10);
}

// Told to leave by the report of its own last piece, a worker stands still
// through its pause: the trip that raised the report takes no further step.
TEST_F(SquadBonusTest, AWorkerToldToLeaveByItsOwnDeliveryStandsStillThroughItsPause) {
    BootToLevel();
    Squad().ActivateBonus();
    game::SquadBonusDemontajnik* first = nullptr;
    glm::vec3 at(0.0f);
    std::vector<engine::Subscription> watch;
    // Each handler captures its own worker by value, as the loop variable changes with every turn.
    for (game::SquadBonusDemontajnik* guy : Alive())
        watch.push_back(guy->PiecesDelivered.Subscribe([&, guy](game::Demontajnik*, int) {
            // Only the first worker whose hands are empty counts: one that still holds pieces is
            // not told to leave by this report.
            if (first || !guy->FreeHands()) return;
            first = guy; // the squad's own handler, subscribed first, has sent it off
            at = guy->GetTransform().Position();
        }));
    ASSERT_TRUE(Backend().RunUntil([&] { return first != nullptr; }, 60));
    // The Ref turns empty if the worker is destroyed, which the check further down relies on.
    engine::Ref<game::SquadBonusDemontajnik> guy(first);
    // RunUntil returns after the frame that raised the report, so a step taken later in that same
    // frame would show as a changed position.
    EXPECT_EQ(guy->GetTransform().Position(), at) << "not a step on in the frame of the report";
    Step(); // 0.25 s of the 0.35 s pause
    EXPECT_EQ(guy->GetTransform().Position(), at);
    // 0.75 s after the report, well past the 0.35 s pause, so the worker must have moved.
    Step(2);
    ASSERT_TRUE(guy);
    EXPECT_NE(guy->GetTransform().Position(), at) << "on its way out once the pause is over";
}

TEST_F(SquadBonusTest, WorkersPlaceTheirPiecesAndLeaveOneByOne) {
    BootToLevel();
    Squad().ActivateBonus();
    const int left = PiecesLeft();
    std::vector<int> leftAt; // squad size whenever it shrank
    size_t last = Squad().Guys().size();
    ASSERT_TRUE(Backend().RunUntil(
        [&] {
            // Notes each new size and updates the last one in the same expression. Workers who
            // leave within one frame share one entry.
            if (Squad().Guys().size() != last) leftAt.push_back(static_cast<int>(last = Squad().Guys().size()));
            return Squad().Guys().empty();
        },
        120));
    EXPECT_GT(leftAt.size(), 1u) << "each leaves when done, not all together";
    // An upper bound and not an exact count, because the regular crew goes on placing pieces at
    // the same time.
    EXPECT_LE(PiecesLeft(), left - 12) << "every squad worker placed at least one piece";
}

TEST_F(SquadBonusTest, AWinRemovesTheSquadWhileTheTimedBonusesRunOn) {
    BootToLevel();
    Speed().ActivateBonus();
    Profit().ActivateBonus();
    const int started = Frame();
    Squad().ActivateBonus();
    // The win has to catch the squad loaded, so this waits until at least one worker holds a
    // piece.
    ASSERT_TRUE(Backend().RunUntil(
        [] {
            for (auto* guy : Alive())
                if (guy->PiecesInHands() > 0) return true;
            return false;
        },
        10));
    ASSERT_EQ(InScene(), 12);

    // Won with the squad mid-trip, pieces in hand.
    Controller().WinLevel();
    // Read after the win, so anything the win itself pays is left out of the comparison below.
    const uint64_t coins = Coins().Coins();
    EXPECT_TRUE(Squad().Guys().empty());
    Step();
    EXPECT_EQ(InScene(), 0);
    EXPECT_TRUE(Speed().BonusActive());
    EXPECT_TRUE(Profit().BonusActive());
    // Ten seconds are long enough for a forgotten delivery to reach the gate and pay.
    Step(10 * FramesPerSecond);
    EXPECT_EQ(Coins().Coins(), coins) << "no pay for what the squad carried";

    while (Speed().BonusActive() && Frame() - started < 300) Step();
    // Both timed bonuses were activated on the frame stored in started, so they must also end
    // together, 240 frames later. The loop above stops at 300.
    EXPECT_EQ(Frame() - started, 60 * FramesPerSecond) << "the win does not touch the timed bonuses";
    EXPECT_FALSE(Profit().BonusActive());
}

} // namespace
