/*
 * Locates the folder with the game's content and accepts it only when the Marker file is in it;
 * the path from RunningProgram() can serve as the `program` that Resolve() starts from.
 */
#include "app/ContentLocation.h"

#include <system_error>

namespace app {

namespace fs = std::filesystem;

fs::path ContentLocation::RunningProgram() {
    // Linux links this path to the running file. With an error_code, a failure gives an empty
    // path, not an exception.
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self;
}

fs::path ContentLocation::Resolve(const fs::path& given, const fs::path& program, std::string_view beside,
                                  std::string& error) {
    std::error_code ignored;
    if (!given.empty()) {
        // A given folder that fails the test is an error, with no fallback to the one beside the
        // program.
        if (fs::is_regular_file(given / Marker, ignored)) return given;
        error = "--content " + given.string() + ": no " + std::string(Marker) +
                " there; give the folder that holds the game's worlds.json, stage.json and structures/";
        return {};
    }
    if (program.empty()) {
        error = "cannot tell where the program is, so not where its content is; give the folder with --content DIR";
        return {};
    }
    // Folds ".." by text alone: /opt/game/bin/piecework with ../share gives /opt/game/share.
    const fs::path folder = (program.parent_path() / fs::path(beside)).lexically_normal();
    if (fs::is_regular_file(folder / Marker, ignored)) return folder;
    error = "no game content at " + folder.string() + " (beside the program, " + program.string() +
            "); reinstall the game, or give the content folder with --content DIR";
    return {};
}

} // namespace app
