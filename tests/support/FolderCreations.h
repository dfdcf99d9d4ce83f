#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace testing_support {

// Every name created in a folder while it is watched, in order, including
// files gone again by the time anyone looks (a write's temporary). The
// kernel records them, so nothing has to be timed.
class FolderCreations {
public:
    explicit FolderCreations(const std::filesystem::path& folder)
        : m_Fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (m_Fd >= 0 && ::inotify_add_watch(m_Fd, folder.c_str(), IN_CREATE | IN_MOVED_TO) < 0) {
            ::close(m_Fd);
            m_Fd = -1;
        }
    }
    ~FolderCreations() {
        if (m_Fd >= 0) ::close(m_Fd);
    }
    FolderCreations(const FolderCreations&) = delete;
    FolderCreations& operator=(const FolderCreations&) = delete;

    bool Watching() const { return m_Fd >= 0; }

    // The names created (or moved in) since the last call.
    std::vector<std::string> Take() {
        std::vector<std::string> names;
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = ::read(m_Fd, buffer, sizeof buffer);
            if (got <= 0) break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && (event->mask & IN_CREATE)) names.emplace_back(event->name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return names;
    }

private:
    int m_Fd;
};

} // namespace testing_support
