/*
 * Checks how the data folder is chosen from environment variables, how it is created, and how a
 * platform uses it. The fixture clears the three variables before a test and restores them
 * afterwards, so the results do not depend on the machine. Resolve only picks a path, which lets
 * the tables name folders that need not exist. Ensure does the creating, and the last test runs
 * both through a platform.
 */
#include "engine/platform/DataFolder.h"

#include "engine/backend/headless/HeadlessPlatform.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::DataFolder;
using engine::LogCapture;
using engine::LogLevel;

// Saves the variables the resolver reads and puts them back afterwards, and
// gives each test its own scratch folder.
class DataFolderTest : public ::testing::Test {
protected:
    // SetUp and TearDown both loop over this list, so a variable that is added here is saved,
    // cleared and restored together with the others.
    static constexpr const char* Variables[] = {"PIECEWORK_DATA_DIR", "XDG_DATA_HOME", "HOME"};

    void SetUp() override {
        // A variable that is not set gets no entry in the map, which is how TearDown knows to
        // unset it instead of setting it to an empty value.
        for (const char* name : Variables)
            if (const char* value = std::getenv(name)) m_Saved[name] = value;
        for (const char* name : Variables) unsetenv(name);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and the process id keep tests that run at the same time out of each
        // other's folders. Leftovers under the same name are removed next.
        m_Scratch = fs::temp_directory_path() /
                    (std::string("piecework-datafolder-") + info->name() + "-" + std::to_string(::getpid()));
        fs::remove_all(m_Scratch);
        fs::create_directories(m_Scratch);
    }
    void TearDown() override {
        for (const char* name : Variables) {
            const auto saved = m_Saved.find(name);
            if (saved != m_Saved.end())
                setenv(name, saved->second.c_str(), 1);
            else
                unsetenv(name);
        }
        // The error code overload keeps a failed removal from throwing out of the teardown.
        std::error_code ignored;
        fs::remove_all(m_Scratch, ignored);
    }

    std::map<std::string, std::string> m_Saved;
    fs::path m_Scratch;
};

TEST_F(DataFolderTest, ResolvesInOrderOfPrecedence) {
    const fs::path cwd = fs::current_path();
    const struct {
        const char* Why;
        // An empty optional means that the variable is unset, and an empty string means that it is
        // set to nothing. The table tries both, because an empty value has to fall through to the
        // next choice as an unset one does.
        std::optional<std::string> Override, Xdg, Home;
        fs::path Expected;
    } cases[] = {
        {"override wins", "/srv/pw-data", "/xdg", "/home/p", "/srv/pw-data"},
        {"relative override is made absolute", "saves/../slot", "/xdg", "/home/p", cwd / "slot"},
        {"empty override is ignored", "", "/xdg", "/home/p", "/xdg/piecework"},
        {"xdg next", std::nullopt, "/xdg", "/home/p", "/xdg/piecework"},
        {"relative xdg is ignored", std::nullopt, "rel/xdg", "/home/p", "/home/p/.local/share/piecework"},
        {"home last", std::nullopt, std::nullopt, "/home/p", "/home/p/.local/share/piecework"},
        {"empty home is ignored", std::nullopt, "", "", cwd / ".piecework-data"},
        {"nothing set", std::nullopt, std::nullopt, std::nullopt, cwd / ".piecework-data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        const std::pair<const char*, const std::optional<std::string>*> settings[] = {
            {"PIECEWORK_DATA_DIR", &c.Override}, {"XDG_DATA_HOME", &c.Xdg}, {"HOME", &c.Home}};
        // All three are set or unset for each row, so that nothing carries over from the row
        // before.
        for (const auto& [name, value] : settings) {
            if (*value)
                setenv(name, (*value)->c_str(), 1);
            else
                unsetenv(name);
        }
        // A new capture for each row keeps a warning from an earlier fallback from counting for
        // this one.
        LogCapture log;
        EXPECT_EQ(DataFolder::Resolve(), c.Expected);
        // Only the last resort is worth a warning.
        const bool fallback = c.Expected.filename() == ".piecework-data";
        EXPECT_EQ(log.Contains(LogLevel::Warning, ".piecework-data"), fallback);
    }
}

TEST_F(DataFolderTest, AppNameNamesTheFolder) {
    setenv("HOME", "/home/p", 1);
    EXPECT_EQ(DataFolder::Resolve("tools"), fs::path("/home/p/.local/share/tools"));
    unsetenv("HOME");
    LogCapture log;
    // The name also shapes the last resort, as a hidden folder in the working directory: "tools"
    // gives ".tools-data".
    EXPECT_EQ(DataFolder::Resolve("tools"), fs::current_path() / ".tools-data");
}

TEST_F(DataFolderTest, EnsureCreatesNestedFoldersAndRefusesAFile) {
    const fs::path nested = m_Scratch / "a" / "b" / "c";
    EXPECT_TRUE(DataFolder::Ensure(nested));
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_TRUE(DataFolder::Ensure(nested)) << "an existing folder is fine";

    const fs::path file = m_Scratch / "plain-file";
    std::ofstream(file) << "x";
    LogCapture log;
    EXPECT_FALSE(DataFolder::Ensure(file));
    // Nothing can be created below a plain file, so a bad parent has to fail just as a file at the
    // path itself does.
    EXPECT_FALSE(DataFolder::Ensure(file / "below"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, file.string()));
    EXPECT_FALSE(DataFolder::Ensure(""));
}

TEST_F(DataFolderTest, PlatformWithoutAFolderUsesTheResolvedOneAndCreatesIt) {
    const fs::path folder = m_Scratch / "made-by-platform";
    // Set before the platform is built, because its config names no folder and the resolved one is
    // used instead.
    setenv("PIECEWORK_DATA_DIR", folder.c_str(), 1);
    {
        engine::HeadlessPlatform platform{engine::Platform::Config{}};
        EXPECT_EQ(platform.DataFolder(), folder);
        EXPECT_TRUE(fs::is_directory(folder));
        EXPECT_EQ(platform.Prefs().File(), folder / "prefs.json");
        // Gives the preferences something to store. The file is looked for after the block, when
        // the platform has been destroyed, so the value must have been written by then.
        platform.Prefs().SetInt("k", 1);
    }
    EXPECT_TRUE(fs::is_regular_file(folder / "prefs.json"));
}

} // namespace
