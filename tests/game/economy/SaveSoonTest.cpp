#include "game/core/SpineFixture.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

using namespace spine;
namespace fs = std::filesystem;

namespace {

// Purchases between level wins reach the disk without a quit or a pause: at
// the next frame, or two seconds of real time after the last write, so a
// process that dies loses at most the last two seconds. Frames of 0.1 s.
class SaveSoonTest : public SpineTest {
protected:
    void SetUp() override {
        SpineTest::SetUp();
        Boot();
        RunUntilLevelStarted();
        Coins().SetCoins(1'000'000);
        game::SaveSystem::Instance()->SaveGame();
        Backend().RunFor(3); // well past that write
    }

    static game::CoinsSystem& Coins() { return *game::CoinsSystem::Instance(); }
    static game::UpgradeSystem& Upgrades() { return *game::UpgradeSystem::Instance(); }
    double Real() { return Engine().GetTime().RealNow(); }

    // Meadow's upgrade steps as the file on disk holds them.
    nlohmann::json OnDisk() {
        std::string problem;
        const auto json = game::SaveSystem::DecodeFile(Backend().GetPlatform().DataFolder() / "gorvane", problem);
        EXPECT_TRUE(json) << problem;
        if (!json) return nlohmann::json::object();
        const nlohmann::json document = nlohmann::json::parse(*json);
        for (const auto& world : document["UpgradeSystem"]["WorldUpgrades"])
            if (world["WorldName"] == "Meadow") return world;
        return nlohmann::json::object();
    }
    static int Writes(const engine::LogCapture& log) {
        int writes = 0;
        for (const auto& line : log.Lines()) writes += line.Text.find("progress saved") != std::string::npos;
        return writes;
    }
};

TEST_F(SaveSoonTest, APurchaseIsOnDiskTheNextFrame) {
    ASSERT_TRUE(Upgrades().TryUpgradeSpeed(false));
    EXPECT_EQ(OnDisk().value("Speed", 0), 0) << "written between frames, not inside the purchase";
    Backend().Step();
    EXPECT_EQ(OnDisk().value("Speed", 0), 1);
    ASSERT_TRUE(Upgrades().TryUpgradeWorkers(true)); // a step paid by an ad counts too
    Backend().RunFor(game::SaveSystem::SaveSpacingSeconds);
    EXPECT_EQ(OnDisk().value("Workers", 0), 1);
}

// Whatever the game's time scale: the spacing is real time.
TEST_F(SaveSoonTest, ChangesSoonAfterAWriteAreOneWriteTwoSecondsOfRealTimeAfterIt) {
    Engine().GetTime().SetTimeScale(4.0f);
    engine::LogCapture log;
    ASSERT_TRUE(Upgrades().TryUpgradeSpeed(false));
    Backend().Step();
    ASSERT_EQ(Writes(log), 1);
    const double written = Real();

    Backend().RunFrames(5);
    ASSERT_TRUE(Upgrades().TryUpgradeWorkers(false));
    Backend().RunFrames(3);
    ASSERT_TRUE(Upgrades().TryUpgradeStrength(false));
    for (int frame = 9; frame < 20; ++frame) {
        Backend().Step();
        ASSERT_EQ(Writes(log), 1) << "frame " << frame << " after the write";
    }
    EXPECT_EQ(OnDisk().value("Workers", 0), 0);
    Backend().Step();
    EXPECT_NEAR(Real() - written, 2.0, 1e-9);
    EXPECT_EQ(Writes(log), 2) << "two purchases, one write, on the frame two seconds after the last";
    EXPECT_EQ(OnDisk().value("Workers", 0), 1);
    EXPECT_EQ(OnDisk().value("Strength", 0), 1);

    Backend().RunFor(10);
    EXPECT_EQ(Writes(log), 2) << "nothing new, nothing written";
    ASSERT_TRUE(Upgrades().TryUpgradeSpeed(false));
    Backend().Step();
    EXPECT_EQ(Writes(log), 3) << "long after the last write: at once";
}

// A write for another reason (a pause) takes the pending change with it and
// starts the spacing again.
TEST_F(SaveSoonTest, AnyWriteTakesWhatWasPendingAndStartsTheSpacingAgain) {
    engine::LogCapture log;
    ASSERT_TRUE(Upgrades().TryUpgradeSpeed(false));
    Backend().Step();
    ASSERT_TRUE(Upgrades().TryUpgradeSpeed(false));
    Backend().Step();
    Engine().SendApplicationPause(true);
    Engine().SendApplicationPause(false);
    EXPECT_EQ(OnDisk().value("Speed", 0), 2);
    EXPECT_FALSE(game::SaveSystem::Instance()->SavePending());
    const int writes = Writes(log);
    ASSERT_TRUE(Upgrades().TryUpgradeSpeed(false));
    Backend().RunFrames(19);
    EXPECT_EQ(Writes(log), writes) << "within two seconds of the pause's write";
    Backend().Step();
    EXPECT_EQ(Writes(log), writes + 1);
    EXPECT_EQ(OnDisk().value("Speed", 0), 3);
}

} // namespace
