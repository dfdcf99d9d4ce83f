/*
 * Picks the directory for the app's files and makes sure it exists. For takes a configured path or
 * falls back to Resolve, which tries environment variables in order and then the working
 * directory. Neither creates anything; Ensure does, so it belongs before the first write.
 */
#include "engine/platform/DataFolder.h"

#include "engine/core/Log.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace engine {

namespace {

// Unset and set-to-nothing both come back empty, so callers test only for empty. The view points
// into the environment and lasts only until that variable changes.
std::string_view Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

} // namespace

std::filesystem::path DataFolder::Resolve(std::string_view appName) {
    namespace fs = std::filesystem;
    if (const auto overridden = Env("PIECEWORK_DATA_DIR"); !overridden.empty()) {
        std::error_code error;
        fs::path absolute = fs::absolute(fs::path(overridden), error);
        // Made absolute so a later change of working directory cannot move it.
        return error ? fs::path(overridden) : absolute.lexically_normal();
    }
    // Relative values of XDG_DATA_HOME are invalid by the convention and ignored.
    if (const auto xdg = Env("XDG_DATA_HOME"); !xdg.empty() && fs::path(xdg).is_absolute())
        return fs::path(xdg) / appName;
    if (const auto home = Env("HOME"); !home.empty()) return fs::path(home) / ".local" / "share" / appName;

    std::error_code error;
    fs::path here = fs::current_path(error);
    if (error) here = ".";
    fs::path fallback = here / ("." + std::string(appName) + "-data");
    Log::Warning("no HOME or XDG_DATA_HOME is set; keeping data in ", fallback.string());
    return fallback;
}

std::filesystem::path DataFolder::For(const std::filesystem::path& configured) {
    if (configured.empty()) return Resolve();
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(configured, error);
    return error ? configured : absolute;
}

bool DataFolder::Ensure(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    if (folder.empty()) {
        Log::Error("the data folder path is empty");
        return false;
    }
    std::error_code error;
    fs::create_directories(folder, error);
    std::error_code statError;
    // What is there now decides, not the result of create_directories, whose error serves only the
    // message: a folder that already existed passes.
    if (fs::is_directory(folder, statError)) return true;
    Log::Error("cannot use data folder ", folder.string(), ": ",
               error ? error.message() : std::string("it exists and is not a folder"));
    return false;
}

} // namespace engine
