#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

// Reads a whole file that comes from outside the program (the data folder,
// content) without ever blocking and never past a cap. The file is opened
// non-blocking, examined on the open descriptor (so it cannot be swapped in
// between) and must be a regular file: a named pipe, a device or a folder in
// its place is refused at once, and a file longer than the cap (or one that
// keeps growing, such as an endless pseudo-file) is refused after reading
// one byte past the cap.
class BoundedFile {
public:
    enum class Links {
        Follow, // content, installed with links in some layouts
        Refuse, // files the program also writes: a link there was planted
    };
    enum class Status { Read, Missing, NotRegular, TooLarge, Unreadable };

    struct Result {
        Status Outcome = Status::Missing;
        std::string Text;    // the whole file, when read
        std::string Problem; // why not, to follow the file's name in a message
        bool Ok() const { return Outcome == Status::Read; }
    };

    BoundedFile() = delete;

    static Result Read(const std::filesystem::path& path, size_t maxBytes, Links links) noexcept;
};

} // namespace engine
