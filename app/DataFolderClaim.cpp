/*
 * Claims a data folder through a FolderLock and turns the lock's three states into one answer: an
 * object to keep while playing, or nullptr after a printed refusal.
 */
#include "app/DataFolderClaim.h"

#include "app/Flag.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"

#include <ostream>

namespace app {

std::unique_ptr<engine::FolderLock> DataFolderClaim::Take(const std::filesystem::path& folder, std::ostream& err,
                                                          std::string* why) {
    engine::DataFolder::Ensure(folder); // its own failure is logged, and the game's start says it again
    auto lock = std::make_unique<engine::FolderLock>(folder);
    switch (lock->Status()) {
    case engine::FolderLock::State::Held: return lock;
    case engine::FolderLock::State::Failed:
        // The lock returned here is not null but holds nothing. Callers must take only nullptr as
        // the sign to stop.
        engine::Log::Warning(lock->Problem(), "; playing on without the lock, so start one game at a time here");
        return lock;
    case engine::FolderLock::State::Taken: break;
    }
    std::string refusal = "another game is using the data folder " + Escaped(folder.string());
    if (lock->Holder()) refusal += " (process " + std::to_string(*lock->Holder()) + ")";
    refusal += "; close that one first, or give this one a folder of its own with --data-dir";
    err << "piecework: " << refusal << "\n";
    // `refusal` is moved from here, so it has to be printed before this line.
    if (why) *why = std::move(refusal);
    return nullptr;
}

} // namespace app
