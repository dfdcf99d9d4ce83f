/*
 * Checks that appending creates or extends a regular file and refuses other kinds of entry with a
 * reason. Append returns an empty string on success and the problem as text otherwise. The refusal
 * cases each plant something at the log's path, then check the message and that a neighbouring
 * file kept its content. Pipes are tried both with and without a reader, since opening them
 * behaves differently.
 */
#include "engine/platform/AppendFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::AppendFile;

// A file that cannot be opened reads as an empty string, so a missing file and an empty one look
// the same here.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AppendFile, CreatesTheFileThenAddsToItsEnd) {
    const testing_support::TempFolder folder;
    const fs::path file = folder.Path() / "log";
    EXPECT_EQ(AppendFile::Append(file, "one\n"), "");
    EXPECT_EQ(AppendFile::Append(file, "two\n"), "");
    EXPECT_EQ(Read(file), "one\ntwo\n");
}

// Plant puts the obstacle at the path to be appended to, and Problem is the exact text expected
// back.
struct Case {
    const char* Name;
    std::function<void(const fs::path& at, const fs::path& folder)> Plant;
    const char* Problem;
};

class AppendFileRefusal : public ::testing::TestWithParam<Case> {};

// Refused at once, and nothing reaches what a link points to.
TEST_P(AppendFileRefusal, SaysWhyWithoutBlockingOrWritingThrough) {
    const testing_support::TempFolder folder;
    const fs::path at = folder.Path() / "log";
    // Written before Plant runs, so that the link case has a real file to point to. The temporary
    // stream closes at the end of the statement, which puts the text on disk.
    std::ofstream(folder.Path() / "target") << "precious";
    GetParam().Plant(at, folder.Path());
    EXPECT_EQ(AppendFile::Append(at, "line\n"), GetParam().Problem);
    EXPECT_EQ(Read(folder.Path() / "target"), "precious");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AppendFileRefusal,
    ::testing::Values(
        Case{"Link", [](const fs::path& at, const fs::path& folder) { fs::create_symlink(folder / "target", at); },
             "is a symbolic link, not a regular file"},
        Case{"DanglingLink", [](const fs::path& at, const fs::path& folder) { fs::create_symlink(folder / "none", at); },
             "is a symbolic link, not a regular file"},
        Case{"Folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); },
             "is a folder, not a regular file"},
        // Nobody reading it: a plain open would wait for a reader for ever.
        Case{"PipeNobodyReads", [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
             "is a named pipe, not a regular file"}),
    [](const auto& p) { return std::string(p.param.Name); });

TEST(AppendFile, APipeThatIsReadGetsNothing) {
    const testing_support::TempFolder folder;
    const fs::path at = folder.Path() / "log";
    ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
    // Opening the read end without O_NONBLOCK would wait for a writer. With this reader present,
    // opening the pipe for writing would succeed at once, so the refusal cannot come from a failed
    // open.
    const int reader = ::open(at.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(AppendFile::Append(at, "line\n"), "is a named pipe, not a regular file");
    char byte = 0;
    // An untouched pipe gives 0 when it has no writer, or -1 when one holds it open without data.
    // A result of 1 means that a byte arrived.
    EXPECT_LE(::read(reader, &byte, 1), 0) << "a line went into the pipe";
    ::close(reader);
}

} // namespace
