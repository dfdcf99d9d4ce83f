#include "engine/platform/BoundedFile.h"

#include "engine/platform/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

std::string ErrnoText(int error) { return std::generic_category().message(error); }

} // namespace

BoundedFile::Result BoundedFile::Read(const std::filesystem::path& path, size_t maxBytes, Links links) noexcept {
    Result result;
    try {
        // Non-blocking, so that opening a named pipe returns at once instead
        // of waiting for a writer that never comes.
        int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
        if (links == Links::Refuse) flags |= O_NOFOLLOW;
        FileDescriptor file(::open(path.c_str(), flags));
        if (!file.IsOpen()) {
            const int error = errno;
            if (error == ENOENT || error == ENOTDIR) {
                result.Outcome = Status::Missing;
                result.Problem = "does not exist";
            } else if (error == ELOOP && links == Links::Refuse) {
                result.Outcome = Status::NotRegular;
                result.Problem = "is a symbolic link, not a regular file";
            } else {
                result.Outcome = Status::Unreadable;
                result.Problem = "cannot be opened: " + ErrnoText(error);
            }
            return result;
        }
        struct stat info {};
        if (::fstat(file.Get(), &info) != 0) {
            result.Outcome = Status::Unreadable;
            result.Problem = "cannot be examined: " + ErrnoText(errno);
            return result;
        }
        if (!S_ISREG(info.st_mode)) {
            result.Outcome = Status::NotRegular;
            result.Problem = std::string("is ") + FileDescriptor::KindOf(info.st_mode) + ", not a regular file";
            return result;
        }
        const auto tooLarge = [&](const std::string& size) {
            result.Outcome = Status::TooLarge;
            result.Problem = "is " + size + " bytes, over its limit of " + std::to_string(maxBytes);
            return result;
        };
        if (info.st_size > 0 && static_cast<uintmax_t>(info.st_size) > maxBytes)
            return tooLarge(std::to_string(info.st_size));

        // The size said is only a hint (pseudo-files say 0, a file may grow
        // meanwhile): read at most one byte past the cap, which tells. The
        // bytes go straight into the text, with room for one more than said
        // so that a file of the size it says ends in one read and a miss.
        const size_t limit = maxBytes + 1;
        std::string text(std::min(static_cast<size_t>(info.st_size), maxBytes) + 1, '\0');
        size_t have = 0;
        for (;;) {
            if (have == text.size()) text.resize(std::min(std::max(text.size() * 2, size_t{16384}), limit));
            const ssize_t got = ::read(file.Get(), text.data() + have, text.size() - have);
            if (got == 0) break;
            if (got < 0) {
                if (errno == EINTR) continue;
                result.Outcome = Status::Unreadable;
                result.Problem = "cannot be read: " + ErrnoText(errno);
                return result;
            }
            have += static_cast<size_t>(got);
            if (have > maxBytes) return tooLarge("more than " + std::to_string(maxBytes));
        }
        text.resize(have);
        result.Outcome = Status::Read;
        result.Text = std::move(text);
        return result;
    } catch (...) {
        // Out of memory for the text or a message.
        result.Outcome = Status::Unreadable;
        result.Text.clear();
        result.Problem = "cannot be read: out of memory";
        return result;
    }
}

} // namespace engine
