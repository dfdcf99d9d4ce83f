#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// Where the app keeps its files (preferences, saves, logs).
class DataFolder {
public:
    // PIECEWORK_DATA_DIR when set (tests and portable installs), else
    // $XDG_DATA_HOME/<app>, else $HOME/.local/share/<app>, else a folder in
    // the current directory, with a warning.
    static std::filesystem::path Resolve(std::string_view appName = "piecework");
    // Creates the folder if needed; false (logged) when it is not usable.
    static bool Ensure(const std::filesystem::path& folder);
};

} // namespace engine
