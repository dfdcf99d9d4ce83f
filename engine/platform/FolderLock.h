#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// An advisory lock (flock) on a folder for as long as this lives, so two
// processes never write one data folder at once. It is taken on a small
// file in the folder ("lock", holding the owner's process id for whoever
// finds it taken); where that file is not a plain file of ours (a link, a
// pipe planted there) the folder itself is locked instead, so the lock still
// holds and nothing outside the folder is ever written. The kernel lets go
// when the process ends, however it ends.
class FolderLock {
public:
    static constexpr const char* FileName = "lock";

    enum class State {
        Held,   // ours until this dies
        Taken,  // another process (or another lock in this one) holds it
        Failed, // the folder cannot be locked at all (Problem() says why)
    };

    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State Status() const { return m_State; }
    bool Held() const { return m_State == State::Held; }
    // Taken: the holder's process id, when its lock file says.
    std::optional<pid_t> Holder() const { return m_Holder; }
    const std::string& Problem() const { return m_Problem; }

private:
    bool LockFolderItself(const std::filesystem::path& folder);

    int m_Fd = -1;
    State m_State = State::Failed;
    std::optional<pid_t> m_Holder;
    std::string m_Problem;
};

} // namespace engine
