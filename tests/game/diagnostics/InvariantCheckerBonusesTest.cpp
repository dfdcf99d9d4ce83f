#include "game/bonuses/BonusesFixture.h"
#include "game/diagnostics/InvariantChecker.h"

#include <memory>

namespace {

using Rule = game::InvariantChecker::Rule;

// The checker over the scene with the bonuses: the squad's workers are
// owned, doubled pay is a declared credit.
class InvariantCheckerBonusesTest : public bonuses_tests::BonusesTest {
protected:
    std::unique_ptr<game::InvariantChecker> checker;

    void TearDown() override {
        checker.reset();
        BonusesTest::TearDown();
    }
    std::string Broken() const {
        const auto& breach = checker->FirstBreach();
        return breach ? std::string(game::InvariantChecker::RuleName(breach->Broken)) + ": " + breach->Detail
                      : "(no breach)";
    }
};

TEST_F(InvariantCheckerBonusesTest, SilentWhileTheSquadWorksUnderDoubleProfitToTheWin) {
    meadowPieces = 16; // the squad of 12 takes most, the crew the rest
    BootToLevel();
    checker = std::make_unique<game::InvariantChecker>(Engine());
    TakeBySideButton(Profit());
    Squad().ActivateBonus();
    ASSERT_FALSE(Squad().Guys().empty());
    bool passed = false;
    engine::Subscription s = Controller().LevelPassed.Subscribe([&] { passed = true; });
    bool squadCarried = false;
    ASSERT_TRUE(Backend().RunUntil(
        [&] {
            for (const auto& guy : Squad().Guys())
                if (guy && guy->PiecesInHands() > 0) squadCarried = true;
            return passed || checker->FirstBreach();
        },
        600));
    EXPECT_TRUE(squadCarried);
    EXPECT_FALSE(checker->FirstBreach()) << Broken();
}

TEST_F(InvariantCheckerBonusesTest, ASquadWorkerDroppedFromTheSquadsListBelongsToNobody) {
    BootToLevel();
    checker = std::make_unique<game::InvariantChecker>(Engine());
    Squad().ActivateBonus();
    Step();
    ASSERT_FALSE(checker->FirstBreach()) << Broken();
    // A second worker of the squad's own type that the squad never listed.
    Engine().Instantiate(game::BonusesBuilder::SquadPrefabs(workers->Factory).front());
    Step();
    ASSERT_TRUE(checker->FirstBreach());
    EXPECT_EQ(checker->FirstBreach()->Broken, Rule::Crew) << Broken();
    EXPECT_NE(checker->FirstBreach()->Detail.find("belongs to nobody"), std::string::npos) << Broken();
}

// Found by the monkey: a squad worker that set a piece down right at the
// gate was sent to the exit from inside its own delivery; the stopped trip
// ran on to its end and started a new one, whose pieces the walk to the exit
// then dropped from its hands (and whose next step read an empty hand).
TEST_F(InvariantCheckerBonusesTest, ASquadWorkerOnItsWayOutTakesNoMorePieces) {
    meadowPieces = 30;
    BootToLevel();
    checker = std::make_unique<game::InvariantChecker>(Engine());
    // Every spot beside the gate: a worker that sets its piece is at the gate at once.
    for (const auto& piece : Levels().CurrentLevelInstance()->Pieces()) piece->TargetPosition = {-3.5f, 0, 0.5f};
    Squad().ActivateBonus();
    ASSERT_FALSE(Squad().Guys().empty());
    Backend().RunUntil([&] { return Squad().Guys().empty() || checker->FirstBreach(); }, 120);
    EXPECT_FALSE(checker->FirstBreach()) << Broken();
    EXPECT_TRUE(Squad().Guys().empty()) << "every squad worker made its one trip and left";
}

} // namespace
