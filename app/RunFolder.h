#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string_view>

namespace app {

struct CommandLine;

// Where a run that must not touch a player's data keeps its game: the
// folder given with --data-dir, or a fresh scratch folder removed when the
// run ends; locked for the run either way (DataFolderClaim).
class RunFolder {
public:
    RunFolder() = delete;

    // Calls `play` with the folder and returns its exit code; 1, with a line
    // on `err` naming the fix, when no scratch folder can be made or another
    // game holds the folder. `mode`
    // names the run in that line and in the scratch folder's name.
    static int Use(const CommandLine& line, std::string_view mode, std::ostream& err,
                   const std::function<int(const std::filesystem::path&)>& play);
};

} // namespace app
