// Every test process gets its own empty data folder, so no test reads or
// writes the real player's preferences and saves, and tests running in
// parallel never share files. A test may still point PIECEWORK_DATA_DIR
// elsewhere itself.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

struct TestDataFolder {
    std::string Path;

    TestDataFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "piecework-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return;
        Path = pattern;
        ::setenv("PIECEWORK_DATA_DIR", Path.c_str(), 1);
    }
    ~TestDataFolder() {
        if (Path.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
};

const TestDataFolder g_Folder;

} // namespace
