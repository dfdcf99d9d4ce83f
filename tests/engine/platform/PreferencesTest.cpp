/*
 * Tests the Preferences store and its JSON file: types and values across restarts, when a save
 * writes, and what happens to a file that cannot be read or written. Two routes lead to the store.
 * MakePlatform gives one that loads when the platform is made and saves when it is destroyed; a
 * Preferences built directly on the path needs its own Load and Save calls. Unreadable files are
 * moved to a free ".corrupt" name rather than overwritten, and a failed save keeps the change
 * pending. Most checks look at the folder itself as well as at the values.
 */
#include "engine/platform/Preferences.h"

#include "engine/backend/headless/HeadlessPlatform.h"
#include "engine/core/Log.h"
#include "support/PlantedPipe.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <set>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::HeadlessPlatform;
using engine::LogCapture;
using engine::LogLevel;
using engine::Platform;
using engine::Preferences;

// Gives an empty string when the file cannot be opened, so tests that care whether it exists check
// that separately.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is closed on return, so what was written can be read or loaded straight away.
void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Names only, without going into subfolders. Comparing the whole set catches stray files that a
// test would not think to look for by name.
std::set<std::string> FolderListing(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// A fresh data folder per test, removed afterwards.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("piecework-prefs-") + info->test_suite_name() + "-" + info->name() + "-" +
                           std::to_string(::getpid());
        // Names of parameterized tests contain slashes, which would otherwise be taken as folder
        // separators in the path below.
        for (char& c : name)
            if (c == '/') c = '_';
        m_Folder = fs::temp_directory_path() / name;
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
    }
    void TearDown() override {
        std::error_code ignored;
        // Gives the owner full rights back first, because a folder without write permission could
        // not be emptied. Both calls take an error_code, so cleanup does not throw even when a
        // test has already removed the folder.
        fs::permissions(m_Folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(m_Folder, ignored);
    }

    // Reads prefs.json, if there is one, while the platform is made. Destroying the result saves
    // pending changes, so a test that ends its block has done a full restart.
    std::unique_ptr<HeadlessPlatform> MakePlatform() {
        Platform::Config config;
        config.DataFolder = m_Folder;
        return std::make_unique<HeadlessPlatform>(config);
    }
    fs::path PrefsFile() const { return m_Folder / Preferences::FileName; }

    fs::path m_Folder;
};

TEST_F(PreferencesTest, EveryTypeSurvivesARestartWithoutAnExplicitSave) {
    // Holds what JSON has to escape (quotes, newline, tab, backslash) next to a two-byte UTF-8
    // letter.
    const std::string awkward = "Bo\xC3\xB3 \"quoted\"\nline\ttab \\ end";
    {
        auto platform = MakePlatform();
        auto& prefs = platform->Prefs();
        prefs.SetInt("level", 37);
        prefs.SetInt("lowest", std::numeric_limits<int>::min());
        prefs.SetInt("highest", std::numeric_limits<int>::max());
        prefs.SetFloat("volume", 0.3f);
        prefs.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        prefs.SetFloat("huge", -std::numeric_limits<float>::max());
        // JSON has no number for NaN or infinity, so these two go wrong if the store writes them
        // as ordinary numbers.
        prefs.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        prefs.SetFloat("inf", std::numeric_limits<float>::infinity());
        prefs.SetString("name", awkward);
        prefs.SetString("empty", "");
        prefs.SetString("", "empty key");
    } // the platform saves as it goes away

    auto platform = MakePlatform();
    const auto& prefs = platform->Prefs();
    // Loading must not count as changing, or each start would lead to a needless rewrite of the
    // file.
    EXPECT_FALSE(prefs.IsDirty());
    EXPECT_EQ(prefs.GetInt("level"), 37);
    EXPECT_EQ(prefs.GetInt("lowest"), std::numeric_limits<int>::min());
    EXPECT_EQ(prefs.GetInt("highest"), std::numeric_limits<int>::max());
    // Bit-exact: a float must not pick up double rounding on the way.
    EXPECT_EQ(std::bit_cast<uint32_t>(prefs.GetFloat("volume")), std::bit_cast<uint32_t>(0.3f));
    EXPECT_EQ(prefs.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(prefs.GetFloat("huge"), -std::numeric_limits<float>::max());
    // The default is 1, so a value lost on the way reads as 1 and fails the check.
    EXPECT_TRUE(std::isnan(prefs.GetFloat("nan", 1.f)));
    EXPECT_EQ(prefs.GetFloat("inf"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(prefs.GetString("name"), awkward);
    EXPECT_TRUE(prefs.HasKey("empty"));
    EXPECT_EQ(prefs.GetString("empty", "default"), "");
    EXPECT_EQ(prefs.GetString(""), "empty key");
}

TEST_F(PreferencesTest, IntOneAndFloatOneStayDistinctOnDisk) {
    {
        auto platform = MakePlatform();
        platform->Prefs().SetInt("asInt", 1);
        platform->Prefs().SetFloat("asFloat", 1.0f);
    }
    // ordered_json keeps the order of the file, which is what lets the next line check that
    // "version" comes first; plain json sorts its keys and would put "entries" before it.
    const auto document = nlohmann::ordered_json::parse(ReadFile(PrefsFile()));
    EXPECT_EQ(document.begin().key(), "version");
    EXPECT_EQ(document["version"], Preferences::FormatVersion);
    EXPECT_EQ(document["entries"]["asInt"]["type"], "int");
    EXPECT_EQ(document["entries"]["asFloat"]["type"], "float");

    auto platform = MakePlatform();
    const auto& prefs = platform->Prefs();
    EXPECT_EQ(prefs.GetInt("asInt", -1), 1);
    // The stored number is 1 and the default -1, so a silent conversion between int and float
    // would give 1 and show.
    EXPECT_EQ(prefs.GetFloat("asInt", -1.f), -1.f);
    EXPECT_EQ(prefs.GetFloat("asFloat", -1.f), 1.f);
    EXPECT_EQ(prefs.GetInt("asFloat", -1), -1);
}

// A read succeeds only for the type last set. The defaults differ from the stored values, so a
// converted value cannot be mistaken for a default.
TEST_F(PreferencesTest, ReadingAsAnotherTypeGivesTheDefault) {
    Preferences prefs(PrefsFile());
    prefs.SetInt("i", 5);
    prefs.SetFloat("f", 2.5f);
    prefs.SetString("s", "7");

    EXPECT_EQ(prefs.GetFloat("i", 9.f), 9.f);
    EXPECT_EQ(prefs.GetString("i", "d"), "d");
    EXPECT_EQ(prefs.GetInt("f", 9), 9);
    EXPECT_EQ(prefs.GetString("f", "d"), "d");
    EXPECT_EQ(prefs.GetInt("s", 9), 9); // no parsing of "7"
    EXPECT_EQ(prefs.GetFloat("s", 9.f), 9.f);
    EXPECT_EQ(prefs.GetInt("missing", 9), 9);
    EXPECT_EQ(prefs.GetInt("missing"), 0);
    EXPECT_EQ(prefs.GetFloat("missing"), 0.f);
    EXPECT_EQ(prefs.GetString("missing"), "");

    // Setting another type replaces the key's type.
    prefs.SetString("i", "now text");
    EXPECT_EQ(prefs.GetInt("i", 9), 9);
    EXPECT_EQ(prefs.GetString("i"), "now text");
}

TEST_F(PreferencesTest, DeletionsPersistAfterSave) {
    {
        Preferences prefs(PrefsFile());
        prefs.SetInt("a", 1);
        prefs.SetFloat("b", 2.f);
        prefs.SetString("c", "3");
        ASSERT_TRUE(prefs.Save());
        // Deleted after a save, so the deletion alone has to mark the store as changed for the
        // next Save to write it.
        prefs.DeleteKey("a");
        EXPECT_FALSE(prefs.HasKey("a"));
        ASSERT_TRUE(prefs.Save());
    }
    {
        // A new store on the same path sees only what reached the disk. The first one ended with
        // its block, so nothing is shared in memory.
        Preferences prefs(PrefsFile());
        prefs.Load();
        EXPECT_FALSE(prefs.HasKey("a"));
        EXPECT_EQ(prefs.GetFloat("b"), 2.f);
        EXPECT_EQ(prefs.GetString("c"), "3");
        prefs.DeleteAll();
        EXPECT_FALSE(prefs.HasKey("b"));
        ASSERT_TRUE(prefs.Save());
    }
    Preferences prefs(PrefsFile());
    prefs.Load();
    EXPECT_FALSE(prefs.HasKey("b"));
    EXPECT_FALSE(prefs.HasKey("c"));
}

TEST_F(PreferencesTest, SaveWritesOnlyWhenSomethingChanged) {
    Preferences prefs(PrefsFile());
    // Having nothing to write counts as success.
    EXPECT_TRUE(prefs.Save());
    EXPECT_FALSE(fs::exists(PrefsFile())) << "an untouched store writes nothing";

    prefs.SetInt("k", 1);
    ASSERT_TRUE(prefs.Save());
    ASSERT_TRUE(fs::exists(PrefsFile()));
    // Removing the file is the probe: the store does not notice, so a needless rewrite would make
    // the file appear again.
    fs::remove(PrefsFile());
    EXPECT_TRUE(prefs.Save());
    EXPECT_FALSE(fs::exists(PrefsFile())) << "a second save with no change rewrote the file";

    // Setting what is already there, or deleting what is not, changes nothing.
    prefs.SetInt("k", 1);
    prefs.DeleteKey("absent");
    EXPECT_FALSE(prefs.IsDirty());
    prefs.SetFloat("k", 1.f); // same number, other type: a change
    EXPECT_TRUE(prefs.IsDirty());
    // Saved as 0 first so that the store is unchanged when -0 is set; only the sign bit then
    // differs, and a comparison with == would miss it.
    prefs.SetFloat("k", 0.f);
    ASSERT_TRUE(prefs.Save());
    prefs.SetFloat("k", -0.f);
    EXPECT_TRUE(prefs.IsDirty()) << "0 and -0 compare equal but are not the same setting";
}

TEST_F(PreferencesTest, MissingFileIsAnEmptyStoreWithoutWarnings) {
    LogCapture log;
    auto platform = MakePlatform();
    EXPECT_FALSE(platform->Prefs().HasKey("anything"));
    EXPECT_FALSE(log.Contains(LogLevel::Warning, ""));
    EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
    // Checked while the platform is still alive: loading alone must create neither a settings file
    // nor a temporary one.
    EXPECT_TRUE(FolderListing(m_Folder).empty());
}

// Each case plants a file that cannot be taken as settings, whether broken JSON, a wrong shape or
// a value that does not fit its type. The store must then start empty, warn once and move the file
// aside byte for byte.
TEST_F(PreferencesTest, BadFileGivesDefaultsOneWarningAndIsKeptAside) {
    const std::string good = R"({"version":1,"entries":{"gold":{"type":"int","value":5}}})";
    const struct {
        const char* Why;
        // A std::string with its length, as the binary case starts with a zero byte and would be
        // empty as a C string. Among the numbers, 3000000000 is past the int limit of 2147483647,
        // and 1e300 is far past the largest float, about 3.4e38.
        std::string Content;
    } cases[] = {
        {"truncated", R"({"version":1,"entries":{"gold":{"type":"int","val)"},
        {"empty", ""},
        {"binary", std::string("\x00\xff\x13garbage", 10)},
        {"array root", "[1,2,3]"},
        {"no version", R"({"entries":{}})"},
        {"newer version", R"({"version":2,"entries":{}})"},
        {"version as text", R"({"version":"1","entries":{}})"},
        {"no entries", R"({"version":1})"},
        {"entry not an object", R"({"version":1,"entries":{"gold":5}})"},
        {"unknown type", R"({"version":1,"entries":{"gold":{"type":"long","value":5}}})"},
        {"int holding a float", R"({"version":1,"entries":{"gold":{"type":"int","value":1.5}}})"},
        {"int above range", R"({"version":1,"entries":{"gold":{"type":"int","value":3000000000}}})"},
        {"int below range", R"({"version":1,"entries":{"gold":{"type":"int","value":-3000000000}}})"},
        {"float out of range", R"({"version":1,"entries":{"v":{"type":"float","value":1e300}}})"},
        {"float as word", R"({"version":1,"entries":{"v":{"type":"float","value":"lots"}}})"},
        {"string holding a number", R"({"version":1,"entries":{"s":{"type":"string","value":3}}})"},
        // One bad entry spoils the file: the good one beside it must not be saved over.
        {"good and bad entries", R"({"version":1,"entries":{"gold":{"type":"int","value":5},"x":{"type":"int"}}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        // Starting from an empty folder lets each case use the first name, prefs.json.corrupt;
        // leftovers would push later ones on to numbered names.
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
        WriteFile(PrefsFile(), c.Content);

        LogCapture log;
        auto platform = MakePlatform();
        // This covers the mixed case too: its valid "gold" entry is not kept when another entry is
        // bad.
        EXPECT_FALSE(platform->Prefs().HasKey("gold"));
        int warnings = 0;
        // Counts errors along with warnings, so an extra error line breaks the check for exactly
        // one as well.
        for (const auto& line : log.Lines()) warnings += line.Level >= LogLevel::Warning ? 1 : 0;
        EXPECT_EQ(warnings, 1);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, PrefsFile().string()));

        const fs::path aside = m_Folder / "prefs.json.corrupt";
        EXPECT_FALSE(fs::exists(PrefsFile()));
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(ReadFile(aside), c.Content);

        // New settings go to a fresh file; the bad one stays as it was.
        platform->Prefs().SetInt("gold", 9);
        EXPECT_TRUE(platform->Prefs().Save());
        EXPECT_EQ(ReadFile(aside), c.Content);
    }
    // And a good file, for contrast, loads without a word.
    fs::remove_all(m_Folder);
    fs::create_directories(m_Folder);
    WriteFile(PrefsFile(), good);
    LogCapture log;
    auto platform = MakePlatform();
    EXPECT_EQ(platform->Prefs().GetInt("gold"), 5);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PreferencesTest, AFolderInPlaceOfTheFileIsSetAsideToo) {
    // The inner folder makes this one non-empty, so it shows below whether the whole tree was
    // moved.
    fs::create_directories(PrefsFile() / "inside");
    LogCapture log;
    auto platform = MakePlatform();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, PrefsFile().string()));
    EXPECT_TRUE(fs::is_directory(m_Folder / "prefs.json.corrupt" / "inside"));
    platform->Prefs().SetInt("k", 1);
    EXPECT_TRUE(platform->Prefs().Save());
    EXPECT_TRUE(fs::is_regular_file(PrefsFile()));
}

TEST_F(PreferencesTest, EarlierBadFilesAreNeverOverwritten) {
    // With the plain name and number 1 taken, the next free name is prefs.json.2.corrupt.
    WriteFile(m_Folder / "prefs.json.corrupt", "first");
    WriteFile(m_Folder / "prefs.json.1.corrupt", "second");
    WriteFile(PrefsFile(), "third");
    LogCapture log;
    Preferences prefs(PrefsFile());
    prefs.Load();
    EXPECT_EQ(ReadFile(m_Folder / "prefs.json.corrupt"), "first");
    EXPECT_EQ(ReadFile(m_Folder / "prefs.json.1.corrupt"), "second");
    EXPECT_EQ(ReadFile(m_Folder / "prefs.json.2.corrupt"), "third");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "prefs.json.2.corrupt"));
}

TEST_F(PreferencesTest, ABadFileThatCannotBeSetAsideIsNeverSavedOver) {
    // Every name for keeping it aside is taken.
    WriteFile(m_Folder / "prefs.json.corrupt", "old");
    // Starts at 1 because the plain name above is the first choice; together that makes
    // MaxSetAside names, all in use.
    for (int n = 1; n < Preferences::MaxSetAside; ++n)
        WriteFile(m_Folder / ("prefs.json." + std::to_string(n) + ".corrupt"), "old");
    WriteFile(PrefsFile(), "{broken");

    LogCapture log;
    {
        // Declared inside the block so that its destruction, which tries to save again, happens
        // before the file is checked.
        auto platform = MakePlatform();
        EXPECT_TRUE(log.Contains(LogLevel::Warning, PrefsFile().string()));
        platform->Prefs().SetInt("k", 1);
        EXPECT_EQ(platform->Prefs().GetInt("k"), 1) << "the session still works from memory";
        EXPECT_FALSE(platform->Prefs().Save());
    } // nor on shutdown
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not saved"));
    EXPECT_EQ(ReadFile(PrefsFile()), "{broken");
}

// Ignores SIGXFSZ and caps file size for one scope, so a write fails part
// way through even when the tests run as root.
class FileSizeCap {
public:
    // The signal is ignored before the limit is lowered: SIGXFSZ ends the process by default, but
    // when ignored the write just fails with an error. Only the soft limit changes, since a
    // process without privileges may raise that again up to the hard limit but could not undo a
    // lower hard limit.
    explicit FileSizeCap(rlim_t bytes) {
        m_PreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_Previous);
        rlimit capped = m_Previous;
        capped.rlim_cur = bytes;
        m_Applied = setrlimit(RLIMIT_FSIZE, &capped) == 0;
    }
    ~FileSizeCap() {
        // The reverse of the constructor: the limit goes back up while the signal is still
        // ignored, then the old handler returns.
        setrlimit(RLIMIT_FSIZE, &m_Previous);
        std::signal(SIGXFSZ, m_PreviousHandler);
    }
    // A copy would restore the limit and handler a second time, possibly in the middle of another
    // cap.
    FileSizeCap(const FileSizeCap&) = delete;
    FileSizeCap& operator=(const FileSizeCap&) = delete;
    // Tests assert this first, because without the limit the save would succeed and the test would
    // prove nothing about failure.
    bool Applied() const { return m_Applied; }

private:
    rlimit m_Previous{};
    void (*m_PreviousHandler)(int) = nullptr;
    bool m_Applied = false;
};

TEST_F(PreferencesTest, AFailedWriteLeavesTheOldFileAndNoTempFile) {
    Preferences prefs(PrefsFile());
    prefs.SetString("note", "old");
    ASSERT_TRUE(prefs.Save());
    const std::string before = ReadFile(PrefsFile());

    // 65536 characters against a cap of 4096 bytes, so the write starts and then fails part way.
    prefs.SetString("note", std::string(64 * 1024, 'x'));
    LogCapture log;
    {
        // The cap holds for the whole process, test output to files included, so its block covers
        // little more than the one save.
        FileSizeCap cap(4096);
        ASSERT_TRUE(cap.Applied());
        EXPECT_FALSE(prefs.Save());
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, PrefsFile().string()));
    EXPECT_EQ(ReadFile(PrefsFile()), before);
    // prefs.json alone: the half-written temporary file has been removed too.
    EXPECT_EQ(FolderListing(m_Folder), std::set<std::string>{"prefs.json"});
    EXPECT_TRUE(prefs.IsDirty()) << "the change must stay pending for the next save";

    // Nothing is set again before this call, so it writes only because the failed save left the
    // change pending.
    ASSERT_TRUE(prefs.Save());
    Preferences reread(PrefsFile());
    reread.Load();
    EXPECT_EQ(reread.GetString("note").size(), 64u * 1024u);
    EXPECT_EQ(FolderListing(m_Folder), std::set<std::string>{"prefs.json"});
}

TEST_F(PreferencesTest, AVanishedFolderIsLoggedNotThrownAndTheChangeWaits) {
    Preferences prefs(PrefsFile());
    prefs.SetInt("k", 3);
    // Taken away after the store is made, so the failure comes at the save and not earlier.
    fs::remove_all(m_Folder);

    LogCapture log;
    EXPECT_FALSE(prefs.Save());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "could not save preferences"));

    fs::create_directories(m_Folder);
    // The folder is back and the value was not set again: the pending change alone makes this
    // write.
    ASSERT_TRUE(prefs.Save());
    Preferences reread(PrefsFile());
    reread.Load();
    EXPECT_EQ(reread.GetInt("k"), 3);
}

TEST_F(PreferencesTest, TextThatIsNotUtf8StillLetsTheRestSave) {
    Preferences prefs(PrefsFile());
    prefs.SetInt("gold", 12);
    // The byte 0xff never occurs in UTF-8. The literal is split because "b" is also a hex digit
    // and would be read as part of the escape.
    prefs.SetString("bad", "a\xff" "b");
    LogCapture log;
    ASSERT_TRUE(prefs.Save());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "UTF-8"));

    Preferences reread(PrefsFile());
    reread.Load();
    EXPECT_EQ(reread.GetInt("gold"), 12);
    // EF BF BD is U+FFFD, the replacement character: the bad byte is replaced and the letters
    // around it survive.
    EXPECT_EQ(reread.GetString("bad"), "a\xEF\xBF\xBD" "b");
}

} // namespace

namespace {

// Anything not a regular file in its place is set aside at once, never
// waited on or followed: a pipe, a link (to a file worth something).
TEST_F(PreferencesTest, APipeOrALinkInPlaceOfTheFileIsSetAsideWithoutWaiting) {
    {
        testing_support::PlantedPipe pipe(PrefsFile());
        ASSERT_TRUE(pipe.Made());
        LogCapture log;
        Preferences prefs(PrefsFile());
        prefs.Load();
        // Opening a named pipe for reading normally waits for a writer, so a load that simply
        // opened the path would hang at startup.
        EXPECT_FALSE(pipe.ReaderWasBlocked()) << "the load waited on the pipe";
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "is a named pipe, not a regular file"));
        // symlink_status looks at the entry itself without opening it, so the check cannot wait on
        // the pipe either.
        EXPECT_EQ(fs::symlink_status(m_Folder / "prefs.json.corrupt").type(), fs::file_type::fifo);
    }
    const fs::path victim = m_Folder / "victim";
    // Valid settings on purpose: if the load followed the link, "k" would be there with the value
    // 5.
    WriteFile(victim, R"({"version": 1, "entries": {"k": {"type": "int", "value": 5}}})");
    fs::create_symlink(victim, PrefsFile());
    Preferences prefs(PrefsFile());
    prefs.Load();
    EXPECT_FALSE(prefs.HasKey("k"));
    // The pipe already has the plain name, so the link gets number 1. It is the link that was
    // moved, not the file it points to.
    EXPECT_TRUE(fs::is_symlink(m_Folder / "prefs.json.1.corrupt"));
    prefs.SetInt("k", 6);
    EXPECT_TRUE(prefs.Save());
    EXPECT_NE(ReadFile(victim).find("\"value\": 5"), std::string::npos) << "the link's target is untouched";
}

TEST_F(PreferencesTest, AFileFarLongerThanSettingsIsSetAsideUnread) {
    // Leading spaces are allowed in JSON, so the text is valid and only its length can be the
    // reason to refuse it. The object adds 29 bytes, which puts the file just over MaxFileBytes.
    WriteFile(PrefsFile(), std::string(Preferences::MaxFileBytes, ' ') + R"({"version": 1, "entries": {}})");
    LogCapture log;
    Preferences prefs(PrefsFile());
    prefs.Load();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "over its limit of 1048576"));
    EXPECT_TRUE(fs::exists(m_Folder / "prefs.json.corrupt"));
}

// Twenty thousand entries, read into a map-backed document: every one is
// there (the speed is the benchmark's business).
TEST_F(PreferencesTest, ManyEntriesAllLoad) {
    std::string text = R"({"version": 1, "entries": {)";
    // Adds entries such as ,"k1":{"type":"int","value":1} with no comma before the first. The
    // longest takes 38 bytes, so the text stays near 760,000 bytes, under the 1048576 limit tested
    // above.
    for (int i = 0; i < 20'000; ++i)
        text += std::string(i ? "," : "") + "\"k" + std::to_string(i) + R"(":{"type":"int","value":)" +
                std::to_string(i) + "}";
    // The first brace closes "entries". The unknown "extra" key after it must not make the file
    // count as bad, which the last check confirms.
    WriteFile(PrefsFile(), text + "}, \"extra\": {\"a\": 1}}");
    Preferences prefs(PrefsFile());
    prefs.Load();
    // The default is -1 because k0 really holds 0, which would look the same as a lost entry under
    // the usual default.
    EXPECT_EQ(prefs.GetInt("k0", -1), 0);
    EXPECT_EQ(prefs.GetInt("k19999", -1), 19'999);
    EXPECT_FALSE(fs::exists(m_Folder / "prefs.json.corrupt"));
}

TEST_F(PreferencesTest, SavesNeverWriteThroughALinkPlantedAtTheTemporaryName) {
    const fs::path victim = m_Folder / "victim";
    WriteFile(victim, "precious");
    // The link sits at the plain temporary name. Opening that name for writing would follow it and
    // empty the victim file.
    fs::create_symlink(victim, m_Folder / "prefs.json.tmp");
    Preferences prefs(PrefsFile());
    prefs.SetInt("k", 1);
    EXPECT_TRUE(prefs.Save());
    EXPECT_EQ(ReadFile(victim), "precious");
    // A second store reads the file back, to show that the save did its work and did not just step
    // round the link.
    Preferences again(PrefsFile());
    again.Load();
    EXPECT_EQ(again.GetInt("k"), 1);
}

TEST_F(PreferencesTest, TemporariesLeftByACrashAreRemovedAtTheNextLoad) {
    WriteFile(m_Folder / "prefs.json.tmp", "half");
    WriteFile(m_Folder / "prefs.json.tmp-Ab3dEf9Z", "half");
    // Shares the prefix but is neither "prefs.json.tmp" nor that name with a dash and more after
    // it, so the cleanup must leave it alone.
    WriteFile(m_Folder / "prefs.json.tmpx", "not ours");
    Preferences prefs(PrefsFile());
    prefs.Load();
    EXPECT_EQ(FolderListing(m_Folder), (std::set<std::string>{"prefs.json.tmpx"}));
}

} // namespace
