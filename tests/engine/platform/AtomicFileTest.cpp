/*
 * Checks that replacing a file swaps in the whole new content through a temporary file beside it
 * and a rename. Replace returns an empty string on success and a description of the failed step
 * otherwise. The tests plant links and leftovers around the target, then look at both the content
 * and the folder listing. The last two cover the cleanup side: which names count as temporaries,
 * and what removing them leaves alone.
 */
#include "engine/platform/AtomicFile.h"

#include "engine/core/Log.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::AtomicFile;

// Follows a link at the path and truncates what it finds, so the tests plant their links after
// writing the real files.
void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sorted because a directory iterator gives its entries in no set order, and the tests compare
// whole lists.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AtomicFile, ReplacesTheContentAndLeavesNothingElse) {
    const testing_support::TempFolder folder;
    const fs::path file = folder.Path() / "data";
    EXPECT_EQ(AtomicFile::Replace(file, "first"), "");
    EXPECT_EQ(AtomicFile::Replace(file, "second, longer"), "");
    EXPECT_EQ(Read(file), "second, longer");
    // The full listing shows that neither replacement left its temporary file behind.
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"data"});
}

// Whatever stands at a temporary name beforehand (a link to a file worth
// something, a file of the fixed name older builds used) is never opened.
TEST(AtomicFile, NeverWritesThroughAnythingPlantedBeside) {
    const testing_support::TempFolder folder;
    const testing_support::TempFolder outside;
    const fs::path file = folder.Path() / "data";
    const fs::path victim = outside.Path() / "victim";
    Write(victim, "precious");
    // Opening this name for writing would go through the link and overwrite the victim in the
    // other folder.
    fs::create_symlink(victim, folder.Path() / "data.tmp");
    Write(folder.Path() / "data.tmp-AAAAAAAA", "left");
    EXPECT_EQ(AtomicFile::Replace(file, "new"), "");
    EXPECT_EQ(Read(file), "new");
    EXPECT_EQ(Read(victim), "precious");
    EXPECT_EQ(Read(folder.Path() / "data.tmp-AAAAAAAA"), "left");
}

TEST(AtomicFile, ALinkAtTheFileItselfIsReplacedNotFollowed) {
    const testing_support::TempFolder folder;
    const fs::path victim = folder.Path() / "victim";
    Write(victim, "precious");
    fs::create_symlink(victim, folder.Path() / "data");
    EXPECT_EQ(AtomicFile::Replace(folder.Path() / "data", "new"), "");
    // A rename puts the new file in place of the link itself, whereas opening the path for writing
    // would have changed the victim.
    EXPECT_FALSE(fs::is_symlink(folder.Path() / "data"));
    EXPECT_EQ(Read(folder.Path() / "data"), "new");
    EXPECT_EQ(Read(victim), "precious");
}

TEST(AtomicFile, AFailureLeavesTheOldContentAndNoTemporary) {
    const testing_support::TempFolder folder;
    const fs::path file = folder.Path() / "data";
    fs::create_directories(file / "inside"); // nothing can be renamed over a non-empty folder
    // The temporary file can be created here, since the parent folder exists, so the failure comes
    // at the last step and leaves something to clean up.
    const std::string failure = AtomicFile::Replace(file, "new");
    EXPECT_NE(failure.find("rename failed"), std::string::npos) << failure;
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"data"});
    // Here the parent folder is missing, so the failure comes at the first step, before there is
    // any content to rename.
    const std::string missing = AtomicFile::Replace(folder.Path() / "none" / "data", "new");
    EXPECT_NE(missing.find("cannot create a temporary file"), std::string::npos) << missing;
}

TEST(AtomicFile, KnowsItsTemporaryNamesAndNoOthers) {
    const fs::path file = "/somewhere/gorvane";
    // A temporary name is the file's own name with ".tmp", either alone or followed by a dash and
    // eight letters or digits.
    for (const char* name : {"gorvane.tmp", "gorvane.tmp-Ab3dEf9Z", "gorvane.tmp-00000000"})
        EXPECT_TRUE(AtomicFile::IsTemporaryOf(file, name)) << name;
    // The near misses break one part each: no suffix, seven or nine characters where eight are
    // needed, a dot among them, or a different name around ".tmp".
    for (const char* name : {"gorvane", "gorvane.tmp-", "gorvane.tmp-Ab3dEf9", "gorvane.tmp-Ab3dEf9Z0",
                             "gorvane.tmp-Ab3d.f9Z", "gorvane.tmpfile", "gorvane.bak.tmp", "xgorvane.tmp"})
        EXPECT_FALSE(AtomicFile::IsTemporaryOf(file, name)) << name;
}

TEST(AtomicFile, RemovesStrayTemporariesAndLinksButNotWhatTheyPointTo) {
    const testing_support::TempFolder folder;
    const testing_support::TempFolder outside;
    const fs::path victim = outside.Path() / "victim";
    Write(victim, "precious");
    for (const char* name : {"data", "data.tmp", "data.tmp-Ab3dEf9Z", "data.tmpfile", "other.tmp"})
        Write(folder.Path() / name, "x");
    fs::create_symlink(victim, folder.Path() / "data.tmp-LinkLink");
    fs::create_directory(folder.Path() / "data.tmp-Folder00");
    engine::LogCapture log;
    // The three are "data.tmp", "data.tmp-Ab3dEf9Z" and the link. The folder also has a matching
    // name but stays, because a folder is not a leftover of a write.
    EXPECT_EQ(AtomicFile::RemoveStrayTemporaries(folder.Path() / "data"), 3);
    EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"data", "data.tmp-Folder00", "data.tmpfile", "other.tmp"}));
    EXPECT_EQ(Read(victim), "precious");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "data.tmp-Ab3dEf9Z, left by an unfinished write"));
}

} // namespace
