#include "ServicesFixture.h"

#include "engine/platform/WallClock.h"

#include <limits>

using namespace services;

namespace {

constexpr int64_t Second = engine::WallClock::TicksPerSecond;
constexpr int64_t Day = 86'400 * Second;
constexpr int64_t Year = 365 * Day;

// The device's clock moved between two runs, after the player put the
// question off: the postponed date is compared with the moved clock, so the
// move shifts the next offer by as much as the clock moved, and nothing
// else changes.
struct ClockMove {
    const char* Name;
    int64_t By;             // how far the clock moved, after the postponement at t0
    bool DueAtOnce;         // whether the first check after the move offers the screen
};

class RateUsClockTest : public ServicesTest, public ::testing::WithParamInterface<ClockMove> {
protected:
    int64_t t0 = engine::WallClock::TicksFromCivil(2026, 6, 1, 20, 0);

    engine::WallClock& Clock() { return Backend().GetPlatform().Clock(); }

    void SetUp() override {
        ServicesTest::SetUp();
        Clock().SetFixedTicks(t0);
        Boot();
        Backend().Step();
    }

    // Quits (which saves) and starts again with the clock at `ticks`.
    void RelaunchAt(int64_t ticks) {
        Engine().SendApplicationQuit();
        m_Backend.reset();
        sdks = Fakes{};
        m_Backend = Make();
        Clock().SetFixedTicks(ticks);
        Register();
        UseServices();
        Boot();
        Backend().Step();
    }
};

TEST_P(RateUsClockTest, AMovedClockShiftsTheNextOfferByTheMove) {
    const ClockMove& move = GetParam();
    RateUs().Close(false);
    ASSERT_EQ(RateUs().Status(), t0 + 3 * Day);

    RelaunchAt(t0 + move.By);
    EXPECT_EQ(RateUs().Status(), t0 + 3 * Day) << "the postponement survives the restart";
    EXPECT_EQ(RateUs().CanShow(), move.DueAtOnce);
    if (!move.DueAtOnce) {
        // Due the first second after the postponed date, on the moved clock.
        Clock().SetFixedTicks(t0 + 3 * Day);
        EXPECT_FALSE(RateUs().CanShow());
        Clock().AdvanceFixed(1);
        EXPECT_TRUE(RateUs().CanShow());
    }

    // Put off again: three days from the clock as it reads now, whatever it
    // read before.
    const int64_t now = Clock().NowTicks();
    RateUs().Close(false);
    EXPECT_EQ(RateUs().Status(), now + 3 * Day);
    EXPECT_FALSE(RateUs().CanShow());
    Clock().SetFixedTicks(now + 3 * Day + Second);
    EXPECT_TRUE(RateUs().CanShow());
}

INSTANTIATE_TEST_SUITE_P(Moves, RateUsClockTest,
                         ::testing::Values(ClockMove{"BackADay", -Day, false}, ClockMove{"BackAnHour", -3600 * Second, false},
                                           ClockMove{"ForwardAYear", Year, true}, ClockMove{"ForwardADay", Day, false}),
                         [](const auto& p) { return std::string(p.param.Name); });

TEST_F(RateUsClockTest, AClockAtTheEndOfItsRangePostponesForGoodInsteadOfWrappingRound) {
    constexpr int64_t Last = std::numeric_limits<int64_t>::max();
    Clock().SetFixedTicks(Last - Day);
    RateUs().Close(false);
    EXPECT_EQ(RateUs().Status(), Last) << "not a date in the distant past";
    EXPECT_FALSE(RateUs().CanShow());
    Clock().SetFixedTicks(Last);
    EXPECT_FALSE(RateUs().CanShow());
}

} // namespace
