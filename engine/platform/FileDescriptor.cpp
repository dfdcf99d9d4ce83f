/*
 * Closes descriptors, writes to them and names file types, with failures reported as errno values.
 */
#include "engine/platform/FileDescriptor.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace engine {

int FileDescriptor::Close() noexcept {
    if (m_Fd < 0) return 0;
    const int result = ::close(m_Fd);
    // Forgotten even when close fails: the number may already belong to another file, which a
    // second close would hit.
    m_Fd = -1;
    return result == 0 ? 0 : errno;
}

bool FileDescriptor::WriteAll(std::string_view data) const noexcept {
    while (!data.empty()) {
        const ssize_t written = ::write(m_Fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) {
            // A write of zero bytes sets no errno and could repeat forever; EIO gives the caller
            // an error to report.
            errno = EIO;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

const char* FileDescriptor::KindOf(unsigned mode) noexcept {
    if (S_ISREG(mode)) return "a regular file";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "something";
}

} // namespace engine
