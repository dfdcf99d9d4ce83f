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
    // The folder a platform told to use `configured` plays in: that one, made
    // absolute, or Resolve() when it is empty. Known before anything opens
    // it, so a game can lock it first.
    static std::filesystem::path For(const std::filesystem::path& configured);
    // Creates the folder if needed; false (logged) when it is not usable.
    static bool Ensure(const std::filesystem::path& folder);
};

} // namespace engine
