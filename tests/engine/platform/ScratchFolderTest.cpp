/*
 * Checks the life of a scratch folder and the choice of where it is made. The folder exists from
 * construction until the object dies, and its path is empty if it could not be made. The parent
 * comes from a list of places that depends on TMPDIR, so the tests change that variable through a
 * guard that restores it. Locals die in reverse order, so a folder made under a changed TMPDIR
 * goes before the variable is put back.
 */
#include "engine/platform/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::ScratchFolder;

// Sets TMPDIR (or unsets it, for nullopt) for one test, and puts back what was there.
class TmpDir {
public:
    explicit TmpDir(const std::optional<std::string>& value) {
        // Copied into a string because the pointer from getenv may no longer be good after setenv.
        // Left empty, it records that TMPDIR was unset, which differs from being set to nothing.
        if (const char* old = std::getenv("TMPDIR")) m_Old = old;
        if (value) ::setenv("TMPDIR", value->c_str(), 1);
        else ::unsetenv("TMPDIR");
    }
    ~TmpDir() {
        if (m_Old) ::setenv("TMPDIR", m_Old->c_str(), 1);
        else ::unsetenv("TMPDIR");
    }
    TmpDir(const TmpDir&) = delete;
    TmpDir& operator=(const TmpDir&) = delete;

private:
    std::optional<std::string> m_Old;
};

TEST(ScratchFolder, IsAFreshEmptyFolderRemovedWithWhatItHoldsWhenItDies) {
    // Declared outside the block so the path can still be checked after both folders have gone.
    fs::path made;
    {
        const ScratchFolder one("piecework-scratch-case");
        const ScratchFolder two("piecework-scratch-case");
        made = one.Path();
        ASSERT_FALSE(made.empty());
        EXPECT_NE(one.Path(), two.Path());
        EXPECT_TRUE(fs::is_directory(made));
        EXPECT_TRUE(fs::is_empty(made));
        EXPECT_EQ(made.filename().string().rfind("piecework-scratch-case-", 0), 0u) << made;
        fs::create_directory(made / "inner");
        std::ofstream(made / "inner" / "save") << "kept until the end";
    }
    EXPECT_FALSE(fs::exists(made));
}

TEST(ScratchFolder, GoesWhereTmpdirSays) {
    const ScratchFolder chosen("piecework-scratch-base");
    ASSERT_FALSE(chosen.Path().empty());
    const TmpDir tmpdir(chosen.Path().string());

    ASSERT_EQ(ScratchFolder::Places().size(), 1u);
    EXPECT_EQ(ScratchFolder::Places()[0], chosen.Path());
    const ScratchFolder inside("piecework-scratch-case");
    EXPECT_EQ(inside.Path().parent_path(), chosen.Path());
}

TEST(ScratchFolder, WithoutTmpdirIsMadeInMemoryWhereTheSystemHasAMemoryFilesystem) {
    const TmpDir tmpdir(std::nullopt);
    const std::vector<fs::path> places = ScratchFolder::Places();
    ASSERT_FALSE(places.empty());
    EXPECT_EQ(places.back(), fs::temp_directory_path()); // the last resort
    if (!fs::is_directory("/dev/shm")) {
        EXPECT_EQ(places.size(), 1u);
        GTEST_SKIP() << "no /dev/shm here";
    }
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0], fs::path("/dev/shm"));
    const ScratchFolder folder("piecework-scratch-case");
    EXPECT_EQ(folder.Path().parent_path(), fs::path("/dev/shm"));
}

TEST(ScratchFolder, HasNoPathWhereNoFolderCanBeMade) {
    const ScratchFolder base("piecework-scratch-base");
    ASSERT_FALSE(base.Path().empty());
    const fs::path file = base.Path() / "a file, not a folder";
    // The unnamed stream closes at the end of this statement, so the file is on disk before TMPDIR
    // points to it.
    std::ofstream(file) << "x";
    // TMPDIR naming a file: the system's temporary folder is then /tmp, so
    // a prefix with a folder that does not exist fails there as well.
    const TmpDir tmpdir(file.string());
    const ScratchFolder none("no such folder/piecework-scratch-case");
    EXPECT_TRUE(none.Path().empty());
}

} // namespace
