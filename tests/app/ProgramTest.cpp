#include "app/BuildInfo.h"
#include "app/CommandLine.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#ifndef PIECEWORK_APP
#error "the test needs the game's path (PIECEWORK_APP)"
#endif

namespace {

namespace fs = std::filesystem;

struct Ran {
    int Status = -1;
    std::string Out;
    std::string Err;
};

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The built game, started from `folder` (never the build or source tree),
// so what it finds it finds from its own location.
class ProgramTest : public ::testing::Test {
protected:
    Ran Run(const std::string& arguments) {
        const fs::path out = m_Folder.Path() / "out.txt";
        const fs::path err = m_Folder.Path() / "err.txt";
        std::ostringstream command;
        command << "cd \"" << m_Folder.Path().string() << "\" && \"" << PIECEWORK_APP << "\" " << arguments << " > \""
                << out.string() << "\" 2> \"" << err.string() << "\" < /dev/null";
        const int status = std::system(command.str().c_str());
        Ran ran;
        ran.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        ran.Out = ReadAll(out);
        ran.Err = ReadAll(err);
        return ran;
    }

    testing_support::TempFolder m_Folder;
};

TEST_F(ProgramTest, VersionPrintsTheProjectVersion) {
    const Ran ran = Run("--version");
    EXPECT_EQ(ran.Status, 0) << ran.Err;
    EXPECT_EQ(ran.Out, "piecework " + std::string(app::build::Version) + "\n");
}

TEST_F(ProgramTest, HelpPrintsTheUsage) {
    const Ran ran = Run("--help");
    EXPECT_EQ(ran.Status, 0) << ran.Err;
    EXPECT_EQ(ran.Out, app::CommandLine::Usage());
}

TEST_F(ProgramTest, AWrongFlagGetsOneLineAndThePointerToHelp) {
    const Ran ran = Run("--headless --secnds 5");
    EXPECT_EQ(ran.Status, 2);
    EXPECT_EQ(ran.Err, "piecework: unknown option '--secnds'; did you mean --seconds?\n"
                       "run 'piecework --help' for the options\n");
    EXPECT_EQ(ran.Out, "");
}

TEST_F(ProgramTest, FindsItsContentFromWhereItIsAndKeepsDataWhereItIsTold) {
    const fs::path data = m_Folder.Path() / "data";
    const Ran ran = Run("--headless --seconds 3 --seed 3 --data-dir \"" + data.string() + "\"");
    ASSERT_EQ(ran.Status, 0) << ran.Out << ran.Err;
    EXPECT_NE(ran.Out.find("data in " + data.string()), std::string::npos) << ran.Out;
    EXPECT_NE(ran.Out.find("level 1 of Meadow started"), std::string::npos) << "the content was read: " << ran.Out;
    EXPECT_TRUE(fs::is_regular_file(data / "gorvane")) << "closing the game saves";
    for (const auto& entry : fs::directory_iterator(m_Folder.Path()))
        EXPECT_TRUE(entry.path() == data || entry.path().extension() == ".txt")
            << "nothing lands in the current folder: " << entry.path();
}

TEST_F(ProgramTest, ContentThatIsNotThereIsRefusedWithTheFix) {
    fs::create_directories(m_Folder.Path() / "empty");
    const Ran ran = Run("--headless --seconds 1 --content empty");
    EXPECT_EQ(ran.Status, 1);
    EXPECT_NE(ran.Err.find("--content empty: no worlds.json there; give the folder that holds the game's"),
              std::string::npos)
        << ran.Err;
}

} // namespace
