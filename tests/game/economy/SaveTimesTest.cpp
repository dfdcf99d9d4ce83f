#include "game/core/SpineFixture.h"

#include "engine/core/Log.h"
#include "engine/platform/WallClock.h"
#include "game/economy/SaveFileCodec.h"

#include <nlohmann/json.hpp>

using namespace spine;
namespace fs = std::filesystem;

namespace {

constexpr int64_t Second = engine::WallClock::TicksPerSecond;
constexpr int64_t Day = 86'400 * Second;
constexpr int64_t Year = 365 * Day;

// The save keeps wall-clock times (the save's own and the offline-income
// leave time) but never measures anything with them: a device clock moved
// back or forward between or during runs must not lose or skew progress.
class SaveTimesTest : public SpineTest {
protected:
    int64_t t0 = engine::WallClock::TicksFromCivil(2026, 6, 1, 20, 0);

    engine::WallClock& Clock() { return Backend().GetPlatform().Clock(); }
    fs::path Folder() { return Backend().GetPlatform().DataFolder(); }
    static game::CoinsSystem& Coins() { return *game::CoinsSystem::Instance(); }

    // Quits (which saves, on the clock as it reads) and starts again with
    // the clock at `ticks`, up to the first level start.
    void RelaunchAt(int64_t ticks) {
        Engine().SendApplicationQuit();
        m_Backend.reset();
        m_Backend = Make();
        Clock().SetFixedTicks(ticks);
        Register();
        Boot();
        RunUntilLevelStarted();
    }

    nlohmann::json Saved() {
        std::string problem;
        const auto json = game::SaveSystem::DecodeFile(Folder() / "gorvane", problem);
        EXPECT_TRUE(json) << problem;
        return json ? nlohmann::json::parse(*json) : nlohmann::json::object();
    }

    bool AnythingSetAside() {
        for (const auto& entry : fs::directory_iterator(Folder()))
            if (entry.path().filename().string().find("corrupt") != std::string::npos) return true;
        return false;
    }
};

struct ClockMove {
    const char* Name;
    int64_t By;
};

class SaveClockMoveTest : public SaveTimesTest, public ::testing::WithParamInterface<ClockMove> {};

TEST_P(SaveClockMoveTest, ProgressSurvivesTheMoveAndTheMoveBack) {
    const int64_t moved = t0 + GetParam().By;
    Clock().SetFixedTicks(t0);
    Boot();
    RunUntilLevelStarted();
    WinLevel();
    Coins().SetCoins(1234);

    // Saved on quit with the moved clock, read back by a run on that clock.
    Clock().SetFixedTicks(moved);
    RelaunchAt(moved);
    EXPECT_EQ(Levels().TotalLevelNumber(), 2);
    EXPECT_EQ(Coins().Coins(), 1234u);
    EXPECT_EQ(game::AFKIncome::Instance()->LeaveTime(), moved) << "the leave time is the save's, as read";
    EXPECT_EQ(Levels().LevelCount, 2) << "the level start went on; nothing waited on the times";

    // A win on the moved clock, then the clock is set right again before the
    // quit: one of the two saves carries a time older than the save before it.
    WinLevel();
    EXPECT_EQ(Saved()["Time"].get<int64_t>(), moved);
    EXPECT_EQ(Saved()["AFKIncome"]["LeaveTime"].get<int64_t>(), moved);
    Clock().SetFixedTicks(t0);
    RelaunchAt(t0);
    EXPECT_EQ(Levels().TotalLevelNumber(), 3);
    EXPECT_EQ(Coins().Coins(), 1234u) << "no offline income either way";
    EXPECT_EQ(game::AFKIncome::Instance()->LeaveTime(), t0);
    EXPECT_FALSE(AnythingSetAside());
}

INSTANTIATE_TEST_SUITE_P(Moves, SaveClockMoveTest,
                         ::testing::Values(ClockMove{"BackADay", -Day}, ClockMove{"ForwardAYear", Year}),
                         [](const auto& p) { return std::string(p.param.Name); });

TEST_F(SaveTimesTest, EachSaveLogsWhatItHolds) {
    Clock().SetFixedTicks(t0);
    Boot();
    RunUntilLevelStarted();
    WinLevel();
    Coins().SetCoins(4521);
    engine::LogCapture log;
    game::SaveSystem::Instance()->SaveGame();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info,
                             "progress saved: levels started 1, worlds open 1, coins 4521, Meadow level 2"));

    // Nothing written, nothing claimed: a save that cannot be written logs
    // the failure, not a save.
    engine::LogCapture failed;
    fs::remove(Folder() / "gorvane");
    fs::create_directory(Folder() / "gorvane"); // a folder where the file should be
    game::SaveSystem::Instance()->SaveGame();
    EXPECT_FALSE(failed.Contains(engine::LogLevel::Info, "progress saved"));
    EXPECT_TRUE(failed.Contains(engine::LogLevel::Error, "Save not written"));
    fs::remove(Folder() / "gorvane");
}

} // namespace
