/*
 * Runs offline income inside a headless engine and finds that it pays nothing: the check awaited
 * at start-up finishes at once without touching the balance, and no world has an income. The
 * fixture puts worlds, coins and income on one object, and the tests reach the services through
 * Instance(). The record tests then follow LeaveTime from the platform clock into a SaveData,
 * through JSON and back.
 */
#include "game/economy/AFKIncome.h"

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/platform/WallClock.h"
#include "game/core/WorldsController.h"
#include "game/economy/CoinsSystem.h"
#include "support/Probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game::AFKIncome;
using game::CoinsSystem;
using game::WorldsController;

// The first scene's services that offline income sits among.
class AFKIncomeTest : public ::testing::Test {
protected:
    AFKIncomeTest() {
        engine::GameObject& services = m_Backend.GetEngine().CreateObject("Services");
        WorldsController::WorldData meadow;
        meadow.Name = "Meadow";
        WorldsController::WorldData desert;
        desert.Name = "Desert";
        services.AddComponent<WorldsController>().SetWorlds({meadow, desert});
        services.AddComponent<CoinsSystem>();
        services.AddComponent<AFKIncome>();
        m_Host = &m_Backend.GetEngine().CreateObject("Host").AddComponent<testing_support::Host>();
    }

    engine::HeadlessBackend& Backend() { return m_Backend; }
    testing_support::Host& Host() { return *m_Host.Get(); }

private:
    // Declared before m_Host so that the Ref is destroyed first, while the engine that owns the
    // component still exists.
    engine::HeadlessBackend m_Backend;
    engine::Ref<testing_support::Host> m_Host;
};

// What the start-up sequence does: await the check, then carry on.
engine::Routine AwaitCheck(AFKIncome& income, int& stage, uint64_t& frameAfter) {
    stage = 1;
    co_await income.CheckAFKIncome();
    stage = 2;
    frameAfter = engine::Time::Current().FrameCount();
}

TEST_F(AFKIncomeTest, CheckEndsInTheFrameItStartsAndPaysNothing) {
    Backend().RunFrames(2);
    CoinsSystem& coins = *CoinsSystem::Instance();
    // Set before subscribing, so this change is not recorded and any entry in changes would come
    // from the check.
    coins.SetCoins(321);
    std::vector<uint64_t> changes;
    const engine::Subscription subscription =
        coins.CoinsCountChanged.Subscribe([&](uint64_t balance) { changes.push_back(balance); });

    int stage = 0;
    uint64_t frameAfter = 0;
    const uint64_t frameBefore = engine::Time::Current().FrameCount();
    // The routine runs inside this call up to its first real wait. If the check waited even one
    // frame, stage would still be 1 here.
    const engine::RoutineHandle handle = Host().StartRoutine(AwaitCheck(*AFKIncome::Instance(), stage, frameAfter));

    // No frame has been stepped: the awaiting routine is already past it.
    EXPECT_EQ(stage, 2);
    EXPECT_EQ(frameAfter, frameBefore);
    EXPECT_FALSE(handle.IsRunning());

    // Gives a payment that was merely postponed three frames in which to show up.
    Backend().RunFrames(3);
    EXPECT_EQ(coins.Coins(), 321u);
    EXPECT_TRUE(changes.empty());
}

TEST_F(AFKIncomeTest, NoWorldEarnsWhileAway) {
    const AFKIncome& income = *AFKIncome::Instance();
    for (const std::string name : {"Meadow", "Desert", "Nowhere", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(income.GetIncome(name), 0u);
    }
}

TEST_F(AFKIncomeTest, RecordIsStampedWithThePlatformClockWhenMade) {
    engine::WallClock& clock = Backend().GetPlatform().Clock();
    const int64_t morning = engine::WallClock::TicksFromCivil(2025, 3, 14, 8, 30, 0);
    clock.SetFixedTicks(morning);
    AFKIncome& income = *AFKIncome::Instance();
    EXPECT_EQ(income.Serialize().LeaveTime, morning);

    // The clock advances in seconds while LeaveTime counts ticks, so eight hours are 28800 here
    // and 28800 * TicksPerSecond in the expectation below.
    clock.AdvanceFixed(8 * 3600);
    const AFKIncome::SaveData evening = income.Serialize();
    EXPECT_EQ(evening.LeaveTime, morning + 8 * 3600 * engine::WallClock::TicksPerSecond);

    // Making a record does not change what the loaded save said.
    EXPECT_EQ(income.LeaveTime(), 0);
    income.Deserialize(evening);
    EXPECT_EQ(income.LeaveTime(), evening.LeaveTime);
}

TEST(AFKIncomeSaveDataTest, JsonRoundTripAndBadKinds) {
    using Json = game::SaveJson::Json;
    AFKIncome::SaveData record;
    record.LeaveTime = engine::WallClock::TicksFromCivil(9999, 12, 31, 23, 59, 59);
    const std::string text = record.ToJson().dump();
    EXPECT_EQ(text, "{\"LeaveTime\":" + std::to_string(record.LeaveTime) + "}");
    EXPECT_EQ(AFKIncome::SaveData::FromJson(Json::parse(text), "AFKIncome").LeaveTime, record.LeaveTime);

    EXPECT_EQ(AFKIncome::SaveData::FromJson(Json::object(), "AFKIncome").LeaveTime, 0);
    // A string, a fraction, 2^63 (one more than an int64_t holds) and valid JSON that is not an
    // object: each must throw rather than be converted or cut.
    for (const char* bad :
         {R"({"LeaveTime":"yesterday"})", R"({"LeaveTime":1.5})", R"({"LeaveTime":9223372036854775808})", "3"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(AFKIncome::SaveData::FromJson(Json::parse(bad), "AFKIncome"), game::SaveFormatError);
    }
}

} // namespace
