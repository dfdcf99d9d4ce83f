#pragma once

#include "game/scene/BakedStructure.h"
#include "game/base/ContentResult.h"

#include <filesystem>
#include <string>
#include <vector>

namespace game {

class StructureSource;

// The level baker's work, kept in the game library so tests bake exactly as
// the tool does: stand the unbaked structure in a scene with a "Gate" at the
// authored gate position, run DestroyedObject::Sort and CalculateScales, and
// read off the order and the per-piece data.
class StructureBaker {
public:
    struct Report {
        enum class Status { Current, Written, Stale, Missing, Failed };
        std::string Id;
        Status State = Status::Current;
        std::string Message; // for Failed, Stale and Missing: what to do
    };

    // Bakes in an engine of its own when none is running, else in the running
    // one (whose scene must not have a "Gate" of its own; its objects are
    // removed at the end of that engine's frame). With `verbose`, each
    // piece's scale in hands is logged (Piece::ShowScale).
    static ContentResult<BakedStructure> Bake(const StructureSource& source, bool verbose = false);

    // The sources in <content>/structures: every *.json that is not a baked
    // file, by id.
    static std::vector<std::filesystem::path> SourceFiles(const std::filesystem::path& contentFolder);

    // Bakes every source (or those in `ids`) in memory and compares with the
    // baked file beside it; writes nothing.
    static std::vector<Report> Check(const std::filesystem::path& contentFolder, const std::vector<std::string>& ids = {},
                                     bool verbose = false);
    // Bakes and writes each baked file whose content changed.
    static std::vector<Report> BakeAll(const std::filesystem::path& contentFolder,
                                       const std::vector<std::string>& ids = {}, bool verbose = false);

private:
    static std::vector<Report> Run(const std::filesystem::path& contentFolder, const std::vector<std::string>& ids,
                                   bool verbose, bool write);
};

} // namespace game
