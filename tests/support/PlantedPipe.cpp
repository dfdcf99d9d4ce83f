#include "support/PlantedPipe.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testing_support {

PlantedPipe::PlantedPipe(std::filesystem::path path, std::chrono::milliseconds patience) : m_Path(std::move(path)) {
    m_Made = ::mkfifo(m_Path.c_str(), 0600) == 0;
    if (m_Made) m_Guard = std::thread([this, patience] { Guard(patience); });
}

PlantedPipe::~PlantedPipe() {
    {
        std::lock_guard lock(m_Mutex);
        m_Stopping = true;
    }
    m_Stop.notify_all();
    if (m_Guard.joinable()) m_Guard.join();
}

void PlantedPipe::Guard(std::chrono::milliseconds patience) {
    std::unique_lock lock(m_Mutex);
    if (m_Stop.wait_for(lock, patience, [this] { return m_Stopping; })) return;
    // Still running: from now on, whoever waits to read is let go. A
    // non-blocking open for writing succeeds only while a reader is there.
    while (!m_Stop.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_Stopping; })) {
        const int fd = ::open(m_Path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            m_Blocked = true;
            ::close(fd);
        }
    }
}

} // namespace testing_support
