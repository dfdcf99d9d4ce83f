/*
 * Drives the three upgrade tracks through purchases, world changes and save records on a headless
 * engine, and checks levels, prices, coins and event order. A purchase takes the price of the step
 * the current world stands on, moves up one step, raises the upgraded event and only then writes
 * the row counter. Steps are stored from 0 and shown as levels from 1, with a separate entry for
 * each world that appears when the world is first asked about. The fixture loads a scene holding
 * the services before it touches their Instance pointers, and journals the upgrade events. The
 * last tests need no engine: they check the JSON form of the save record.
 */
#include "game/economy/UpgradeSystem.h"

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "game/core/SceneLoader.h"
#include "game/core/WorldsController.h"
#include "game/economy/CoinsSystem.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using game::CoinsSystem;
using game::UpgradeData;
using game::UpgradeSpeedStep;
using game::UpgradeStep;
using game::UpgradeSystem;
using game::WorldsController;
using game::WorldUpgradeData;
using State = UpgradeSystem::WorldUpgradeState;

// The price is what it costs to leave this step, the speed is what holds while standing on it:
// SpeedStep(5, 1.5f) walks at 1.5 and asks 5 coins for the next one.
UpgradeSpeedStep SpeedStep(uint64_t price, float speed) {
    UpgradeSpeedStep step;
    step.Price = price;
    step.Speed = speed;
    return step;
}

// The last price belongs to the top step, which cannot be left, so the tables pass 0 there.
std::vector<UpgradeStep> Steps(std::initializer_list<uint64_t> prices) {
    std::vector<UpgradeStep> steps;
    for (uint64_t price : prices) steps.push_back(UpgradeStep{price});
    return steps;
}

// Small tables with no value shared between the worlds, so a read from the
// wrong world shows. Meadow's speed prices go 5, 50, 30 for the dearest-step
// rule.
UpgradeData Tables() {
    WorldUpgradeData meadow;
    meadow.WorldName = "Meadow";
    // Five steps can be bought here, exactly as many as the row test buys. With one fewer, its
    // last purchase would be refused.
    meadow.SpeedLevels = {SpeedStep(5, 1.5f),  SpeedStep(50, 2.0f), SpeedStep(30, 2.5f),
                          SpeedStep(40, 3.0f), SpeedStep(60, 3.5f), SpeedStep(0, 4.0f)};
    meadow.WorkersLevels = Steps({10, 20, 0});
    meadow.StrengthLevels = Steps({7, 0});

    WorldUpgradeData desert;
    desert.WorldName = "Desert";
    // A single purchase reaches the top, so the world change test can see the speed maximum after
    // one step.
    desert.SpeedLevels = {SpeedStep(100, 1.0f), SpeedStep(0, 1.25f)};
    desert.WorkersLevels = Steps({200, 300, 400, 0});
    desert.StrengthLevels = Steps({500, 600, 0});
    return UpgradeData({meadow, desert});
}

// Everything the player sees of the current world's upgrades.
struct Snapshot {
    // Levels count from 1, so a stored step of 0 reads as 1. A price is that of the next purchase
    // and is 0 at the top.
    int SpeedLevel;
    float Speed;
    uint64_t SpeedPrice;
    bool SpeedMax;
    int Workers;
    uint64_t WorkersPrice;
    bool WorkersMax;
    int Strength;
    uint64_t StrengthPrice;
    bool StrengthMax;
    uint64_t MostExpensive;
    // Compares member by member, floats included. That works because the speeds in the tables,
    // such as 1.25 and 3.5, are exact in binary; a value like 0.1 could fail after arithmetic.
    bool operator==(const Snapshot&) const = default;
};

// GoogleTest finds this through the type's namespace and prints it when snapshots differ. A fresh
// Meadow reads {speed L1 1.5/s $5, workers 1 $10, strength 1 $7, dearest 10}.
std::ostream& operator<<(std::ostream& out, const Snapshot& s) {
    return out << "{speed L" << s.SpeedLevel << " " << s.Speed << "/s $" << s.SpeedPrice << (s.SpeedMax ? " max" : "")
               << ", workers " << s.Workers << " $" << s.WorkersPrice << (s.WorkersMax ? " max" : "") << ", strength "
               << s.Strength << " $" << s.StrengthPrice << (s.StrengthMax ? " max" : "") << ", dearest "
               << s.MostExpensive << "}";
}

// A first scene as the game builds it: the world catalogue, the scene
// loader that changes worlds, the coins and the upgrades; and a journal of
// every upgrade event.
class UpgradeSystemTest : public ::testing::Test {
protected:
    // Frames last half a second, a value a double holds exactly, so the tests can land precisely
    // on the one-second limit.
    UpgradeSystemTest() : m_Backend(0.5) {
        engine::SceneManager& scenes = m_Backend.GetEngine().Scenes();
        scenes.Register("Main", [](engine::Engine& engine) {
            WorldsController::WorldData meadow;
            meadow.Name = "Meadow";
            WorldsController::WorldData desert;
            desert.Name = "Desert";
            engine.CreateObject("WorldsController").AddComponent<WorldsController>().SetWorlds({meadow, desert});
            engine.CreateObject("SceneLoader").AddComponent<game::SceneLoader>();
            engine.CreateObject("CoinsSystem").AddComponent<CoinsSystem>();
            engine.CreateObject("UpgradeSystem").AddComponent<UpgradeSystem>().SetData(Tables());
        });
        // Each world needs a scene registered under its own catalogue name, as SwitchTo goes by
        // that name.
        scenes.Register("Meadow", [](engine::Engine& engine) { engine.CreateObject("meadow ground"); });
        scenes.Register("Desert", [](engine::Engine& engine) { engine.CreateObject("desert ground"); });
        // Runs the Main builder above. Until then the services do not exist, so Instance must not
        // be dereferenced earlier.
        scenes.LoadFirst("Main");

        UpgradeSystem& upgrades = Upgrades();
        Listen(upgrades.SpeedUpgraded, "speed");
        Listen(upgrades.WorkersUpgraded, "workers");
        Listen(upgrades.StrengthUpgraded, "strength");
        ListenRow(upgrades.SpeedUpgradeInRowChanged, "speed-row");
        ListenRow(upgrades.WorkersUpgradeInRowChanged, "workers-row");
        ListenRow(upgrades.StrengthUpgradeInRowChanged, "strength-row");
    }

    static UpgradeSystem& Upgrades() { return *UpgradeSystem::Instance(); }
    static CoinsSystem& Coins() { return *CoinsSystem::Instance(); }
    engine::HeadlessBackend& Backend() { return m_Backend; }

    // The game's own way: behind the splash, on later frames.
    void SwitchTo(const std::string& world) {
        // The asserts in this helper leave only the helper, not the calling test, so after a
        // failed switch the test runs on in the old world and reports further failures.
        WorldsController& worlds = *WorldsController::Instance();
        bool changed = false;
        // Subscribed before the change is asked for, so the event cannot be missed. The handler
        // writes to a local, and the subscription, declared after it, is destroyed before it.
        const engine::Subscription subscription = worlds.WorldChanged.Subscribe([&] { changed = true; });
        ASSERT_TRUE(worlds.ChangeWorld(world));
        ASSERT_TRUE(m_Backend.RunUntil([&] { return changed; }, 5.0));
        ASSERT_EQ(worlds.CurrentData().Name, world);
    }

    // Reading is not free of effects: the first question about a world creates its entry. Checks
    // on the number of entries therefore have to come before a Look when they expect none.
    static Snapshot Look() {
        UpgradeSystem& u = Upgrades();
        EXPECT_EQ(u.Workers(), u.WorkersLevel());
        EXPECT_EQ(u.Strength(), u.StrengthLevel());
        return Snapshot{u.SpeedLevel(),
                        u.Speed(),
                        u.SpeedPrice(),
                        u.SpeedMax(),
                        u.Workers(),
                        u.WorkersPrice(),
                        u.WorkersMax(),
                        u.Strength(),
                        u.StrengthPrice(),
                        u.StrengthMax(),
                        u.MostExpensiveUpgradeLastBought()};
    }

    // Events in the order they were raised, the counters with their value, as in "speed-row:2".
    // Tests that buy during their setup clear it before the part they check.
    std::vector<std::string> Journal;

private:
    void Listen(engine::Event<>& event, std::string name) {
        // The name is copied into the handler because the parameter is gone by the time an event
        // is raised.
        m_Subscriptions.push_back(event.Subscribe([this, name] { Journal.push_back(name); }));
    }
    void ListenRow(engine::Event<int32_t>& event, std::string name) {
        m_Subscriptions.push_back(
            event.Subscribe([this, name](int32_t count) { Journal.push_back(name + ":" + std::to_string(count)); }));
    }

    // Declared before the subscriptions: members are destroyed in reverse order, so the
    // subscriptions go while the backend and its events still exist.
    engine::HeadlessBackend m_Backend;
    std::vector<engine::Subscription> m_Subscriptions;
};

TEST_F(UpgradeSystemTest, FreshWorldStartsAtLevelOne) {
    // The final 10 is what is reported while nothing has been bought. It only happens to equal
    // Meadow's first workers price; a fresh Desert reports 10 as well, though its cheapest step
    // costs 100.
    EXPECT_EQ(Look(), (Snapshot{1, 1.5f, 5, false, 1, 10, false, 1, 7, false, 10}));
}

TEST_F(UpgradeSystemTest, TopStepIsNeverBoughtNotEvenFree) {
    Coins().SetCoins(1000);
    ASSERT_TRUE(Upgrades().TryUpgradeStrength());
    ASSERT_TRUE(Upgrades().StrengthMax());
    Journal.clear();

    // The top step has price 0, so a check of the balance alone would let it through. Refusal must
    // also hold for the free form, cost nothing beyond the earlier 7 and raise no event.
    EXPECT_FALSE(Upgrades().TryUpgradeStrength());
    EXPECT_FALSE(Upgrades().TryUpgradeStrength(true));
    EXPECT_EQ(Coins().Coins(), 993u);
    EXPECT_EQ(Upgrades().StrengthLevel(), 2);
    EXPECT_EQ(Upgrades().Current().Strength, 1);
    EXPECT_TRUE(Journal.empty());
}

TEST_F(UpgradeSystemTest, PriceAgainstBalance) {
    struct Case {
        uint64_t Balance;
        bool Bought;
        uint64_t After;
    };
    // Meadow's first speed step costs 5.
    for (const Case& c : {Case{4, false, 4}, Case{5, true, 0}, Case{6, true, 1}}) {
        SCOPED_TRACE(c.Balance);
        // Three frames are 1.5 s. Without them the purchase at balance 6 would follow the one at
        // balance 5 at once and journal "speed-row:2".
        Backend().RunFrames(3); // out of any row of purchases
        // Puts Meadow back on its first step; otherwise the case with 6 coins would face the price
        // of 50 left by the case before.
        Upgrades().Deserialize({});
        Journal.clear();
        Coins().SetCoins(c.Balance);

        EXPECT_EQ(Upgrades().TryUpgradeSpeed(), c.Bought);
        EXPECT_EQ(Coins().Coins(), c.After);
        EXPECT_EQ(Upgrades().SpeedLevel(), c.Bought ? 2 : 1);
        // The 10 stands in only while nothing was bought; it is no lower bound, so a first
        // purchase of 5 brings the reported value down to 5.
        EXPECT_EQ(Upgrades().MostExpensiveUpgradeLastBought(), c.Bought ? 5u : 10u);
        EXPECT_EQ(Journal, c.Bought ? (std::vector<std::string>{"speed", "speed-row:1"}) : std::vector<std::string>{});
    }
}

TEST_F(UpgradeSystemTest, FreeStepLeavesTheBalanceAlone) {
    std::vector<uint64_t> balances;
    const engine::Subscription subscription =
        Coins().CoinsCountChanged.Subscribe([&](uint64_t balance) { balances.push_back(balance); });
    Coins().SetCoins(3); // short of the price of 5

    EXPECT_TRUE(Upgrades().TryUpgradeSpeed(true));
    EXPECT_EQ(Coins().Coins(), 3u);
    // The single entry comes from SetCoins. A free step must not touch the coins at all, not even
    // by paying 0 and raising the event with an unchanged balance.
    EXPECT_EQ(balances, std::vector<uint64_t>{3});
    EXPECT_EQ(Upgrades().SpeedLevel(), 2);
    EXPECT_FLOAT_EQ(Upgrades().Speed(), 2.0f);
    EXPECT_EQ(Upgrades().MostExpensiveUpgradeLastBought(), 5u); // a free step counts too
}

TEST_F(UpgradeSystemTest, DearestStepBoughtIsKept) {
    Coins().SetCoins(1000);
    EXPECT_EQ(Upgrades().MostExpensiveUpgradeLastBought(), 10u);
    // The stored value stays 0 until a purchase; the 10 on the line above is put in on reading and
    // never reaches the record.
    EXPECT_EQ(Upgrades().Current().MostExpensiveUpgradeLastBought, 0u);

    // The third purchase, at 30, is dearer than the first but not than the second, so the value
    // stays at 50: it is a maximum, not the latest price.
    const uint64_t expected[] = {5, 50, 50}; // steps priced 5, 50, 30
    for (uint64_t dearest : expected) {
        ASSERT_TRUE(Upgrades().TryUpgradeSpeed());
        EXPECT_EQ(Upgrades().MostExpensiveUpgradeLastBought(), dearest);
    }
    EXPECT_EQ(Coins().Coins(), 1000u - 5 - 50 - 30);
    EXPECT_EQ(Upgrades().Serialize().WorldUpgrades.at(0).MostExpensiveUpgradeLastBought, 50u);
}

// Half-second frames: game time is exact, so the 1 s rule is checked on the
// boundary itself.
TEST_F(UpgradeSystemTest, PurchasesWithinASecondCountAsARow) {
    Coins().SetCoins(1000);
    Backend().RunFrames(3); // t = 1.5, more than a second after anything

    std::vector<int32_t> rows;
    // Time is measured from the purchase before, not from the start of the row: the third comes a
    // full second after the first and still counts 3, being 0.5 s after the second. A gap of
    // exactly 1 s starts again at 1.
    for (int frames : {0, 1, 1, 2, 1}) { // t = 1.5, 2.0, 2.5, 3.5 (a full second later), 4.0
        Backend().RunFrames(frames);
        ASSERT_TRUE(Upgrades().TryUpgradeSpeed());
        rows.push_back(Upgrades().SpeedUpgradeInRow());
    }
    EXPECT_EQ(rows, (std::vector<int32_t>{1, 2, 3, 1, 2}));
    EXPECT_EQ(Journal, (std::vector<std::string>{"speed", "speed-row:1", "speed", "speed-row:2", "speed", "speed-row:3",
                                                 "speed", "speed-row:1", "speed", "speed-row:2"}));
}

TEST_F(UpgradeSystemTest, EachTrackCountsItsOwnRow) {
    Coins().SetCoins(1000);
    Backend().RunFrames(3);
    ASSERT_TRUE(Upgrades().TryUpgradeSpeed());
    ASSERT_TRUE(Upgrades().TryUpgradeWorkers());
    // Half a second on, speed and workers are both still inside their rows, while strength, bought
    // for the first time, begins at 1 despite the purchases around it.
    Backend().Step();
    ASSERT_TRUE(Upgrades().TryUpgradeSpeed());
    ASSERT_TRUE(Upgrades().TryUpgradeWorkers());
    ASSERT_TRUE(Upgrades().TryUpgradeStrength());

    EXPECT_EQ(Journal,
              (std::vector<std::string>{"speed", "speed-row:1", "workers", "workers-row:1", "speed", "speed-row:2",
                                        "workers", "workers-row:2", "strength", "strength-row:1"}));
    EXPECT_EQ(Upgrades().SpeedUpgradeInRow(), 2);
    EXPECT_EQ(Upgrades().WorkersUpgradeInRow(), 2);
    EXPECT_EQ(Upgrades().StrengthUpgradeInRow(), 1);
}

// Fixes an order that subscribers can rely on: in the upgraded event the level is new and the
// counter old. A handler that needs the new count has to listen to the row event.
TEST_F(UpgradeSystemTest, UpgradeSubscribersRunBeforeTheRowIsWritten) {
    Coins().SetCoins(1000);
    std::vector<std::string> seen;
    const engine::Subscription subscription = Upgrades().SpeedUpgraded.Subscribe([&] {
        seen.push_back("level " + std::to_string(Upgrades().SpeedLevel()) + " row " +
                       std::to_string(Upgrades().SpeedUpgradeInRow()));
    });
    ASSERT_TRUE(Upgrades().TryUpgradeSpeed());
    ASSERT_TRUE(Upgrades().TryUpgradeSpeed());
    // The step is already taken; the row still shows the purchase before.
    EXPECT_EQ(seen, (std::vector<std::string>{"level 2 row 0", "level 3 row 1"}));
}

// The setter does not compare with the old value: writing 4 twice raises twice, and so does
// writing 0 over the initial 0. The other tracks' counters stay as they were.
TEST_F(UpgradeSystemTest, WritingACounterAlwaysRaises) {
    Upgrades().SetWorkersUpgradeInRow(0);
    Upgrades().SetWorkersUpgradeInRow(4);
    Upgrades().SetWorkersUpgradeInRow(4);
    Upgrades().SetStrengthUpgradeInRow(2);
    EXPECT_EQ(Journal, (std::vector<std::string>{"workers-row:0", "workers-row:4", "workers-row:4", "strength-row:2"}));
    EXPECT_EQ(Upgrades().WorkersUpgradeInRow(), 4);
    EXPECT_EQ(Upgrades().SpeedUpgradeInRow(), 0);
}

TEST_F(UpgradeSystemTest, FirstQuestionAboutAWorldGivesItAnEntry) {
    EXPECT_TRUE(Upgrades().WorldsUpgrade().empty());
    EXPECT_EQ(Upgrades().SpeedLevel(), 1);
    ASSERT_EQ(Upgrades().WorldsUpgrade().size(), 1u);
    EXPECT_EQ(Upgrades().WorldsUpgrade()[0].WorldName, "Meadow");

    SwitchTo("Desert");
    EXPECT_EQ(Upgrades().WorldsUpgrade().size(), 1u); // nobody asked yet
    // This question creates Desert's entry, so the record below holds two worlds in the order they
    // were first asked about, with Desert's steps all at 0.
    EXPECT_EQ(Upgrades().WorkersPrice(), 200u);
    const std::vector<State> saved = Upgrades().Serialize().WorldUpgrades;
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].WorldName, "Meadow");
    EXPECT_EQ(saved[1].WorldName, "Desert");
    EXPECT_EQ(saved[1].Speed, 0);
    EXPECT_EQ(saved[1].Workers, 0);
    EXPECT_EQ(saved[1].Strength, 0);
    EXPECT_EQ(saved[1].MostExpensiveUpgradeLastBought, 0u);
}

TEST_F(UpgradeSystemTest, WorldChangeSwitchesEveryProperty) {
    Coins().SetCoins(10'000);
    ASSERT_TRUE(Upgrades().TryUpgradeSpeed());
    ASSERT_TRUE(Upgrades().TryUpgradeSpeed());
    ASSERT_TRUE(Upgrades().TryUpgradeWorkers());
    // Two speed purchases lead to step 2, which is level 3 with speed 2.5 and price 30; one
    // workers purchase leads to level 2 at 20. The dearest of 5, 50 and 10 is 50.
    const Snapshot meadow{3, 2.5f, 30, false, 2, 20, false, 1, 7, false, 50};
    EXPECT_EQ(Look(), meadow);

    SwitchTo("Desert");
    // The dearest price is kept per world, so Desert starts from 10 and not from Meadow's 50.
    EXPECT_EQ(Look(), (Snapshot{1, 1.0f, 100, false, 1, 200, false, 1, 500, false, 10}));
    ASSERT_TRUE(Upgrades().TryUpgradeSpeed());
    ASSERT_TRUE(Upgrades().TryUpgradeStrength());
    EXPECT_EQ(Look(), (Snapshot{2, 1.25f, 0, true, 1, 200, false, 2, 600, false, 500}));
    // Progress is separate but the purse is shared: purchases in both worlds come out of the same
    // 10,000 and leave 9,335.
    EXPECT_EQ(Coins().Coins(), 10'000u - 5 - 50 - 10 - 100 - 500);

    SwitchTo("Meadow");
    EXPECT_EQ(Look(), meadow);
}

TEST_F(UpgradeSystemTest, DeserializeReplacesProgressAndForgetsTheLookup) {
    Coins().SetCoins(1000);
    ASSERT_TRUE(Upgrades().TryUpgradeSpeed()); // Meadow is entry 0, and cached

    UpgradeSystem::SaveData record;
    // Meadow now sits at index 1. A lookup that kept index 0 would read Desert's step 1 and show
    // speed level 2 instead of 5.
    record.WorldUpgrades = {State{"Desert", 1, 0, 0, 100}, State{"Meadow", 4, 1, 1, 60}};
    Upgrades().Deserialize(record);
    EXPECT_EQ(Look(), (Snapshot{5, 3.5f, 60, false, 2, 20, false, 2, 0, true, 60}));

    Upgrades().Deserialize({});
    // Has to be checked before the next Look, which creates Meadow's entry again.
    EXPECT_TRUE(Upgrades().WorldsUpgrade().empty());
    EXPECT_EQ(Look(), (Snapshot{1, 1.5f, 5, false, 1, 10, false, 1, 7, false, 10}));
    EXPECT_EQ(Upgrades().WorldsUpgrade().size(), 1u);
}

// The walking speed is read every frame and kept between reads: whatever
// changes the step or the tables shows in the very next read.
TEST_F(UpgradeSystemTest, SpeedFollowsEveryChangeOfStepOrTables) {
    EXPECT_FLOAT_EQ(Upgrades().Speed(), 1.5f);
    // Current hands out a reference to the live entry, so no setter hears of this write; a kept
    // speed has to be checked against the step it was read for. Step 3 is the speed 3.0.
    Upgrades().Current().Speed = 3; // written behind the system's back
    EXPECT_FLOAT_EQ(Upgrades().Speed(), 3.0f);

    // The same worlds, each step twice as fast.
    std::vector<WorldUpgradeData> worlds = Tables().WorldUpgrades();
    for (WorldUpgradeData& world : worlds)
        for (UpgradeSpeedStep& step : world.SpeedLevels) step.Speed *= 2.0f;
    // New tables leave the progress alone: Meadow stays on step 3, whose speed is now 6.0.
    // Desert's first step goes from 1.0 to 2.0.
    Upgrades().SetData(UpgradeData(std::move(worlds)));
    EXPECT_FLOAT_EQ(Upgrades().Speed(), 6.0f);

    SwitchTo("Desert");
    EXPECT_FLOAT_EQ(Upgrades().Speed(), 2.0f);
    SwitchTo("Meadow");
    EXPECT_FLOAT_EQ(Upgrades().Speed(), 6.0f);
}

// A save from longer tables (or edited by hand) reads as the nearest
// authored step, says so once, and keeps the saved value.
TEST_F(UpgradeSystemTest, SavedStepOutsideTheTableIsClamped) {
    engine::LogCapture log;
    UpgradeSystem::SaveData record;
    // Meadow has speed steps 0 to 5, so 99 reads as 5, level 6 and the maximum; workers -3 reads
    // as 0, level 1. Strength 1 is in range and must not warn, and a stored 0 for the dearest
    // price reads as 10.
    record.WorldUpgrades = {State{"Meadow", 99, -3, 1, 0}};
    Upgrades().Deserialize(record);

    // Looking three times shows that a warning is not repeated with each read, which would flood
    // the log for a value read every frame.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Look(), (Snapshot{6, 4.0f, 0, true, 1, 10, false, 2, 0, true, 10}));
    EXPECT_FALSE(Upgrades().TryUpgradeSpeed(true));
    size_t warnings = 0;
    for (const auto& line : log.Lines()) warnings += line.Level == engine::LogLevel::Warning ? 1 : 0;
    EXPECT_EQ(warnings, 2u); // speed and workers, once each
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "speed step 99"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "workers step -3"));
    // Clamping happens on reading only, so a save made with these tables still carries 99 and
    // loses nothing if longer tables return.
    EXPECT_EQ(Upgrades().Serialize().WorldUpgrades.at(0).Speed, 99);

    // Buying from a clamped step lands on a real one.
    Coins().SetCoins(1000);
    ASSERT_TRUE(Upgrades().TryUpgradeWorkers());
    // The purchase counts from the clamped step: -3 reads as 0, costs 10 and becomes 1. Adding one
    // to the raw value would give -2.
    EXPECT_EQ(Upgrades().Current().Workers, 1);
    EXPECT_EQ(Coins().Coins(), 990u);
}

TEST(UpgradeSystemSaveDataTest, JsonRoundTrip) {
    using Json = game::SaveJson::Json;
    UpgradeSystem::SaveData record;
    // Two prices a double cannot hold, 2^53 + 1 and the largest 64-bit unsigned value, so both
    // directions have to stay in integers. The accented name checks that text passes through as
    // UTF-8, without escapes.
    record.WorldUpgrades = {State{"Meadow", 14, 9, 4, (uint64_t{1} << 53) + 1},
                            State{"Désert", 0, 2, 0, 18'446'744'073'709'551'615u}};
    const std::string text = record.ToJson().dump();
    // Compared as whole text, which pins the key names and their order as well as the values.
    EXPECT_EQ(text, "{\"WorldUpgrades\":["
                    "{\"WorldName\":\"Meadow\",\"Speed\":14,\"Workers\":9,\"Strength\":4,"
                    "\"MostExpensiveUpgradeLastBought\":9007199254740993},"
                    "{\"WorldName\":\"Désert\",\"Speed\":0,\"Workers\":2,\"Strength\":0,"
                    "\"MostExpensiveUpgradeLastBought\":18446744073709551615}]}");

    const auto back = UpgradeSystem::SaveData::FromJson(Json::parse(text), "UpgradeSystem");
    ASSERT_EQ(back.WorldUpgrades.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const State& a = record.WorldUpgrades[i];
        const State& b = back.WorldUpgrades[i];
        EXPECT_EQ(b.WorldName, a.WorldName);
        EXPECT_EQ(b.Speed, a.Speed);
        EXPECT_EQ(b.Workers, a.Workers);
        EXPECT_EQ(b.Strength, a.Strength);
        EXPECT_EQ(b.MostExpensiveUpgradeLastBought, a.MostExpensiveUpgradeLastBought);
    }
}

TEST(UpgradeSystemSaveDataTest, AbsentKeysKeepDefaultsAndWrongKindsThrow) {
    using Json = game::SaveJson::Json;
    // A missing key is no error at any level: no list gives no worlds, and a missing field keeps
    // its default of 0.
    EXPECT_TRUE(UpgradeSystem::SaveData::FromJson(Json::object(), "UpgradeSystem").WorldUpgrades.empty());
    const auto partial = UpgradeSystem::SaveData::FromJson(
        Json::parse(R"({"WorldUpgrades":[{"WorldName":"Meadow","Workers":3}]})"), "UpgradeSystem");
    ASSERT_EQ(partial.WorldUpgrades.size(), 1u);
    EXPECT_EQ(partial.WorldUpgrades[0].Speed, 0);
    EXPECT_EQ(partial.WorldUpgrades[0].Workers, 3);
    EXPECT_EQ(partial.WorldUpgrades[0].MostExpensiveUpgradeLastBought, 0u);

    // One wrong kind each: a list that is an object, an entry that is a number, a name that is not
    // text, a step given as text, a step of 2^31 that is one above the 32-bit limit, a negative
    // price, and a root that is no object.
    for (const char* bad : {
             R"({"WorldUpgrades":{}})",
             R"({"WorldUpgrades":[3]})",
             R"({"WorldUpgrades":[{"WorldName":7}]})",
             R"({"WorldUpgrades":[{"Speed":"2"}]})",
             R"({"WorldUpgrades":[{"Speed":2147483648}]})",
             R"({"WorldUpgrades":[{"MostExpensiveUpgradeLastBought":-5}]})",
             R"([])",
         }) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(UpgradeSystem::SaveData::FromJson(Json::parse(bad), "UpgradeSystem"), game::SaveFormatError);
    }
    // EXPECT_THROW checks only the type, so the message is caught by hand. The empty first entry
    // is valid, which puts the error at index 1, and true is not accepted as the integer 1.
    try {
        UpgradeSystem::SaveData::FromJson(Json::parse(R"({"WorldUpgrades":[{},{"Workers":true}]})"), "UpgradeSystem");
        // Reached only when nothing was thrown; without it the test would pass in silence.
        ADD_FAILURE() << "no error";
    } catch (const game::SaveFormatError& e) {
        EXPECT_STREQ(e.what(), "UpgradeSystem.WorldUpgrades[1].Workers: expected an integer");
    }
}

} // namespace
