#include "game/core/SpineFixture.h"

#include <filesystem>
#include <fstream>

using namespace spine;
namespace fs = std::filesystem;

namespace {

// The backup across runs: the process is killed (no quit, no pause) at
// each step, as a player's phone may kill it.
class SaveBackupTest : public SpineTest {
protected:
    // Throws the game away as a killed process would, then starts it again.
    void KillAndStart() {
        m_Backend.reset();
        m_Backend = Make();
        Register();
        Boot();
        RunUntilLevelStarted();
    }

    fs::path Folder() { return Backend().GetPlatform().DataFolder(); }
};

// A run that starts from a good save and saves once keeps what it started
// from as the backup: damage the new save, and the progress from before the
// restart comes back.
TEST_F(SaveBackupTest, ARunThatStartsFromAGoodSaveKeepsItAsTheBackup) {
    Boot();
    RunUntilLevelStarted();
    WinLevel();
    StartLevelAgain(); // the next level, as the win screen's button plays it
    WinLevel(); // two saves: the backup holds the first win, the save the second
    StartLevelAgain();
    const int reached = Levels().TotalLevelNumber();
    ASSERT_EQ(reached, 3);

    KillAndStart();
    ASSERT_EQ(Levels().TotalLevelNumber(), reached) << "read from the save";
    game::SaveSystem::Instance()->SaveGame(); // the one save of this run

    m_Backend.reset();
    std::ofstream(m_Data.Path() / "gorvane", std::ios::trunc) << "not a save any more";
    m_Backend = Make();
    Register();
    Boot();
    RunUntilLevelStarted();
    EXPECT_EQ(Levels().TotalLevelNumber(), reached) << "the backup held the save this run started from";
    bool setAside = false;
    for (const auto& entry : fs::directory_iterator(Folder()))
        setAside |= entry.path().filename().string().find("corrupt") != std::string::npos;
    EXPECT_TRUE(setAside) << "the damaged save is kept aside";
}

} // namespace
