#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Adds text to the end of a log-like file that the program keeps in the
// data folder (creating it), never blocking and never through a link: a
// named pipe, a folder or a link planted in its place is refused at once,
// so it can neither hang the program nor make a write land elsewhere.
class AppendFile {
public:
    AppendFile() = delete;

    // Empty on success, else what went wrong, to follow the file's name in
    // a message (e.g. "is a named pipe, not a regular file"). Never throws.
    static std::string Append(const std::filesystem::path& path, std::string_view text) noexcept;
};

} // namespace engine
