#include "app/BuildInfo.h"
#include "app/CommandLine.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifndef PIECEWORK_APP
#error "the test needs the game's path (PIECEWORK_APP)"
#endif

namespace {

namespace fs = std::filesystem;

struct Ran {
    int Status = -1;
    std::string Out;
    std::string Err;
};

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The built game, started from `folder` (never the build or source tree),
// so what it finds it finds from its own location.
class ProgramTest : public ::testing::Test {
protected:
    Ran Run(const std::string& arguments) {
        const fs::path out = m_Folder.Path() / "out.txt";
        const fs::path err = m_Folder.Path() / "err.txt";
        std::ostringstream command;
        command << "cd \"" << m_Folder.Path().string() << "\" && \"" << PIECEWORK_APP << "\" " << arguments << " > \""
                << out.string() << "\" 2> \"" << err.string() << "\" < /dev/null";
        const int status = std::system(command.str().c_str());
        Ran ran;
        ran.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        ran.Out = ReadAll(out);
        ran.Err = ReadAll(err);
        return ran;
    }

    testing_support::TempFolder m_Folder;
};

TEST_F(ProgramTest, VersionPrintsTheProjectVersion) {
    const Ran ran = Run("--version");
    EXPECT_EQ(ran.Status, 0) << ran.Err;
    EXPECT_EQ(ran.Out, "piecework " + std::string(app::build::Version) + "\n");
}

TEST_F(ProgramTest, HelpPrintsTheUsage) {
    const Ran ran = Run("--help");
    EXPECT_EQ(ran.Status, 0) << ran.Err;
    EXPECT_EQ(ran.Out, app::CommandLine::Usage());
}

TEST_F(ProgramTest, AWrongFlagGetsOneLineAndThePointerToHelp) {
    const Ran ran = Run("--headless --secnds 5");
    EXPECT_EQ(ran.Status, 2);
    EXPECT_EQ(ran.Err, "piecework: unknown option '--secnds'; did you mean --seconds?\n"
                       "run 'piecework --help' for the options\n");
    EXPECT_EQ(ran.Out, "");
}

// Numbers past a flag's range stop the program before it plays, in one line,
// and never reach a conversion that overflows (a headless run's frame count).
TEST_F(ProgramTest, ANumberOutOfRangeIsRefusedBeforeAnythingRuns) {
    for (const char* value : {"36000000", "1e308", "nan", "-5"}) {
        const Ran ran = Run(std::string("--headless --seconds ") + value + " --data-dir data");
        EXPECT_EQ(ran.Status, 2) << value << ": " << ran.Out << ran.Err;
        EXPECT_EQ(ran.Err.rfind("piecework: --seconds takes a number of seconds above 0, up to 10000000", 0), 0u)
            << ran.Err;
        EXPECT_EQ(ran.Out, "");
        EXPECT_FALSE(fs::exists(m_Folder.Path() / "data")) << "nothing ran";
    }
}

// Which file stands at `path`: a save writes a new one and renames it over.
std::string FileIdentity(const fs::path& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return "none";
    return std::to_string(info.st_ino) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
           std::to_string(info.st_mtim.tv_nsec) + ":" + std::to_string(info.st_size);
}

// The game started in the background with its output in a file, to be
// stopped by a signal the way a session's end or a service manager stops it.
class Background {
public:
    Background(const std::vector<std::string>& arguments, const fs::path& out) {
        std::vector<std::string> line{PIECEWORK_APP};
        line.insert(line.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : line) argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&files, 1, 2);
        posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
        if (posix_spawn(&m_Pid, PIECEWORK_APP, &files, nullptr, argv.data(), environ) != 0) m_Pid = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    ~Background() {
        if (m_Pid > 0 && !m_Reaped) {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
        }
    }
    bool Started() const { return m_Pid > 0; }
    pid_t Pid() const { return m_Pid; }
    void Signal(int signal) const { kill(m_Pid, signal); }
    // The wait status once it has ended.
    int Wait() {
        int status = 0;
        waitpid(m_Pid, &status, 0);
        m_Reaped = true;
        return status;
    }

private:
    pid_t m_Pid = -1;
    bool m_Reaped = false;
};

// SIGTERM, SIGINT and SIGHUP in every mode: the game saves, as a quit does,
// and exits with 128 + the signal (it used to die at once, its progress since
// the last level start unsaved).
TEST_F(ProgramTest, AStopSignalSavesAndExitsWithItsNumberInEveryMode) {
    const struct {
        std::vector<std::string> Mode;
        int Signal;
    } cases[] = {
        {{"--headless", "--seconds", "100000"}, SIGTERM},
        {{"--headless", "--seconds", "100000"}, SIGINT},
        {{"--headless", "--seconds", "100000"}, SIGHUP},
        {{"--autoplay", "--levels", "1000"}, SIGTERM},
        {{"--monkey", "--seconds", "100000"}, SIGINT},
    };
    int round = 0;
    for (const auto& c : cases) {
        const fs::path data = m_Folder.Path() / ("data" + std::to_string(++round));
        const fs::path out = m_Folder.Path() / ("run" + std::to_string(round) + ".txt");
        SCOPED_TRACE(c.Mode.front() + " " + strsignal(c.Signal));
        std::vector<std::string> arguments = c.Mode;
        arguments.insert(arguments.end(), {"--data-dir", data.string(), "--seed", "5"});
        Background game(arguments, out);
        ASSERT_TRUE(game.Started());
        // Playing once the first level's start is saved.
        for (int tries = 0; tries < 600 && !fs::exists(data / "gorvane"); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(fs::exists(data / "gorvane")) << ReadAll(out);
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // well into play
        const std::string before = FileIdentity(data / "gorvane");
        game.Signal(c.Signal);
        const int status = game.Wait();
        const std::string said = ReadAll(out);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself: " << said;
        EXPECT_EQ(WEXITSTATUS(status), 128 + c.Signal) << said;
        EXPECT_NE(said.find(std::string("piecework: SIG") + sigabbrev_np(c.Signal)), std::string::npos) << said;
        ASSERT_TRUE(fs::is_regular_file(data / "gorvane")) << said;
        EXPECT_NE(FileIdentity(data / "gorvane"), before) << "saved on the way out";
    }
}

// Two games on one data folder wrote over each other's saves: the second
// one now says who has it and exits 1, whatever its mode; runs in folders
// of their own are not in the way.
TEST_F(ProgramTest, ASecondGameOnTheSameDataFolderIsRefusedNamingTheFirst) {
    const fs::path data = m_Folder.Path() / "data";
    Background first({"--headless", "--seconds", "100000", "--data-dir", data.string()}, m_Folder.Path() / "first.txt");
    ASSERT_TRUE(first.Started());
    for (int tries = 0; tries < 600 && !fs::exists(data / "gorvane"); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(fs::exists(data / "gorvane"));
    const std::string before = FileIdentity(data / "gorvane");
    // What the first game's preferences write would leave for a moment: a
    // game starting on the folder tidies such files away, so a refused one
    // must never get that far.
    std::ofstream(data / "prefs.json.tmp") << "a write in flight";

    const std::string taken = "piecework: another game is using the data folder " + data.string() + " (process " +
                              std::to_string(first.Pid()) + "); close that one first, or give this one a folder " +
                              "of its own with --data-dir\n";
    for (const char* mode : {"--headless --seconds 1", "--monkey --seconds 1", "--autoplay --levels 1"}) {
        SCOPED_TRACE(mode);
        const Ran second = Run(std::string(mode) + " --data-dir \"" + data.string() + "\"");
        EXPECT_EQ(second.Status, 1) << second.Out << second.Err;
        EXPECT_EQ(second.Err, taken);
    }
    EXPECT_EQ(FileIdentity(data / "gorvane"), before) << "the refused ones wrote nothing there";
    EXPECT_TRUE(fs::exists(data / "prefs.json.tmp")) << "nor tidied anything away";

    const Ran elsewhere = Run("--monkey --seconds 1");
    EXPECT_EQ(elsewhere.Status, 0) << "a scratch folder of its own: " << elsewhere.Err;

    first.Signal(SIGTERM);
    first.Wait();
    const Ran after = Run("--headless --seconds 1 --data-dir \"" + data.string() + "\"");
    EXPECT_EQ(after.Status, 0) << "free once the first has gone: " << after.Err;
}

TEST_F(ProgramTest, FindsItsContentFromWhereItIsAndKeepsDataWhereItIsTold) {
    const fs::path data = m_Folder.Path() / "data";
    const Ran ran = Run("--headless --seconds 3 --seed 3 --data-dir \"" + data.string() + "\"");
    ASSERT_EQ(ran.Status, 0) << ran.Out << ran.Err;
    EXPECT_NE(ran.Out.find("data in " + data.string()), std::string::npos) << ran.Out;
    EXPECT_NE(ran.Out.find("level 1 of Meadow started"), std::string::npos) << "the content was read: " << ran.Out;
    EXPECT_TRUE(fs::is_regular_file(data / "gorvane")) << "closing the game saves";
    for (const auto& entry : fs::directory_iterator(m_Folder.Path()))
        EXPECT_TRUE(entry.path() == data || entry.path().extension() == ".txt")
            << "nothing lands in the current folder: " << entry.path();
}

TEST_F(ProgramTest, ContentThatIsNotThereIsRefusedWithTheFix) {
    fs::create_directories(m_Folder.Path() / "empty");
    const Ran ran = Run("--headless --seconds 1 --content empty");
    EXPECT_EQ(ran.Status, 1);
    EXPECT_NE(ran.Err.find("--content empty: no worlds.json there; give the folder that holds the game's"),
              std::string::npos)
        << ran.Err;
}

// The JSON lines a designer's tools read: every purchase and bonus of a
// level is logged inside that level, with a balance that adds up.
TEST_F(ProgramTest, AutoplayJsonLogsEachPurchaseBonusAndTheBalanceOverTime) {
    const Ran ran = Run("--autoplay --levels 2 --seed 5 --json --bonuses always");
    ASSERT_EQ(ran.Status, 0) << ran.Err;
    std::istringstream lines(ran.Out);
    std::string text;
    int levels = 0;
    bool summary = false;
    while (std::getline(lines, text)) {
        const auto line = nlohmann::json::parse(text);
        if (line.value("summary", false)) {
            summary = true;
            continue;
        }
        ++levels;
        const double start = line.at("started_at"), won = line.at("won_at");
        EXPECT_NEAR(won - start, line.at("seconds").get<double>(), 1e-6);
        const auto& purchases = line.at("purchase_log");
        ASSERT_EQ(purchases.size(), line.at("purchases").get<size_t>()) << text;
        EXPECT_GT(purchases.size(), 0u) << "a level always pays for a step: " << text;
        uint64_t spent = 0;
        std::map<std::string, int> reached;
        for (const auto& p : purchases) {
            EXPECT_GE(p.at("t").get<double>(), start);
            EXPECT_LE(p.at("t").get<double>(), won);
            const std::string track = p.at("track");
            EXPECT_TRUE(track == "speed" || track == "workers" || track == "strength") << track;
            EXPECT_GT(p.at("level").get<int>(), reached[track]) << "each step climbs its track: " << text;
            reached[track] = p.at("level");
            EXPECT_GT(p.at("price").get<uint64_t>(), 0u);
            spent += p.at("price").get<uint64_t>();
        }
        EXPECT_EQ(spent, line.at("spent").get<uint64_t>()) << "the logged prices are what was spent";
        ASSERT_EQ(line.at("bonus_log").size(), line.at("bonuses").get<size_t>());
        for (const auto& b : line.at("bonus_log")) {
            const std::string kind = b.at("kind");
            EXPECT_TRUE(kind == "double_profit" || kind == "double_speed" || kind == "squad" || kind == "vip" ||
                        kind == "popup")
                << kind;
        }
        const auto& samples = line.at("balance_log");
        ASSERT_GE(samples.size(), 2u);
        EXPECT_DOUBLE_EQ(samples.front().at(0).get<double>(), start);
        for (size_t i = 1; i < samples.size(); ++i) {
            const double gap = samples[i].at(0).get<double>() - samples[i - 1].at(0).get<double>();
            EXPECT_GE(gap, 5.0 - 1e-9);
            EXPECT_LT(gap, 5.0 + 1.0 / 30);
        }
        EXPECT_TRUE(line.at("cheapest_price").is_number()) << "nothing is at its top after two levels";
    }
    EXPECT_EQ(levels, 2);
    EXPECT_TRUE(summary);
}

} // namespace
