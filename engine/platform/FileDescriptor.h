#pragma once

#include <string_view>
#include <utility>

namespace engine {

// An open file descriptor that closes itself, and what the readers and
// writers of outside files (BoundedFile, AtomicFile, AppendFile) do on one.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) noexcept : m_Fd(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(FileDescriptor&& other) noexcept : m_Fd(std::exchange(other.m_Fd, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            Close();
            m_Fd = std::exchange(other.m_Fd, -1);
        }
        return *this;
    }

    int Get() const { return m_Fd; }
    bool IsOpen() const { return m_Fd >= 0; }

    // Closes it now: 0, or the errno of a failed close (where a failed
    // write may first show).
    int Close() noexcept;
    // Every byte, riding out short writes and signals; false with errno set.
    bool WriteAll(std::string_view data) const noexcept;

    // What a file of this type (st_mode) is, for messages: "a named pipe".
    static const char* KindOf(unsigned mode) noexcept;

private:
    int m_Fd;
};

} // namespace engine
