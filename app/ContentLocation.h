#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace app {

// Finds the game's content: the folder given with --content, else the one
// beside the running program (never the current directory, never the
// source tree, so an installed game reads only what it installed).
class ContentLocation {
public:
    // The running program's own file, or empty where the system cannot say.
    static std::filesystem::path RunningProgram();

    // `given` when not empty, else `program`'s folder joined with `beside`;
    // empty, with `error` naming the fix, when that folder holds no content.
    static std::filesystem::path Resolve(const std::filesystem::path& given, const std::filesystem::path& program,
                                         std::string_view beside, std::string& error);

    // A folder counts as content when it holds the world catalogue.
    static constexpr std::string_view Marker = "worlds.json";
};

} // namespace app
