#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace testing_support {

// A named pipe planted at a path, for code that must never wait on one.
// Opening a pipe to read blocks until a writer comes; if anything is still
// waiting on it after `patience`, the guard comes as that writer and leaves
// at once, so the reader wakes at the end of the stream and the test fails
// on ReaderWasBlocked() instead of hanging.
class PlantedPipe {
public:
    explicit PlantedPipe(std::filesystem::path path,
                         std::chrono::milliseconds patience = std::chrono::milliseconds(3000));
    ~PlantedPipe();
    PlantedPipe(const PlantedPipe&) = delete;
    PlantedPipe& operator=(const PlantedPipe&) = delete;

    bool Made() const { return m_Made; }
    bool ReaderWasBlocked() const { return m_Blocked; }

private:
    void Guard(std::chrono::milliseconds patience);

    std::filesystem::path m_Path;
    bool m_Made = false;
    std::atomic<bool> m_Blocked{false};
    std::mutex m_Mutex;
    std::condition_variable m_Stop;
    bool m_Stopping = false;
    std::thread m_Guard;
};

} // namespace testing_support
