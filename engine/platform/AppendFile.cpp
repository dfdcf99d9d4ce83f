#include "engine/platform/AppendFile.h"

#include "engine/platform/FileDescriptor.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>

namespace engine {

namespace {

std::string ErrnoText(int error) { return std::generic_category().message(error); }

} // namespace

std::string AppendFile::Append(const std::filesystem::path& path, std::string_view text) noexcept {
    try {
        // Non-blocking: opening a named pipe to write would otherwise wait
        // for a reader. O_NOFOLLOW: a link planted here is refused, not
        // written through.
        FileDescriptor file(
            ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644));
        if (!file.IsOpen()) {
            const int error = errno;
            if (error == ELOOP) return "is a symbolic link, not a regular file";
            if (error == ENXIO) return "is a named pipe, not a regular file"; // one nobody reads
            if (error == EISDIR) return "is a folder, not a regular file";
            return "cannot be opened: " + ErrnoText(error);
        }
        struct stat info {};
        if (::fstat(file.Get(), &info) != 0) return "cannot be examined: " + ErrnoText(errno);
        if (!S_ISREG(info.st_mode)) return std::string("is ") + FileDescriptor::KindOf(info.st_mode) + ", not a regular file";
        if (!file.WriteAll(text)) return "cannot be written: " + ErrnoText(errno);
        if (const int error = file.Close(); error != 0) return "cannot be written: " + ErrnoText(error);
        return {};
    } catch (...) {
        // Out of memory for a message.
        return "cannot be written: out of memory";
    }
}

} // namespace engine
