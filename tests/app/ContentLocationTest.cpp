/*
 * Checks how the game picks its content folder, either one given by the caller or the one at a
 * fixed relative path from the program. The fixture's tests lay out a fake install, hand the
 * program's path to Resolve and compare the returned folder and the error text, where an empty
 * path means refusal. The last test asks for the path of the real running process instead.
 */
#include "app/BuildInfo.h"
#include "app/ContentLocation.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using app::ContentLocation;

// An install laid out under a scratch prefix: <prefix>/bin/piecework, and
// the content where an install puts it when `withContent`.
class ContentLocationTest : public ::testing::Test {
protected:
    fs::path Lay(bool withContent) {
        const fs::path bin = m_Prefix.Path() / "bin";
        fs::create_directories(bin);
        std::ofstream(bin / "piecework") << "program";
        // With bin at <prefix>/bin, "../share/piecework/content" folds to
        // <prefix>/share/piecework/content by text alone. The constant must stay relative: joining
        // an absolute path would drop bin and write outside the scratch prefix.
        const fs::path content = (bin / fs::path(app::build::ContentBesideProgram)).lexically_normal();
        // Made even without content, so the missing case is a folder that lacks worlds.json.
        fs::create_directories(content);
        if (withContent) std::ofstream(content / "worlds.json") << "{}";
        return bin / "piecework";
    }
    // Spelled out by hand as a check on the build constant. Paths compare by their text, so a
    // result still holding ".." would not match.
    fs::path Content() const { return m_Prefix.Path() / "share" / "piecework" / "content"; }

    testing_support::TempFolder m_Prefix;
};

TEST_F(ContentLocationTest, AnInstalledProgramReadsTheContentUnderItsPrefix) {
    EXPECT_EQ(app::build::ContentBesideProgram, "../share/piecework/content");
    const fs::path program = Lay(true);
    std::string error;
    EXPECT_EQ(ContentLocation::Resolve({}, program, app::build::ContentBesideProgram, error), Content());
    EXPECT_TRUE(error.empty()) << error;
}

TEST_F(ContentLocationTest, MissingContentNamesWhereItLookedAndTheFix) {
    const fs::path program = Lay(false);
    std::string error;
    EXPECT_TRUE(ContentLocation::Resolve({}, program, app::build::ContentBesideProgram, error).empty());
    EXPECT_NE(error.find(Content().string()), std::string::npos) << error;
    EXPECT_NE(error.find("reinstall the game, or give the content folder with --content DIR"), std::string::npos)
        << error;

    error.clear();
    // With no program path there is nowhere to look from, so the message offers only the option.
    EXPECT_TRUE(ContentLocation::Resolve({}, {}, app::build::ContentBesideProgram, error).empty());
    EXPECT_NE(error.find("give the folder with --content DIR"), std::string::npos) << error;
}

TEST_F(ContentLocationTest, AGivenFolderWinsAndIsChecked) {
    const fs::path program = Lay(true);
    const fs::path mine = m_Prefix.Path() / "mine";
    fs::create_directories(mine);
    std::string error;
    EXPECT_TRUE(ContentLocation::Resolve(mine, program, app::build::ContentBesideProgram, error).empty())
        << "a folder without the catalogue is not content, even with content beside the program";
    EXPECT_NE(error.find("--content " + mine.string() + ": no worlds.json there"), std::string::npos) << error;

    std::ofstream(mine / "worlds.json") << "{}";
    // Emptied so the refusal above can't fail the check for no error below.
    error.clear();
    EXPECT_EQ(ContentLocation::Resolve(mine, program, app::build::ContentBesideProgram, error), mine);
    EXPECT_TRUE(error.empty()) << error;
}

TEST_F(ContentLocationTest, TheCurrentFolderIsNeverLookedAt) {
    const fs::path program = Lay(false);
    const fs::path here = m_Prefix.Path() / "here";
    fs::create_directories(here / "content");
    // Two baits: a content folder inside the current one, and the current one itself.
    std::ofstream(here / "content" / "worlds.json") << "{}";
    std::ofstream(here / "worlds.json") << "{}";
    const fs::path before = fs::current_path();
    fs::current_path(here);
    std::string error;
    const fs::path found = ContentLocation::Resolve({}, program, app::build::ContentBesideProgram, error);
    // The current folder belongs to the whole process, so it is put back before the checks and
    // before the scratch folder goes.
    fs::current_path(before);
    EXPECT_TRUE(found.empty()) << found;
}

TEST(RunningProgramTest, IsThisTestProgram) {
    const fs::path self = ContentLocation::RunningProgram();
    EXPECT_TRUE(self.is_absolute()) << self;
    // Tied to the test executable's name; renaming that target means changing this too.
    EXPECT_EQ(self.filename(), "app_tests");
    EXPECT_TRUE(fs::is_regular_file(self));
}

} // namespace
