#pragma once

#include "engine/platform/FolderLock.h"

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

namespace app {

// One game a data folder: every mode locks the folder it plays in before its
// game reads or writes anything there, and holds it until the process ends.
// A scratch folder of the reporting modes is theirs alone, so those never
// meet another game.
class DataFolderClaim {
public:
    DataFolderClaim() = delete;

    // The folder's lock, held. nullptr when another game holds it, with one
    // line on `err` naming the folder, the other game's process id when its
    // lock file says, and the fix (also in `why`, when given). A folder that
    // cannot be locked at all (a file system without locks) is played in
    // anyway, with a warning.
    static std::unique_ptr<engine::FolderLock> Take(const std::filesystem::path& folder, std::ostream& err,
                                                    std::string* why = nullptr);
};

} // namespace app
