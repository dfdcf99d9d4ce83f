/*
 * Checks the coin balance from the starting gift to the save record. Most cases listen to
 * CoinsCountChanged as well as reading Coins(), because the event must come once per real change
 * and after the new balance is stored. The start tests hold back the engine's lifecycle so that
 * they can subscribe, or apply a save, before the gift is decided. The rest start from a service
 * that already has its 50 coins and test the edges of uint64_t, where sums and differences would
 * wrap.
 */
#include "game/economy/CoinsSystem.h"

#include "engine/backend/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using game::CoinsSystem;
using game::SaveFormatError;

constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();

// A first scene with nothing but the coins service, and every balance the
// event reported (and what Coins() read while it was raised).
class CoinsSystemTest : public ::testing::Test {
protected:
    // The gift has been paid by the time AddComponent returns, before Listen subscribes, so Raised
    // starts empty and the balance at 50.
    CoinsSystem& Create() {
        CoinsSystem& coins = m_Backend.GetEngine().CreateObject("Services").AddComponent<CoinsSystem>();
        Listen(coins);
        return coins;
    }

    void Listen(CoinsSystem& coins) {
        m_Changed = coins.CoinsCountChanged.Subscribe([this, &coins](uint64_t balance) {
            Raised.push_back(balance);
            ReadDuringRaise.push_back(coins.Coins());
        });
    }

    std::vector<uint64_t> Raised;
    std::vector<uint64_t> ReadDuringRaise;

private:
    engine::HeadlessBackend m_Backend;
    // Declared last and so destroyed first: the handler is gone before the engine and the vectors
    // it writes to.
    engine::Subscription m_Changed;
};

TEST(CoinsSystemStartTest, FreshStartGetsTheGiftOnce) {
    engine::HeadlessBackend backend;
    engine::Engine& engine = backend.GetEngine();
    std::vector<uint64_t> raised;
    // With the lifecycle held back, the service does not wake inside AddComponent, which leaves
    // time to subscribe and hear the gift itself.
    engine.BeginDeferredLifecycle();
    CoinsSystem& coins = engine.CreateObject("Services").AddComponent<CoinsSystem>();
    const engine::Subscription subscription =
        coins.CoinsCountChanged.Subscribe([&](uint64_t balance) { raised.push_back(balance); });
    engine.EndDeferredLifecycle();

    EXPECT_EQ(coins.Coins(), 50u);
    EXPECT_TRUE(coins.StartCoinsAdded());
    EXPECT_EQ(raised, std::vector<uint64_t>{50});
    EXPECT_TRUE(coins.Serialize().StartCoinsAdded);

    backend.RunFrames(3);
    EXPECT_EQ(coins.Coins(), 50u);
    EXPECT_EQ(raised.size(), 1u);
}

// The save is applied while the first scene is being built, before any
// service wakes; the flag alone decides the gift, not the balance.
TEST(CoinsSystemStartTest, SavedGameDecidesTheGiftByItsFlag) {
    struct Case {
        uint64_t SavedCoins;
        bool SavedFlag;
        uint64_t Expected;
        std::vector<uint64_t> ExpectedRaised;
    };
    // With {10, false} the load raises 10 and waking then adds 50 and raises 60. With {0, true}
    // the balance goes from 0 to 0, so nothing is raised at all.
    const Case cases[] = {
        {1234, true, 1234, {1234}},
        {0, true, 0, {}},          // spent down to nothing: still no gift
        {10, false, 60, {10, 60}}, // a save from before the gift existed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.SavedCoins);
        engine::HeadlessBackend backend;
        engine::Engine& engine = backend.GetEngine();
        std::vector<uint64_t> raised;
        engine::Subscription subscription;

        engine.BeginDeferredLifecycle();
        engine.CreateObject("Services").AddComponent<CoinsSystem>();
        // Instance() must already work here, although the service has not woken yet; otherwise a
        // save could not be applied at this point.
        CoinsSystem* coins = CoinsSystem::Instance();
        ASSERT_NE(coins, nullptr);
        subscription = coins->CoinsCountChanged.Subscribe([&](uint64_t balance) { raised.push_back(balance); });
        CoinsSystem::SaveData record;
        record.Coins = c.SavedCoins;
        record.StartCoinsAdded = c.SavedFlag;
        // Has to come before EndDeferredLifecycle(): the gift is decided on waking, and by then
        // the flag must hold the saved value.
        coins->Deserialize(record);
        engine.EndDeferredLifecycle();

        EXPECT_EQ(coins->Coins(), c.Expected);
        EXPECT_TRUE(coins->StartCoinsAdded());
        EXPECT_EQ(raised, c.ExpectedRaised);
    }
}

TEST_F(CoinsSystemTest, TryToSpend) {
    struct Case {
        uint64_t Balance;
        uint64_t Price;
        bool Spent;
        uint64_t After;
    };
    // The last case guards against comparing after subtracting: (kMax - 1) - kMax wraps round to
    // kMax, which would look like plenty of coins left.
    const Case cases[] = {
        {50, 50, true, 0},   // the whole balance
        {50, 51, false, 50}, // one coin short
        {50, 0, true, 50},   // free: succeeds, nothing changes
        {50, 20, true, 30},  {0, 1, false, 0}, {kMax, kMax, true, 0}, {kMax - 1, kMax, false, kMax - 1},
    };
    CoinsSystem& coins = Create();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Balance << " - " << c.Price);
        coins.SetCoins(c.Balance);
        // SetCoins above may have raised the event itself, so the lists are emptied to leave only
        // what TryToSpend reports.
        Raised.clear();
        ReadDuringRaise.clear();

        EXPECT_EQ(coins.TryToSpend(c.Price), c.Spent);
        EXPECT_EQ(coins.Coins(), c.After);
        // A refused purchase and a free one both leave the balance as it was, so neither may raise
        // the event.
        const std::vector<uint64_t> expected =
            c.After == c.Balance ? std::vector<uint64_t>{} : std::vector<uint64_t>{c.After};
        EXPECT_EQ(Raised, expected);
        EXPECT_EQ(ReadDuringRaise, expected);
    }
}

TEST_F(CoinsSystemTest, SetCoinsRaisesOnlyOnChangeAfterStoring) {
    CoinsSystem& coins = Create();
    coins.SetCoins(50); // the gift's balance already
    EXPECT_TRUE(Raised.empty());

    coins.SetCoins(7);
    // Storing the same 7 again must stay silent, which is why only two events are expected for
    // three calls.
    coins.SetCoins(7);
    coins.SetCoins(kMax);
    EXPECT_EQ(Raised, (std::vector<uint64_t>{7, kMax}));
    EXPECT_EQ(ReadDuringRaise, Raised); // the handler already sees the new balance
}

TEST_F(CoinsSystemTest, CreditSaturatesInsteadOfWrapping) {
    struct Case {
        uint64_t Balance;
        uint64_t Amount;
        uint64_t After;
    };
    // Plain addition would turn kMax - 10 plus 11 into 0, and kMax - 10 plus kMax into kMax - 11.
    // Both must stop at kMax instead.
    const Case cases[] = {
        {50, 25, 75}, {kMax - 10, 10, kMax}, {kMax - 10, 11, kMax}, {kMax - 10, kMax, kMax}, {kMax, 1, kMax},
    };
    CoinsSystem& coins = Create();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Balance << " + " << c.Amount);
        coins.SetCoins(c.Balance);
        coins.Credit(c.Amount);
        EXPECT_EQ(coins.Coins(), c.After);
    }
}

TEST_F(CoinsSystemTest, SerializeCarriesBalanceAndFlag) {
    CoinsSystem& coins = Create();
    // Doubles near 2^60 are 256 apart, so the final 3 would be lost if the balance passed through
    // one.
    coins.SetCoins((uint64_t{1} << 60) + 3);
    const CoinsSystem::SaveData record = coins.Serialize();
    EXPECT_EQ(record.Coins, (uint64_t{1} << 60) + 3);
    EXPECT_TRUE(record.StartCoinsAdded);
}

TEST(CoinsSystemSaveDataTest, JsonRoundTripIsExactAbove53Bits) {
    // 2^53 + 1 is the first whole number a double cannot hold; it would come back as 2^53.
    for (const uint64_t coins : {(uint64_t{1} << 53) + 1, kMax, kMax - 1, uint64_t{0}}) {
        SCOPED_TRACE(coins);
        CoinsSystem::SaveData record;
        record.Coins = coins;
        record.StartCoinsAdded = coins != 0;
        const std::string text = record.ToJson().dump();
        EXPECT_EQ(text, "{\"Coins\":" + std::to_string(coins) +
                            ",\"StartCoinsAdded\":" + (coins != 0 ? "true" : "false") + "}");

        const auto back = CoinsSystem::SaveData::FromJson(game::SaveJson::Json::parse(text), "CoinsSystem");
        EXPECT_EQ(back.Coins, coins);
        EXPECT_EQ(back.StartCoinsAdded, coins != 0);
    }
}

TEST(CoinsSystemSaveDataTest, AbsentKeysKeepDefaultsAndWrongKindsThrow) {
    using Json = game::SaveJson::Json;
    const auto empty = CoinsSystem::SaveData::FromJson(Json::object(), "CoinsSystem");
    EXPECT_EQ(empty.Coins, 0u);
    EXPECT_FALSE(empty.StartCoinsAdded);

    const auto onlyFlag = CoinsSystem::SaveData::FromJson(Json::parse(R"({"StartCoinsAdded":true})"), "CoinsSystem");
    EXPECT_EQ(onlyFlag.Coins, 0u);
    EXPECT_TRUE(onlyFlag.StartCoinsAdded);

    // Wrong kinds are refused, not converted: -1 must not wrap to a huge balance, 1 is not a
    // boolean, and 18446744073709551616 is 2^64, one more than uint64_t holds.
    for (const char* bad : {R"({"Coins":"12"})", R"({"Coins":-1})", R"({"Coins":1.5})", R"({"StartCoinsAdded":1})",
                            R"([1,2])", R"({"Coins":18446744073709551616})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(CoinsSystem::SaveData::FromJson(Json::parse(bad), "CoinsSystem"), SaveFormatError);
    }
}

} // namespace
