/*
 * Pins down the save format and the way a save reaches the disk. Encode puts a 4-byte length
 * before the text, encrypts both with AES-128-CBC and writes the result as one line of Base64;
 * Decode undoes these steps in reverse, and each step can refuse with its own logged reason.
 * WriteFile and ReadFile handle only the encoded text, so saving is Encode then WriteFile, and
 * loading is ReadFile then Decode. Vectors built with outside tools catch a mistake that Encode
 * and Decode share, which a round trip alone would hide.
 */
#include "game/economy/SaveFileCodec.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// Both phrases have 13 characters, so when the second one is refused it is for its content and not
// its length.
constexpr std::string_view TestPhrase = "Test-Phrase13";
constexpr std::string_view OtherPhrase = "Other-Phrase1";

// Built outside the game with the command-line tools: key and IV are
// `printf 'Test-Phrase13' | openssl dgst -md5`, and the plaintext the length
// prefix plus the text, e.g.
//   printf '\x0e\x00\x00\x00{"coins":1234}' | openssl enc -aes-128-cbc -K <md5> -iv <md5> | base64 -w0
constexpr std::string_view KnownJson = R"({"coins":1234})";
// The 14 bytes of text and 4 of prefix make 18, padded to two blocks of 16; those 32 bytes become
// 44 Base64 characters.
constexpr std::string_view KnownSave = "HjiH/3zAyCyxj8oH7EVa14mfNBO04UpRf/IcBu1vmuw=";
// Prefix 100, then only {"a":1}.
constexpr std::string_view LengthBeyondData = "4U2wo2cnYEaG4duCTd6XgA==";
// Prefix 3, then {"a":1}.
constexpr std::string_view LengthShortOfData = "JD8EsrqebOv9jC5w3z87Sg==";
// Prefix 0, then {"a":1}.
constexpr std::string_view LengthZero = "iNtBCXUbfG/XdQ8+RgBpHQ==";
// Prefix 0xFFFFFFFF (-1) and 0x80000000 (INT32_MIN), then {"a":1}.
constexpr std::string_view LengthMinusOne = "hkoJci+GzHdX9F8F+0kOmg==";
constexpr std::string_view LengthMin = "DZie0bsnuEs5mEYeB5IMAQ==";
// Only two plaintext bytes: no room for the prefix.
constexpr std::string_view NoRoomForLength = "SayFyQnGvsMcz84cC3Y9sA==";

// Gives 165 bytes of text, long enough for CutSaves() to cut the encoded form in the middle and
// still have whole blocks before the cut.
std::string LongJson() {
    std::string json = R"({"coins":18446744073709551615,"upgrades":[)";
    for (int i = 0; i < 20; ++i) {
        if (i > 0) json += ',';
        json += std::to_string(i * 7919);
    }
    return json + "]}";
}

// Key and IV both follow from the pass phrase, so the same text gives the same save and the output
// can be compared as a whole.
TEST(SaveFileCodec, EncodesTheKnownVector) {
    EXPECT_EQ(SaveFileCodec::Encode(KnownJson, TestPhrase), KnownSave);
}

TEST(SaveFileCodec, DecodesTheKnownVectorOnlyWithItsPassPhrase) {
    EXPECT_EQ(SaveFileCodec::Decode(KnownSave, TestPhrase), std::optional<std::string>(KnownJson));

    // Created before the call, since it has to be listening when the warning is logged. The
    // warning cannot tell a wrong phrase from damage, as both show up only after decryption.
    LogCapture log;
    EXPECT_EQ(SaveFileCodec::Decode(KnownSave, OtherPhrase), std::nullopt);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "wrong pass phrase or damaged data"));
}

TEST(SaveFileCodec, RoundTripsLargeIntegersAndNonAsciiText) {
    // Above 2^53 a double would change these; the text must come back byte for byte.
    const std::string json =
        "{\"coins\":18446744073709551615,\"spent\":9007199254740993,"
        "\"name\":\"Zo\xC3\xAB\xE2\x80\x99s \xE2\x9C\x93 \xF0\x9F\xA7\xB1\"}";
    const std::string save = SaveFileCodec::Encode(json);
    ASSERT_FALSE(save.empty());
    EXPECT_EQ(SaveFileCodec::Decode(save), std::optional<std::string>(json));
    // The build's pass phrase is what the defaults use.
    EXPECT_EQ(SaveFileCodec::Decode(save, SaveFileCodec::DefaultPassphrase()), std::optional<std::string>(json));
    EXPECT_EQ(SaveFileCodec::DefaultPassphrase().size(), 13u);
}

class RoundTripSizeTest : public ::testing::TestWithParam<size_t> {};

// Sizes around the 16-byte blocks: with the 4-byte prefix, 11 bytes of text
// leave one byte of padding, 12 need a whole block of it.
TEST_P(RoundTripSizeTest, IsOneLineOfPaddedBase64) {
    std::string json(GetParam(), 'x');
    for (size_t i = 0; i < json.size(); ++i) json[i] = static_cast<char>('a' + i % 26);

    const std::string save = SaveFileCodec::Encode(json, TestPhrase);
    // The +1 is there because padding is added even when the data fills its blocks. 11 bytes of
    // text make 15 with the prefix, so one block and 24 characters; 12 make 16, so two blocks and
    // 44 characters.
    const size_t cipherSize = ((json.size() + 4) / 16 + 1) * 16;
    EXPECT_EQ(save.size(), (cipherSize + 2) / 3 * 4);
    EXPECT_TRUE(std::all_of(save.begin(), save.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=';
    }));
    EXPECT_EQ(SaveFileCodec::Decode(save, TestPhrase), std::optional<std::string>(json));
}

// 27, 28 and 29 repeat the block edge one block later. 200000 encodes to 266688 characters, more
// than MaxFileBytes: the size limit belongs to reading and writing files, not to Encode and
// Decode.
INSTANTIATE_TEST_SUITE_P(Sizes, RoundTripSizeTest, ::testing::Values(1, 11, 12, 13, 27, 28, 29, 1000, 200000));

// Not even a length prefix is encoded, so empty text does not make a round trip: Decode refuses an
// empty save, and WriteFile refuses to write one.
TEST(SaveFileCodec, EmptyTextEncodesToNothing) {
    EXPECT_EQ(SaveFileCodec::Encode("", TestPhrase), "");
}

// Read the other way round, the bytes 03 00 00 00 would mean 50331648, and all seven bytes of text
// would come back instead of three.
TEST(SaveFileCodec, ReadsTheLengthPrefixLittleEndian) {
    // A prefix of 3 must give three bytes, the rest of the data ignored.
    EXPECT_EQ(SaveFileCodec::Decode(LengthShortOfData, TestPhrase), std::optional<std::string>(R"({"a)"));
    // A length of 0 is valid and gives an empty text, which callers must keep apart from the
    // nullopt of a refused save.
    EXPECT_EQ(SaveFileCodec::Decode(LengthZero, TestPhrase), std::optional<std::string>(""));
}

TEST(SaveFileCodec, LengthBeyondTheDataGivesWhatIsThere) {
    LogCapture log;
    // Too large a length only earns a warning and the text is still returned, unlike a negative
    // length, which is refused.
    EXPECT_EQ(SaveFileCodec::Decode(LengthBeyondData, TestPhrase), std::optional<std::string>(R"({"a":1})"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "says 100 bytes but holds 7"));
}

TEST(SaveFileCodec, AcceptsOneTrailingLineBreak) {
    const std::string unix = std::string(KnownSave) + "\n";
    const std::string windows = std::string(KnownSave) + "\r\n";
    EXPECT_EQ(SaveFileCodec::Decode(unix, TestPhrase), std::optional<std::string>(KnownJson));
    EXPECT_EQ(SaveFileCodec::Decode(windows, TestPhrase), std::optional<std::string>(KnownJson));
}

// One damaged text and the check that should catch it. Reason matters because nullopt alone would
// not show which step refused.
struct BadSave {
    const char* Name;
    std::string Text;
    const char* Reason; // a fragment of the logged warning
};

std::ostream& operator<<(std::ostream& out, const BadSave& c) { return out << c.Name; }

class BadSaveTest : public ::testing::TestWithParam<BadSave> {};

TEST_P(BadSaveTest, IsRefusedWithItsReason) {
    LogCapture log;
    EXPECT_EQ(SaveFileCodec::Decode(GetParam().Text, TestPhrase), std::nullopt);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, GetParam().Reason)) << GetParam().Name;
}

std::string Known() { return std::string(KnownSave); }

std::string Replaced(std::string text, char from, char to) {
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

// gtest allows only letters, digits and underscores in these names, so everything else becomes
// '_'. Names within one suite must still differ after that.
std::string BadSaveName(const ::testing::TestParamInfo<BadSave>& info) {
    std::string name;
    for (const char* c = info.param.Name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

// Each text is shaped to get as far as the check it names. Four spaces, or one space replacing a
// character, keep the length a multiple of 4 and so reach the alphabet check. "QUJD" is valid
// Base64 but only 3 bytes. The block of zeros has the right size and fails only after decryption.
INSTANTIATE_TEST_SUITE_P(Garbage, BadSaveTest,
    ::testing::Values(
        BadSave{"empty", "", "empty"},
        BadSave{"only a line break", "\n", "empty"},
        BadSave{"two line breaks", Known() + "\n\n", "not valid Base64"},
        BadSave{"prose", "this is not a save", "not valid Base64"},
        BadSave{"spaces", "    ", "outside the Base64 alphabet"},
        BadSave{"space inside", Known().substr(0, 20) + " " + Known().substr(21), "outside the Base64 alphabet"},
        BadSave{"leading byte order mark", "\xEF\xBB\xBF" + Known(), "not valid Base64"},
        BadSave{"url-safe alphabet", Replaced(Known(), '/', '_'), "outside the Base64 alphabet"},
        BadSave{"missing padding", Known().substr(0, Known().size() - 1), "not a multiple of 4"},
        BadSave{"padding inside", "QQ==" + Known(), "'=' before the end"},
        BadSave{"three padding characters", "Q===", "'=' before the end"},
        BadSave{"only padding", "====", "'=' before the end"},
        BadSave{"padding then data", "QQ=A", "'=' before the end"},
        BadSave{"three bytes", "QUJD", "3 bytes of ciphertext, not a whole number of 16-byte blocks"},
        BadSave{"one block of zeros", "AAAAAAAAAAAAAAAAAAAAAA==", "wrong pass phrase or damaged data"},
        BadSave{"no room for the length", std::string(NoRoomForLength), "too short to hold its length"},
        BadSave{"length minus one", std::string(LengthMinusOne), "negative length (-1)"},
        BadSave{"most negative length", std::string(LengthMin), "negative length (-2147483648)"}),
    BadSaveName);

// A save cut short, as a crash during a plain overwrite would leave it.
std::vector<BadSave> CutSaves() {
    // 165 bytes of text and the prefix fill 11 blocks, or 176 bytes, written as 236 characters.
    // Dropping the last four leaves 174 bytes, which is ten blocks and 14 bytes over.
    const std::string save = SaveFileCodec::Encode(LongJson(), TestPhrase);
    return {
        BadSave{"cut mid-group", save.substr(0, 63), "not a multiple of 4"},
        BadSave{"cut between groups", save.substr(0, 40), "30 bytes of ciphertext"},
        // 64 characters are 48 bytes, three whole blocks: only the padding
        // check of the third block can tell.
        BadSave{"cut at a block boundary", save.substr(0, 64), "wrong pass phrase or damaged data"},
        BadSave{"last group dropped", save.substr(0, save.size() - 4), "not a whole number of 16-byte blocks"},
        // Changing a character in the last block scrambles its padding.
        BadSave{"last block damaged", save.substr(0, save.size() - 8) +
                                          (save[save.size() - 8] == 'A' ? 'B' : 'A') + save.substr(save.size() - 7),
                "wrong pass phrase or damaged data"},
    };
}

// gtest calls CutSaves() while it registers the tests, so no fixture exists yet and the function
// must manage without one.
INSTANTIATE_TEST_SUITE_P(Damaged, BadSaveTest, ::testing::ValuesIn(CutSaves()), BadSaveName);

// A fresh, empty folder per test.
class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process id keep tests that run at the same time apart. The folder is
        // also cleared first, in case an earlier run ended before TearDown.
        m_Folder = std::filesystem::temp_directory_path() /
                   ("piecework_save_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    std::filesystem::path SavePath() const { return m_Folder / SaveFileCodec::FileName; }

    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_Folder))
            names.push_back(entry.path().filename().string());
        // A directory is listed in no particular order, so the names are sorted to compare with a
        // fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Binary mode keeps line breaks as given. The unnamed stream closes at the end of the
    // statement, so the file is complete when this returns. It writes through a symbolic link, so
    // plant links after the files they point to.
    static void WriteRaw(const std::filesystem::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    static std::string ReadRaw(const std::filesystem::path& path) {
        std::string text(std::filesystem::file_size(path), '\0');
        std::ifstream(path, std::ios::binary).read(text.data(), static_cast<std::streamsize>(text.size()));
        return text;
    }

    std::filesystem::path m_Folder;
};

TEST_F(SaveFileTest, WritesTheTextAndLeavesOnlyTheSave) {
    const std::string save = SaveFileCodec::Encode(KnownJson, TestPhrase);
    ASSERT_TRUE(SaveFileCodec::WriteFile(SavePath(), save));
    EXPECT_EQ(ReadRaw(SavePath()), save);
    // The listing shows that no temporary file was left behind, which reading the save alone would
    // not.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"gorvane"});
    std::string problem;
    EXPECT_EQ(SaveFileCodec::ReadFile(SavePath(), problem), std::optional<std::string>(save));
}

TEST_F(SaveFileTest, ReplacesLongerOldContentCompletely) {
    // 5000 characters against the new save's 44: writing over the old file without shortening it
    // would leave a tail of Q.
    WriteRaw(SavePath(), std::string(5000, 'Q'));
    ASSERT_TRUE(SaveFileCodec::WriteFile(SavePath(), KnownSave));
    EXPECT_EQ(ReadRaw(SavePath()), KnownSave);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"gorvane"});
}

TEST_F(SaveFileTest, NeverWritesThroughWhatIsPlantedAtTheTemporaryNames) {
    // Links at the names older builds wrote through, and at what looks like
    // one of today's: the save must not reach their target.
    const auto victim = m_Folder / "victim";
    WriteRaw(victim, "precious");
    std::filesystem::create_symlink(victim, m_Folder / "gorvane.tmp");
    std::filesystem::create_symlink(victim, m_Folder / "gorvane.tmp-AAAAAAAA");
    WriteRaw(SavePath(), "old");
    ASSERT_TRUE(SaveFileCodec::WriteFile(SavePath(), KnownSave));
    EXPECT_EQ(ReadRaw(SavePath()), KnownSave);
    EXPECT_EQ(ReadRaw(victim), "precious");
    EXPECT_FALSE(std::filesystem::is_symlink(SavePath()));
    // The planted links must still be there too: a write neither uses nor clears away names it did
    // not create.
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"gorvane", "gorvane.tmp", "gorvane.tmp-AAAAAAAA", "victim"}));
}

TEST_F(SaveFileTest, ALinkInPlaceOfTheSaveIsReplacedNotWrittenThrough) {
    const auto victim = m_Folder / "victim";
    WriteRaw(victim, "precious");
    // Renaming a finished file over a link replaces the link itself, whereas opening the path for
    // writing would follow it to victim.
    std::filesystem::create_symlink(victim, SavePath());
    ASSERT_TRUE(SaveFileCodec::WriteFile(SavePath(), KnownSave));
    EXPECT_FALSE(std::filesystem::is_symlink(SavePath()));
    EXPECT_EQ(ReadRaw(SavePath()), KnownSave);
    EXPECT_EQ(ReadRaw(victim), "precious");
}

TEST_F(SaveFileTest, RefusesToWriteASaveTooLongToReadBack) {
    WriteRaw(SavePath(), std::string(KnownSave));
    LogCapture log;
    // ReadFile refuses anything over MaxFileBytes, so a longer save could never be loaded again.
    // WriteFile must turn it down before the good save is replaced.
    EXPECT_FALSE(SaveFileCodec::WriteFile(SavePath(), std::string(SaveFileCodec::MaxFileBytes + 4, 'A')));
    EXPECT_EQ(ReadRaw(SavePath()), KnownSave);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "could not be read back"));
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"gorvane"});
}

TEST_F(SaveFileTest, RefusesEmptyTextAndKeepsTheOldSave) {
    WriteRaw(SavePath(), std::string(KnownSave));
    LogCapture log;
    // This is what Encode returns for empty text, so passing its result straight on cannot wipe
    // out an existing save.
    EXPECT_FALSE(SaveFileCodec::WriteFile(SavePath(), ""));
    EXPECT_EQ(ReadRaw(SavePath()), KnownSave);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "refusing to replace it with nothing"));
}

TEST_F(SaveFileTest, FailsInAMissingFolderWithoutCreatingIt) {
    const auto path = m_Folder / "missing" / "gorvane";
    LogCapture log;
    EXPECT_FALSE(SaveFileCodec::WriteFile(path, KnownSave));
    EXPECT_FALSE(std::filesystem::exists(m_Folder / "missing"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot create"));
}

TEST_F(SaveFileTest, FailedRenameRemovesTheTemporaryFile) {
    // A non-empty folder where the save should be: nothing can be renamed over it.
    std::filesystem::create_directories(SavePath() / "inside");
    LogCapture log;
    EXPECT_FALSE(SaveFileCodec::WriteFile(SavePath(), KnownSave));
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"gorvane"});
    EXPECT_TRUE(std::filesystem::is_directory(SavePath() / "inside"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "rename failed"));
}

TEST_F(SaveFileTest, WritesARelativePathInTheCurrentFolder) {
    // The current folder belongs to the whole process, so it is put back before anything is
    // checked. A bare file name has no parent folder in it, and the temporary file must still end
    // up beside the save.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(m_Folder);
    const bool written = SaveFileCodec::WriteFile(std::filesystem::path(SaveFileCodec::FileName), KnownSave);
    std::filesystem::current_path(previous);
    EXPECT_TRUE(written);
    EXPECT_EQ(ReadRaw(SavePath()), KnownSave);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"gorvane"});
}

TEST_F(SaveFileTest, ReadsTheFileByteForByte) {
    // The line break and what follows it must come back too: ReadFile trims nothing, and accepting
    // a final line break is left to Decode.
    const std::string text = std::string(KnownSave) + "\r\n" + std::string(10000, 'z');
    WriteRaw(SavePath(), text);
    std::string problem;
    EXPECT_EQ(SaveFileCodec::ReadFile(SavePath(), problem), std::optional<std::string>(text));
}

TEST_F(SaveFileTest, ReadOfAMissingFileIsQuietlyNothing) {
    LogCapture log;
    // Filled in beforehand to show that ReadFile clears it. A missing file gives nullopt with an
    // empty problem, a refused one gives nullopt with a reason, and that is how a caller tells a
    // first start from a bad save.
    std::string problem = "unchanged";
    EXPECT_EQ(SaveFileCodec::ReadFile(SavePath(), problem), std::nullopt);
    EXPECT_EQ(problem, "");
    EXPECT_TRUE(log.Lines().empty());
}

// Each refused without blocking or reading it whole, with its reason.
TEST_F(SaveFileTest, ReadRefusesWhatIsNotARegularFileOrIsTooLong) {
    const auto victim = m_Folder / "victim";
    // The link's target is a good save, so the refusal can only be about the link and not about
    // what it leads to.
    WriteRaw(victim, std::string(KnownSave));
    // Opening a named pipe to read normally waits for a writer, so a refusal that came after such
    // an open would hang the test here.
    const std::pair<std::function<void(const std::filesystem::path&)>, std::string> cases[] = {
        {[](const auto& p) { std::filesystem::create_directories(p); }, "is a folder, not a regular file"},
        {[](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "is a named pipe, not a regular file"},
        {[&](const auto& p) { std::filesystem::create_symlink(victim, p); }, "is a symbolic link, not a regular file"},
        {[](const auto& p) { WriteRaw(p, std::string(SaveFileCodec::MaxFileBytes + 1, 'A')); },
         "is 262145 bytes, over its limit of 262144"},
    };
    for (const auto& [plant, why] : cases) {
        // Clears the previous case's plant. For a link this removes the link alone and leaves
        // victim in place.
        std::filesystem::remove_all(SavePath());
        plant(SavePath());
        std::string problem;
        EXPECT_EQ(SaveFileCodec::ReadFile(SavePath(), problem), std::nullopt) << why;
        EXPECT_EQ(problem, why);
    }
}

// Takes the full path of a real save with the default pass phrase, including a balance of 2^64 - 1
// that must come back digit for digit.
TEST_F(SaveFileTest, WrittenSaveLoadsBack) {
    const std::string json = LongJson();
    ASSERT_TRUE(SaveFileCodec::WriteFile(SavePath(), SaveFileCodec::Encode(json)));
    std::string problem;
    const auto text = SaveFileCodec::ReadFile(SavePath(), problem);
    ASSERT_TRUE(text.has_value()) << problem;
    EXPECT_EQ(SaveFileCodec::Decode(*text), std::optional<std::string>(json));
}

} // namespace
} // namespace game
