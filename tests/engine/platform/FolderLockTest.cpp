/*
 * Checks FolderLock against real processes and a real file system. TryFromAnotherProcess forks a
 * child that tries the lock and sends its answer back through a pipe, so a test can see the lock
 * from outside while the parent holds it. A hold lasts as long as its FolderLock object, which is
 * why inner blocks are used to end one hold before the next try.
 */
#include "engine/platform/FolderLock.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::FolderLock;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What a child process finds when it tries the folder's lock: its state,
// and the holder it was told of (0: none).
std::pair<FolderLock::State, pid_t> TryFromAnotherProcess(const fs::path& folder) {
    int pipes[2];
    if (pipe(pipes) != 0) return {FolderLock::State::Failed, 0};
    const pid_t child = fork();
    if (child == 0) {
        close(pipes[0]);
        const FolderLock lock(folder);
        const int answer[2] = {static_cast<int>(lock.Status()), lock.Holder().value_or(0)};
        const ssize_t wrote = write(pipes[1], answer, sizeof answer);
        // _exit skips destructors and exit handlers, so the child neither runs the parent's test
        // cleanup nor lets go through FolderLock's destructor: its hold ends only with the
        // process.
        _exit(wrote == sizeof answer ? 0 : 1);
    }
    // The parent's own write end has to be closed first: while it is open, the read below would
    // never see end of file if the child died without answering.
    close(pipes[1]);
    int answer[2] = {-1, 0};
    const ssize_t got = read(pipes[0], answer, sizeof answer);
    close(pipes[0]);
    // Waiting here means the child, and a lock it held, is gone before the caller tries the folder
    // again.
    waitpid(child, nullptr, 0);
    if (got != sizeof answer) return {FolderLock::State::Failed, 0};
    return {static_cast<FolderLock::State>(answer[0]), answer[1]};
}

TEST(FolderLockTest, OneHolderAtATimeWhoSaysWhoItIsAndLetsGoWhenItDies) {
    testing_support::TempFolder folder;
    {
        const FolderLock mine(folder.Path());
        ASSERT_TRUE(mine.Held()) << mine.Problem();
        EXPECT_EQ(ReadAll(folder.Path() / FolderLock::FileName), std::to_string(getpid()) + "\n");

        const auto [state, holder] = TryFromAnotherProcess(folder.Path());
        EXPECT_EQ(state, FolderLock::State::Taken);
        EXPECT_EQ(holder, getpid());
        // A second lock in this process is refused too: one game, one lock.
        const FolderLock again(folder.Path());
        EXPECT_EQ(again.Status(), FolderLock::State::Taken);
    }
    EXPECT_EQ(TryFromAnotherProcess(folder.Path()).first, FolderLock::State::Held);
    const FolderLock later(folder.Path());
    EXPECT_TRUE(later.Held()) << "a lock file left behind holds nothing";
}

// What a hostile hand may leave in place of the lock file: the lock still
// excludes a second game, never blocks, and writes nothing outside.
TEST(FolderLockTest, AStrangeThingInPlaceOfTheLockFileNeitherBlocksNorIsWrittenThrough) {
    const struct {
        const char* What;
        std::function<void(const fs::path& lock, const fs::path& outside)> Plant;
    } cases[] = {
        {"a link to a file outside",
         [](const fs::path& lock, const fs::path& outside) { fs::create_symlink(outside, lock); }},
        {"a named pipe", [](const fs::path& lock, const fs::path&) { ASSERT_EQ(mkfifo(lock.c_str(), 0644), 0); }},
        {"a folder", [](const fs::path& lock, const fs::path&) { fs::create_directory(lock); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        testing_support::TempFolder folder, elsewhere;
        const fs::path outside = elsewhere.Path() / "precious";
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the lock is tried.
        std::ofstream(outside) << "keep me";
        c.Plant(folder.Path() / FolderLock::FileName, outside);

        const FolderLock mine(folder.Path());
        ASSERT_TRUE(mine.Held()) << mine.Problem();
        EXPECT_EQ(TryFromAnotherProcess(folder.Path()).first, FolderLock::State::Taken);
        // A holder writes its process id into the lock file; written through the link, it would
        // have replaced this text.
        EXPECT_EQ(ReadAll(outside), "keep me");
    }
}

TEST(FolderLockTest, AFolderThatIsNotThereFailsSayingSo) {
    testing_support::TempFolder folder;
    const FolderLock lock(folder.Path() / "gone");
    EXPECT_EQ(lock.Status(), FolderLock::State::Failed);
    EXPECT_NE(lock.Problem().find("gone"), std::string::npos) << lock.Problem();
}

} // namespace
