#include "engine/platform/FolderLock.h"

#include "engine/core/Log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace engine {

namespace {

// The process id a lock file holds: digits and a line end, nothing else.
std::optional<pid_t> ReadHolder(int fd) {
    char text[24] = {};
    const ssize_t read = pread(fd, text, sizeof text - 1, 0);
    if (read <= 0) return std::nullopt;
    const char* end = text + read;
    while (end > text && (end[-1] == '\n' || end[-1] == '\r')) --end;
    pid_t pid = 0;
    auto [ptr, ec] = std::from_chars(text, end, pid);
    if (ec != std::errc() || ptr != end || pid <= 0) return std::nullopt;
    return pid;
}

} // namespace

FolderLock::FolderLock(const std::filesystem::path& folder) {
    // Never follows a link, never waits on a pipe, never reaches a child.
    const std::filesystem::path file = folder / FileName;
    const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0) close(fd);
        Log::Warning(file.string(), " is not a plain file: the folder itself is locked instead");
        LockFolderItself(folder);
        return;
    }
    m_Fd = fd;
    if (flock(m_Fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            m_State = State::Taken;
            m_Holder = ReadHolder(m_Fd);
        } else {
            m_Problem = std::string("cannot lock ") + file.string() + ": " + std::strerror(error);
        }
        close(m_Fd);
        m_Fd = -1;
        return;
    }
    m_State = State::Held;
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(m_Fd, 0) != 0 || pwrite(m_Fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        // The lock holds all the same; only the next one to find it taken
        // will not learn who holds it.
    }
}

bool FolderLock::LockFolderItself(const std::filesystem::path& folder) {
    m_Fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_Fd < 0) {
        m_Problem = "cannot open the folder " + folder.string() + ": " + std::strerror(errno);
        return false;
    }
    if (flock(m_Fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) m_State = State::Taken;
        else m_Problem = "cannot lock the folder " + folder.string() + ": " + std::strerror(error);
        close(m_Fd);
        m_Fd = -1;
        return false;
    }
    m_State = State::Held;
    return true;
}

FolderLock::~FolderLock() {
    if (m_Fd >= 0) close(m_Fd); // lets go of the lock; the file stays for the next one
}

} // namespace engine
