/*
 * Settles on a folder, locks it and only then hands it to `play`, so a given folder and a scratch
 * one pass through the same claim.
 */
#include "app/RunFolder.h"

#include "app/CommandLine.h"
#include "app/DataFolderClaim.h"
#include "engine/platform/ScratchFolder.h"

#include <ostream>
#include <string>

namespace app {

int RunFolder::Use(const CommandLine& line, std::string_view mode, std::ostream& err,
                   const std::function<int(const std::filesystem::path&)>& play) {
    // `lock` lives until `play` has returned, so the claim covers the whole run.
    auto claimed = [&](const std::filesystem::path& folder) {
        const auto lock = DataFolderClaim::Take(folder, err);
        return lock ? play(folder) : 1;
    };
    if (!line.DataFolder.empty()) return claimed(line.DataFolder);
    // Outlives the lock taken inside `claimed`, so the folder is removed only after its lock is
    // released.
    engine::ScratchFolder scratch("piecework-" + std::string(mode));
    if (scratch.Path().empty()) {
        std::string places;
        for (const std::filesystem::path& place : engine::ScratchFolder::Places())
            places += (places.empty() ? "" : " or ") + place.string();
        err << "piecework: --" << mode << " could not make a folder for its game in " << places
            << "; pass --data-dir DIR\n";
        return 1;
    }
    return claimed(scratch.Path());
}

} // namespace app
