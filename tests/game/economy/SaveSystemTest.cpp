/*
 * Plays the game against a real data folder and checks which progress comes back, and which files
 * remain, after saves, restarts, damage and half-finished writes. Most tests save some progress or
 * plant files, boot, and then read the coins, levels, folder and captured log. Each save moves the
 * previous one to the backup, so tests that need progress in both files save twice. A new process
 * is imitated by resetting m_Backend and then calling Make, Register and Boot, while the folder
 * under m_Data lives on between the two.
 */
#include "game/core/SpineFixture.h"
#include "game/scene/GameSaveLayout.h"

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "game/economy/SaveFileCodec.h"
#include "engine/platform/AtomicFile.h"
#include "support/FolderCreations.h"
#include "support/PlantedPipe.h"
#include "support/TempFolder.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

using namespace spine;
namespace fs = std::filesystem;

namespace {

// Found from the path of this source, not the working directory, so the source tree must still be
// there when the test runs.
const fs::path kData = fs::path(__FILE__).parent_path() / "data";

// Binary mode keeps the bytes exact for comparisons. A file that cannot be opened reads as an
// empty string, just like an empty file.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Overwrites in place, with neither the game's codec nor a temporary file, so a test can leave any
// bytes it likes. It does not create the folder: tests that plant files before the first Boot call
// create_directories themselves.
void WriteAll(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The accessors ask for the current backend and instances on each call, so they stay right after
// m_Backend is replaced. While it is reset, tests build paths from m_Data.Path() instead.
class SaveSystemTest : public SpineTest {
protected:
    fs::path Folder() { return Backend().GetPlatform().DataFolder(); }
    fs::path Primary() { return Folder() / "gorvane"; }
    fs::path Backup() { return Folder() / "gorvane.bak"; }
    static game::SaveSystem& Save() { return *game::SaveSystem::Instance(); }
    static game::CoinsSystem& Coins() { return *game::CoinsSystem::Instance(); }

    // Matches only at the start of the name, so a backup set aside as "gorvane.bak.corrupt-..." is
    // not counted here.
    std::vector<fs::path> SetAside() {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(Folder()))
            if (entry.path().filename().string().rfind("gorvane.corrupt-", 0) == 0) found.push_back(entry.path());
        return found;
    }

    // A game with progress worth keeping, saved.
    void PlaySomeAndSave() {
        Boot();
        RunUntilLevelStarted();
        // 2^60 + 7 is 1152921504606846983. Doubles of that size are 256 apart, so an amount that
        // passed through one would come back as 2^60 and lose the 7.
        Coins().SetCoins((1ull << 60) + 7);
        // Passing true leaves the coins alone, which the exact amounts expected later depend on.
        game::UpgradeSystem::Instance()->TryUpgradeSpeed(true);
        Structure().GetPiece();
        // Leaves the level with the 2 pieces that the round trip looks for.
        Levels().DecreaseLevelPiecesCount(1);
        Save().SaveGame();
    }

    // Writes a document (as JSON) into the primary file with the game's codec.
    void PlantDocument(const std::string& json) {
        // A failed ASSERT here returns from this helper only; the calling test carries on.
        ASSERT_TRUE(game::SaveFileCodec::WriteFile(Primary(), game::SaveFileCodec::Encode(json)));
    }
};

TEST_F(SaveSystemTest, RoundTripRestoresEveryRecordExactly) {
    PlaySomeAndSave();
    // This moves the world index from its default, so that it too has something to prove after the
    // restart. The coins must still be exact, so true costs nothing here either.
    Worlds().UnlockNextWorld(true); // saves too
    Restart();
    EXPECT_EQ(Coins().Coins(), (1ull << 60) + 7) << "64-bit amounts survive exactly";
    EXPECT_TRUE(Coins().StartCoinsAdded());
    EXPECT_EQ(Worlds().LastOpenWorldIndex(), 1);
    EXPECT_EQ(Worlds().CurrentWorldIndex(), 1);
    ASSERT_EQ(Levels().WorldsState().size(), 1u);
    EXPECT_EQ(Levels().WorldsState()[0].WorldName, "Meadow");
    EXPECT_EQ(Levels().WorldsState()[0].CurrentLevelPiecesCount, 2);
    EXPECT_EQ(Levels().LevelCount, 1);
    ASSERT_EQ(game::UpgradeSystem::Instance()->WorldsUpgrade().size(), 1u);
    EXPECT_EQ(game::UpgradeSystem::Instance()->WorldsUpgrade()[0].Speed, 1);
}

TEST_F(SaveSystemTest, ReadsTheGoldenFileMadeByTheOpensslTool) {
    // Nothing has booted yet, and copy_file throws when the target folder is missing.
    fs::create_directories(Backend().GetPlatform().DataFolder());
    fs::copy_file(kData / "golden.gorvane", Primary());
    Boot();
    // 2^53 + 1, the first whole number a double cannot hold: a detour through floating point would
    // give 9007199254740992.
    EXPECT_EQ(Coins().Coins(), 9007199254740993ull);
    EXPECT_TRUE(Coins().StartCoinsAdded());
    EXPECT_EQ(Levels().LevelCount, 12);
    ASSERT_EQ(Levels().WorldsState().size(), 1u);
    EXPECT_EQ(Levels().WorldsState()[0].CurrentLevelIndex, 3);
    EXPECT_EQ(Levels().WorldsState()[0].PrevCycle, 8);
    EXPECT_EQ(Levels().WorldsState()[0].CurrentLevelPiecesCount, 40);
    EXPECT_EQ(game::AFKIncome::Instance()->LeaveTime(), 638700000000000000);
    EXPECT_TRUE(Save().LastLoadProblem().empty());
}

// The JSON is encoded as it stands, so even a change of white space in golden.json needs a
// matching new golden.gorvane.
TEST_F(SaveSystemTest, WritesTheSameBytesTheOpensslToolDoes) {
    // The codec is deterministic (the IV is the key), so encoding the golden
    // document must reproduce the golden file exactly.
    EXPECT_EQ(game::SaveFileCodec::Encode(ReadAll(kData / "golden.json")), ReadAll(kData / "golden.gorvane"));
}

TEST_F(SaveSystemTest, SavedDocumentHasTheRecordsInTheirOrder) {
    Boot();
    Backend().Step();
    Save().SaveGame();
    std::string problem;
    auto json = game::SaveSystem::DecodeFile(Primary(), problem);
    ASSERT_TRUE(json) << problem;
    // ordered_json keeps the keys as written; plain json would sort them by name and hide the
    // order under test.
    auto doc = nlohmann::ordered_json::parse(*json);
    std::vector<std::string> keys;
    for (auto it = doc.begin(); it != doc.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"Time", "LevelsSystem", "CoinsSystem", "UpgradeSystem", "AFKIncome",
                                              "WorldsController", "AdSystem", "RateUs"}));
    EXPECT_EQ(doc["AdSystem"]["FirstPlay"], true) << "never played an ad: the first-play hold is still on";
    EXPECT_EQ(doc["RateUs"]["Status"], -1) << "0 would mean never ask again";
    // This looks at the whole text, string values included, so it also relies on no saved value
    // holding a space.
    EXPECT_EQ(json->find(' '), std::string::npos) << "written compactly";
}

// Content is a function so that encoding happens inside the running test, not while the static
// tables are built. Name becomes part of the test's name, so it must be unique and made of letters
// and digits.
struct CorruptCase {
    const char* Name;
    std::function<std::string()> Content; // the bytes of the bad file
};

// WithParamInterface adds the parameter alone; TestWithParam would bring in a second Test base
// beside the fixture's.
class CorruptSaveTest : public SaveSystemTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptSaveTest, IsMovedAsideAndTheBackupIsUsed) {
    PlaySomeAndSave();
    Save().SaveGame(); // the first save becomes the backup
    ASSERT_TRUE(fs::exists(Backup()));
    const std::string bad = GetParam().Content();
    // The old game is gone before the bad file is planted, so nothing it writes on the way out can
    // replace that file.
    Engine().SendApplicationQuit();
    m_Backend.reset();
    WriteAll(m_Data.Path() / "gorvane", bad);
    m_Backend = Make();
    Register();
    // The capture has to exist before Boot, because the warning is logged during the load.
    engine::LogCapture log;
    Boot();
    EXPECT_EQ(Coins().Coins(), (1ull << 60) + 7) << "progress comes back from the backup";
    EXPECT_FALSE(Save().LastLoadProblem().empty());
    const auto aside = SetAside();
    ASSERT_EQ(aside.size(), 1u) << "the bad file is kept, never overwritten";
    // Byte for byte the planted content: the file was moved, not repaired or written again.
    EXPECT_EQ(ReadAll(aside[0]), bad);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "cannot be read"));
}

std::string Encoded(const std::string& json) { return game::SaveFileCodec::Encode(json); }

// The rows fail at successive stages: Base64, decryption, JSON syntax, the document's shape, then
// the kind and range of single fields. In CutShort, 400 spaces come before the "{}", so half of
// the encoded text can never reach the braces, however well it decodes. WrongKey holds a valid
// document, so only the key can refuse it. 99999999999 is beyond the 2147483647 of a 32-bit
// integer.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CorruptSaveTest,
    ::testing::Values(
        CorruptCase{"NotBase64", [] { return std::string("this is not a save file!"); }},
        CorruptCase{"WrongKey", [] { return game::SaveFileCodec::Encode(R"({"CoinsSystem":{"Coins":1}})", "another-phrase"); }},
        CorruptCase{"CutShort", [] { std::string s = Encoded(std::string(400, ' ') + "{}"); return s.substr(0, s.size() / 2); }},
        CorruptCase{"NotJson", [] { return Encoded("{\"CoinsSystem\": {\"Coins\": 12"); }},
        CorruptCase{"NotAnObject", [] { return Encoded("[1, 2, 3]"); }},
        CorruptCase{"RecordOfTheWrongKind", [] { return Encoded(R"({"CoinsSystem": 5})"); }},
        CorruptCase{"FieldOfTheWrongKind", [] { return Encoded(R"({"CoinsSystem": {"Coins": "lots"}})"); }},
        CorruptCase{"NegativeCoins", [] { return Encoded(R"({"CoinsSystem": {"Coins": -3}})"); }},
        CorruptCase{"IndexOutOfRange", [] { return Encoded(R"({"WorldsController": {"OpenWorldsCount": 99999999999}})"); }},
        CorruptCase{"BadArrayEntry",
                    [] { return Encoded(R"({"LevelsSystem": {"WorldsState": [{"WorldName": 7}]}})"); }}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST_F(SaveSystemTest, ABadFileWithNoBackupGivesDefaultsAndIsKept) {
    fs::create_directories(Backend().GetPlatform().DataFolder());
    WriteAll(Primary(), Encoded(R"({"CoinsSystem": {"Coins": "lots"}})"));
    Boot();
    EXPECT_EQ(Coins().Coins(), 50u) << "defaults, then the start gift";
    EXPECT_EQ(SetAside().size(), 1u);
    // The problem gives the path down to the field, so a log line alone tells which value was
    // refused.
    EXPECT_NE(Save().LastLoadProblem().find("SaveFile.CoinsSystem.Coins"), std::string::npos) << Save().LastLoadProblem();
}

TEST_F(SaveSystemTest, AbsentRecordLeavesItsDefaultsAndLoadsTheRest) {
    fs::create_directories(Backend().GetPlatform().DataFolder());
    // StartCoinsAdded is true so that the start gift of 50 is not added to the 777.
    PlantDocument(R"({"CoinsSystem":{"Coins":777,"StartCoinsAdded":true},"WorldsController":{"OpenWorldsCount":1}})");
    Boot();
    EXPECT_EQ(Coins().Coins(), 777u);
    EXPECT_EQ(Worlds().CurrentWorldIndex(), 1);
    EXPECT_TRUE(Levels().WorldsState().empty());
    EXPECT_TRUE(Save().LastLoadProblem().empty());
    EXPECT_TRUE(SetAside().empty()) << "an absent record is not damage";
}

// Checking must finish for the whole document before anything is applied. Applying record by
// record would leave 1234 coins beside the old upgrades, a mix that was never saved.
TEST_F(SaveSystemTest, ACheckedLoadAppliesNothingWhenAnyRecordIsBad) {
    Boot();
    const uint64_t before = Coins().Coins();
    EXPECT_FALSE(Save().Deserialize(R"({"CoinsSystem":{"Coins":1234},"UpgradeSystem":{"WorldUpgrades":5}})"));
    EXPECT_EQ(Coins().Coins(), before) << "the coins record came first but was not applied";
}

TEST_F(SaveSystemTest, CrashAtAnyStepOfAWriteLosesNoCompletedSave) {
    PlaySomeAndSave();
    const std::string firstSave = ReadAll(Primary());
    Coins().SetCoins(999);
    Save().SaveGame();
    const std::string secondSave = ReadAll(Primary());
    // The cases below tell the saves apart by their content, so two equal saves would prove
    // nothing.
    ASSERT_NE(firstSave, secondSave);
    // This third write moves the 999 coins into the backup. Without it the backup would still hold
    // the first save, and the case with only the backup left would load 2^60 + 7.
    Engine().SendApplicationPause(true); // written again, same state

    // Leave receives the folder after a good primary and backup are in place, and changes it to
    // what the crash would leave.
    struct Crash {
        const char* When;
        std::function<void(const fs::path& folder)> Leave; // what a crash mid-write leaves behind
        uint64_t Expected;
    };
    const std::vector<Crash> crashes = {
        {"while writing the temporary file",
         [&](const fs::path& f) { WriteAll(f / "gorvane.tmp", secondSave.substr(0, 10)); }, 999},
        {"after the temporary file, before the rename",
         [&](const fs::path& f) { WriteAll(f / "gorvane.tmp", secondSave); }, 999},
        {"while copying the backup",
         [&](const fs::path& f) { WriteAll(f / "gorvane.bak.tmp", firstSave.substr(0, 7)); }, 999},
        {"with the save gone and only the backup left",
         [&](const fs::path& f) { fs::remove(f / "gorvane"); }, 999},
    };
    const std::string savedPrimary = ReadAll(Primary());
    const std::string savedBackup = ReadAll(Backup());
    Engine().SendApplicationQuit();
    m_Backend.reset();
    // Both files are put back for each case, since the previous boot may have changed them. The
    // backend is reset without a quit, as a dying process would go.
    for (const Crash& crash : crashes) {
        SCOPED_TRACE(crash.When);
        WriteAll(m_Data.Path() / "gorvane", savedPrimary);
        WriteAll(m_Data.Path() / "gorvane.bak", savedBackup);
        crash.Leave(m_Data.Path());
        m_Backend = Make();
        Register();
        Boot();
        EXPECT_EQ(Coins().Coins(), crash.Expected);
        m_Backend.reset();
    }
    // The loop ends with m_Backend empty; this hands the fixture a backend again.
    m_Backend = Make();
}

TEST_F(SaveSystemTest, PausingSavesEachTimeAndResumingDoesNot) {
    Boot();
    Backend().Step();
    auto& clock = Backend().GetPlatform().Clock();
    // Reads the time stamp from the file, or -1 when it does not decode. With the clock fixed at a
    // different value before each event, the stamp tells which event wrote last.
    auto savedTime = [&] {
        std::string problem;
        auto json = game::SaveSystem::DecodeFile(Primary(), problem);
        return json ? nlohmann::json::parse(*json)["Time"].get<int64_t>() : -1;
    };
    clock.SetFixedTicks(1000);
    Engine().SendApplicationPause(true);
    EXPECT_EQ(savedTime(), 1000);
    clock.SetFixedTicks(2000);
    // A second pause with no resume between them must still write: the stamp goes from 1000 to
    // 2000.
    Engine().SendApplicationPause(true);
    EXPECT_EQ(savedTime(), 2000);
    clock.SetFixedTicks(3000);
    Engine().SendApplicationPause(false);
    EXPECT_EQ(savedTime(), 2000);
}

TEST_F(SaveSystemTest, DeleteSaveWipesProgressAndTheNextStartGivesTheGiftAgain) {
    PlaySomeAndSave();
    // A preference lives outside the save file, so it shows that the wipe covers those as well.
    Backend().GetPlatform().Prefs().SetInt("MusicActive", 0);
    Save().DeleteSave();
    EXPECT_FALSE(fs::exists(Primary()));
    EXPECT_FALSE(fs::exists(Backup()));
    EXPECT_FALSE(Backend().GetPlatform().Prefs().HasKey("MusicActive"));
    // 0 and not 50: the gift is not given by the wipe but by the next start.
    EXPECT_EQ(Coins().Coins(), 0u);
    EXPECT_FALSE(Coins().StartCoinsAdded());
    EXPECT_TRUE(Levels().WorldsState().empty());
    m_Backend.reset(); // gone without a save
    m_Backend = Make();
    Register();
    Boot();
    EXPECT_EQ(Coins().Coins(), 50u);
}

TEST_F(SaveSystemTest, CheckJudgesDocumentsAsTheGameDoes) {
    std::string problem;
    EXPECT_TRUE(game::GameSaveLayout::Get().Check(ReadAll(kData / "golden.json"), problem)) << problem;
    // A boolean is refused where an integer belongs, although the JSON library's own get<int>
    // would quietly turn true into 1.
    EXPECT_FALSE(game::GameSaveLayout::Get().Check(R"({"RateUs": {"Status": true}})", problem));
    EXPECT_EQ(problem, "SaveFile.RateUs.Status: expected an integer");
}

} // namespace

namespace {

// What stands in the data folder besides the save and its backup.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // Folder iteration has no set order; sorting lets the result be compared with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// SaveProgressInBoth leaves no game running, so a test can change the files by way of
// m_Data.Path() and open a log capture before StartAgain loads them. Folder() and Backup() are for
// use once a game runs again.
class SaveFileTrustTest : public SaveSystemTest {
protected:
    // A game with progress saved twice, so the backup holds it too; then the
    // game quits.
    void SaveProgressInBoth() {
        PlaySomeAndSave();
        Save().SaveGame();
        ASSERT_TRUE(fs::exists(Backup()));
        Engine().SendApplicationQuit();
        m_Backend.reset();
    }
    void StartAgain() {
        m_Backend = Make();
        Register();
        Boot();
    }
    // The first match by name, or an empty string. The prefix "gorvane" does not match a backup
    // set aside, because ".corrupt-" must follow it directly.
    std::string KeptAs(const std::string& prefix) {
        for (const std::string& name : Names(Folder()))
            if (StartsWith(name, prefix + ".corrupt-")) return name;
        return "";
    }
    // The coins a save file holds, or nothing when it does not read.
    std::optional<uint64_t> BackupCoins() { return CoinsIn(m_Data.Path() / "gorvane.bak"); }
    // Empty only when the file does not decode. A document without the coins makes get throw,
    // which fails the test instead of passing for an unreadable file.
    static std::optional<uint64_t> CoinsIn(const fs::path& file) {
        std::string problem;
        const auto json = game::SaveSystem::DecodeFile(file, problem);
        if (!json) return std::nullopt;
        return nlohmann::json::parse(*json)["CoinsSystem"]["Coins"].get<uint64_t>();
    }
};

TEST_F(SaveFileTrustTest, APipeInPlaceOfTheSaveIsKeptAsideWithoutWaitingAndTheBackupIsUsed) {
    SaveProgressInBoth();
    fs::remove(m_Data.Path() / "gorvane");
    // Opening a pipe for reading normally waits until someone opens it for writing, so a load that
    // simply opened the path could hang the start.
    testing_support::PlantedPipe pipe(m_Data.Path() / "gorvane");
    ASSERT_TRUE(pipe.Made());
    engine::LogCapture log;
    StartAgain();
    EXPECT_FALSE(pipe.ReaderWasBlocked()) << "the start waited on the pipe";
    EXPECT_EQ(Coins().Coins(), (1ull << 60) + 7) << "progress comes back from the backup";
    const std::string kept = KeptAs("gorvane");
    ASSERT_FALSE(kept.empty());
    // symlink_status looks at the entry without opening it. Type fifo shows that the pipe itself
    // was renamed, not its content copied.
    EXPECT_EQ(fs::symlink_status(Folder() / kept).type(), fs::file_type::fifo);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "is a named pipe, not a regular file"));
}

TEST_F(SaveFileTrustTest, APipeInPlaceOfTheBackupIsKeptAsideWithoutWaiting) {
    fs::create_directories(m_Data.Path());
    testing_support::PlantedPipe pipe(m_Data.Path() / "gorvane.bak");
    ASSERT_TRUE(pipe.Made());
    Boot(); // no save: the backup is tried
    EXPECT_FALSE(pipe.ReaderWasBlocked()) << "the start waited on the pipe";
    EXPECT_EQ(Coins().Coins(), 50u) << "a fresh game";
    EXPECT_FALSE(KeptAs("gorvane.bak").empty());
    // The pipe was moved away, which leaves the name free for a later backup.
    EXPECT_FALSE(fs::exists(Backup()));
}

// A link in place of the save is damage too: moved aside, its target never
// read or written.
TEST_F(SaveFileTrustTest, ALinkInPlaceOfTheSaveIsKeptAsideAndItsTargetLeftAlone) {
    SaveProgressInBoth();
    const fs::path elsewhere = m_Data.Path() / "elsewhere";
    // The target stays a perfectly good save, so following the link would load without any
    // complaint.
    fs::rename(m_Data.Path() / "gorvane", elsewhere);
    const std::string target = ReadAll(elsewhere);
    fs::create_symlink(elsewhere, m_Data.Path() / "gorvane");
    StartAgain();
    EXPECT_EQ(Coins().Coins(), (1ull << 60) + 7) << "from the backup";
    // The target and the backup hold the same coins, so it is the link set aside that shows it was
    // refused.
    EXPECT_FALSE(KeptAs("gorvane").empty());
    Save().SaveGame();
    EXPECT_EQ(ReadAll(elsewhere), target);
}

TEST_F(SaveFileTrustTest, ASaveFarLongerThanAnySaveIsRefusedUnreadWithOneClearLine) {
    SaveProgressInBoth();
    // Valid Base64 all the way: only its length gives it away.
    WriteAll(m_Data.Path() / "gorvane", std::string(1 << 20, 'A'));
    engine::LogCapture log;
    StartAgain();
    EXPECT_EQ(Coins().Coins(), (1ull << 60) + 7) << "from the backup";
    const std::string kept = KeptAs("gorvane");
    ASSERT_FALSE(kept.empty());
    // 1 << 20 is 1048576 bytes, four times the limit of 262144, and all of them are kept.
    EXPECT_EQ(fs::file_size(Folder() / kept), 1u << 20);
    // Counted rather than searched for, so that a message logged twice fails as well.
    size_t lines = 0;
    for (const auto& line : log.Lines())
        if (line.Level == engine::LogLevel::Warning && line.Text.find("gorvane") != std::string::npos &&
            line.Text.find("over its limit of 262144") != std::string::npos)
            ++lines;
    EXPECT_EQ(lines, 1u);
}

// Gives count + 1 keys at the top level: ManyKeys(2) is {"CoinsSystem":{"Coins":5},"k0":0,"k1":0}.
// So 200 makes 201 keys, under the limit of 256 for one object, and 100000 is far over it.
std::string ManyKeys(int count) {
    std::string text = "{\"CoinsSystem\":{\"Coins\":5}";
    for (int i = 0; i < count; ++i) text += ",\"k" + std::to_string(i) + "\":0";
    return text + "}";
}

TEST_F(SaveFileTrustTest, ADocumentWithFarMoreKeysThanASaveIsRefused) {
    std::string problem;
    EXPECT_FALSE(game::GameSaveLayout::Get().Check(ManyKeys(100'000), problem));
    EXPECT_NE(problem.find("has an object of more than 256 keys"), std::string::npos) << problem;

    // Many small records: the whole document's count.
    std::string worlds = R"({"LevelsSystem":{"WorldsState":[)";
    // 9000 records of 2 keys make 18000, over the 16384 for a document, while each object stays
    // far below its own limit. Only the total can refuse this one.
    for (int i = 0; i < 9000; ++i) worlds += std::string(i ? "," : "") + R"({"WorldName":"W","PrevCycle":1})";
    EXPECT_FALSE(game::GameSaveLayout::Get().Check(worlds + "]}}", problem));
    EXPECT_NE(problem.find("holds more than 16384 keys"), std::string::npos) << problem;

    // Unknown keys within reason are still ignored, as always.
    EXPECT_TRUE(game::GameSaveLayout::Get().Check(ManyKeys(200), problem)) << problem;
}

struct MissingRecordsCase {
    const char* Name;
    const char* Document;
    const char* Named; // what the warning names
};

class MissingRecordsTest : public SaveFileTrustTest, public ::testing::WithParamInterface<MissingRecordsCase> {};

// A save lacking records loads as a fresh game for them; the backup keeps the
// progress through every later save of that run, and a copy of it is kept
// for good, through later runs.
TEST_P(MissingRecordsTest, LoadFreshButNeverCostTheBackup) {
    SaveProgressInBoth();
    ASSERT_EQ(BackupCoins(), (1ull << 60) + 7);
    ASSERT_TRUE(game::SaveFileCodec::WriteFile(m_Data.Path() / "gorvane",
                                               game::SaveFileCodec::Encode(GetParam().Document)));
    engine::LogCapture log;
    // Watching starts before the game does, so files that are created and gone again during the
    // start are caught too.
    testing_support::FolderCreations created(m_Data.Path());
    ASSERT_TRUE(created.Watching());
    StartAgain();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, GetParam().Named)) << "the warning names what is missing";
    // A crash while the copy is written leaves its temporary; only the
    // backup's own temporaries are cleaned by the next start.
    for (const std::string& name : created.Take()) {
        // Files still present are not leftovers of a write; only names that have vanished must be
        // ones the next start would recognise.
        if (fs::exists(Folder() / name)) continue;
        EXPECT_TRUE(engine::AtomicFile::IsTemporaryOf(Backup(), name) ||
                    engine::AtomicFile::IsTemporaryOf(Primary(), name))
            << name << " was written and gone, and the next start would not clean it after a crash";
    }
    EXPECT_TRUE(SetAside().empty()) << "absent records are not damage";
    // An ordinary save would already push the poorer document into the backup, and the second
    // would push the fresh game's state there. Neither may replace the richer progress.
    Save().SaveGame();
    Save().SaveGame();
    EXPECT_EQ(BackupCoins(), (1ull << 60) + 7) << "the backup did not move backwards";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "the backup save holds"));
    // Two more saves in a new run try the lasting copy: it must survive them, and this run must
    // not add another one.
    Restart();
    Save().SaveGame();
    Save().SaveGame();
    std::vector<std::string> kept;
    for (const std::string& name : Names(Folder()))
        if (StartsWith(name, "gorvane.bak.kept-")) kept.push_back(name);
    ASSERT_EQ(kept.size(), 1u) << "the older progress is kept for good";
    EXPECT_EQ(CoinsIn(Folder() / kept[0]), (1ull << 60) + 7);
}

// The empty document lacks everything, yet the warning does not list Time. In the other two, an
// empty object counts as a record that is present, so only the one left out is named.
INSTANTIATE_TEST_SUITE_P(
    Records, MissingRecordsTest,
    ::testing::Values(MissingRecordsCase{"EmptyDocument", "{}",
                                         "has no LevelsSystem, CoinsSystem, UpgradeSystem, AFKIncome, "
                                         "WorldsController, AdSystem, RateUs records"},
                      MissingRecordsCase{"NoLevels",
                                         R"({"CoinsSystem":{"Coins":3,"StartCoinsAdded":true},"UpgradeSystem":{},)"
                                         R"("AFKIncome":{},"WorldsController":{},"AdSystem":{},"RateUs":{}})",
                                         "has no LevelsSystem record"},
                      MissingRecordsCase{"NoUpgrades",
                                         R"({"LevelsSystem":{},"CoinsSystem":{"Coins":3,"StartCoinsAdded":true},)"
                                         R"("AFKIncome":{},"WorldsController":{},"AdSystem":{},"RateUs":{}})",
                                         "has no UpgradeSystem record"}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST_F(SaveFileTrustTest, LinksPlantedAtTheTemporaryNamesAreNeverWrittenThrough) {
    fs::create_directories(m_Data.Path());
    // A folder of its own, so that the file the links point to is not among the game's files.
    const testing_support::TempFolder outside;
    const fs::path victim = outside.Path() / "victim";
    WriteAll(victim, "precious");
    PlaySomeAndSave();
    // Opening either of these names for writing in the usual way would follow the link and empty
    // the victim.
    for (const char* name : {"gorvane.tmp", "gorvane.bak.tmp"}) fs::create_symlink(victim, Folder() / name);
    Save().SaveGame(); // writes the save and rotates the backup
    Save().SaveGame();
    EXPECT_EQ(ReadAll(victim), "precious");
    // The saves did go through in spite of the links, and the backup reads back whole.
    EXPECT_EQ(BackupCoins(), (1ull << 60) + 7);
}

TEST_F(SaveFileTrustTest, TemporariesLeftByACrashAreRemovedAtTheNextStart) {
    fs::create_directories(m_Data.Path());
    const testing_support::TempFolder outside;
    const fs::path victim = outside.Path() / "victim";
    WriteAll(victim, "precious");
    // Two forms are cleaned: the bare temporary name, and that name with a dash and eight letters
    // or digits. "gorvane.tmp-short" has only five after the dash, so it stays.
    for (const char* stray : {"gorvane.tmp", "gorvane.bak.tmp", "gorvane.tmp-Ab3dEf9Z", "gorvane.bak.tmp-zzzzzzzz"})
        WriteAll(m_Data.Path() / stray, "half a save");
    fs::create_symlink(victim, m_Data.Path() / "gorvane.tmp-LinkLink");
    // Not ours: names that only look alike, and a folder.
    for (const char* other : {"gorvane.tmp-short", "gorvane.tmpfile", "notes.txt"}) WriteAll(m_Data.Path() / other, "x");
    // The name fits the pattern exactly; it is being a folder that spares it.
    fs::create_directories(m_Data.Path() / "gorvane.tmp-Folder00");
    Boot();
    std::vector<std::string> left;
    // Boot may create files of its own, so only the names this test planted are gathered for the
    // comparison.
    for (const std::string& name : Names(m_Data.Path()))
        if (name.find(".tmp") != std::string::npos || name == "notes.txt") left.push_back(name);
    EXPECT_EQ(left, (std::vector<std::string>{"gorvane.tmp-Folder00", "gorvane.tmp-short", "gorvane.tmpfile",
                                              "notes.txt"}));
    EXPECT_EQ(ReadAll(victim), "precious") << "a link is removed, not followed";
}

} // namespace
