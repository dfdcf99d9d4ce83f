/*
 * Checks reading a whole file under a size cap, with a choice of following or refusing a link at
 * the path. The result carries an outcome, the text and a problem. On success the problem is
 * empty, and on refusal the text is empty. The table of refusals plants one kind of entry per case
 * and reads it with a cap of 16 bytes. Pipes have a test of their own, because it must also show
 * that the read did not block.
 */
#include "engine/platform/BoundedFile.h"

#include "support/PlantedPipe.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::BoundedFile;
using Links = BoundedFile::Links;
using Status = BoundedFile::Status;

void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(BoundedFile, ReadsARegularFileUpToItsCapExactly) {
    const testing_support::TempFolder folder;
    const fs::path file = folder.Path() / "f";
    // The lengths are 0, 1 and 16: an empty file is a success, and one of exactly the cap is still
    // allowed. The case with 17 bytes in the table below is the first length over it.
    for (const std::string& text : {std::string(), std::string("x"), std::string(16, 'a')}) {
        Write(file, text);
        const auto result = BoundedFile::Read(file, 16, Links::Refuse);
        EXPECT_EQ(result.Outcome, Status::Read);
        EXPECT_EQ(result.Text, text);
        EXPECT_EQ(result.Problem, "");
    }
    // Larger than the 16 KiB it reads at a time.
    Write(file, std::string(50'000, 'b'));
    EXPECT_EQ(BoundedFile::Read(file, 50'000, Links::Refuse).Text, std::string(50'000, 'b'));
}

// Plant makes the entry at the path to be read, and may use the folder for a link's target. Policy
// is passed to the read, and the last two fields are what it must report.
struct Case {
    const char* Name;
    std::function<void(const fs::path& at, const fs::path& folder)> Plant;
    Links Policy;
    Status Outcome;
    const char* Problem;
};

class BoundedFileRefusal : public ::testing::TestWithParam<Case> {};

TEST_P(BoundedFileRefusal, SaysWhyWithoutBlockingOrReadingPastTheCap) {
    const testing_support::TempFolder folder;
    const fs::path at = folder.Path() / "file";
    GetParam().Plant(at, folder.Path());
    // The cap is fixed at 16 for all the cases, and the expected messages contain that number.
    const auto result = BoundedFile::Read(at, 16, GetParam().Policy);
    EXPECT_EQ(result.Outcome, GetParam().Outcome);
    EXPECT_EQ(result.Problem, GetParam().Problem);
    EXPECT_EQ(result.Text, "");
}

// The two messages for size differ because of how the excess is found. A regular file states its
// size, so 17 can be named, while the pseudo-file states zero and shows its excess only once it is
// read.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BoundedFileRefusal,
    ::testing::Values(
        Case{"Missing", [](const fs::path&, const fs::path&) {}, Links::Refuse, Status::Missing, "does not exist"},
        Case{"Folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }, Links::Follow,
             Status::NotRegular, "is a folder, not a regular file"},
        Case{"TooLong", [](const fs::path& at, const fs::path&) { Write(at, std::string(17, 'a')); }, Links::Refuse,
             Status::TooLarge, "is 17 bytes, over its limit of 16"},
        Case{"Link", [](const fs::path& at, const fs::path& folder) {
                 // Four bytes are well under the cap, so the link alone can be the cause of the
                 // refusal.
                 Write(folder / "target", "fine");
                 fs::create_symlink(folder / "target", at);
             }, Links::Refuse, Status::NotRegular, "is a symbolic link, not a regular file"},
        Case{"DanglingLink", [](const fs::path& at, const fs::path& folder) { fs::create_symlink(folder / "none", at); },
             Links::Refuse, Status::NotRegular, "is a symbolic link, not a regular file"},
        // An endless device behind a link that is followed.
        Case{"LinkToAnEndlessDevice", [](const fs::path& at, const fs::path&) { fs::create_symlink("/dev/zero", at); },
             Links::Follow, Status::NotRegular, "is a device, not a regular file"},
        // A pseudo-file says it is empty and then gives more than the cap.
        Case{"PseudoFileLongerThanItSays",
             [](const fs::path& at, const fs::path&) { fs::create_symlink("/proc/self/status", at); }, Links::Follow,
             Status::TooLarge, "is more than 16 bytes, over its limit of 16"}),
    [](const auto& p) { return std::string(p.param.Name); });

// The same target and cap as in the refused link case, with only the policy changed, so the policy
// decides the outcome.
TEST(BoundedFile, AFollowedLinkToARegularFileIsRead) {
    const testing_support::TempFolder folder;
    Write(folder.Path() / "target", "fine");
    fs::create_symlink(folder.Path() / "target", folder.Path() / "link");
    EXPECT_EQ(BoundedFile::Read(folder.Path() / "link", 16, Links::Follow).Text, "fine");
}

TEST(BoundedFile, APipeIsRefusedAtOnce) {
    const testing_support::TempFolder folder;
    const testing_support::PlantedPipe pipe(folder.Path() / "pipe");
    ASSERT_TRUE(pipe.Made());
    // The pipe stands at the path itself and not behind a link, so both policies must give the
    // same answer.
    for (Links links : {Links::Refuse, Links::Follow}) {
        const auto result = BoundedFile::Read(folder.Path() / "pipe", 16, links);
        EXPECT_EQ(result.Outcome, Status::NotRegular);
        EXPECT_EQ(result.Problem, "is a named pipe, not a regular file");
    }
    // Asked after both reads, since refusing with the right message would not be enough if a read
    // had first waited for a writer.
    EXPECT_FALSE(pipe.ReaderWasBlocked());
}

} // namespace
