/*
 * Works out the order and per-piece data of a structure by building it in a live scene and sorting
 * it there, then compares the result with the baked file on disk. Check and BakeAll both go
 * through Run, which loads each source, passes it to Bake and fills in one report; only the write
 * flag differs between them. A content error in one structure ends up in its own report, so the
 * rest still run. Bake needs a scene without a "Gate", because it makes one for the sort and
 * removes it afterwards together with the structure.
 */
#include "game/scene/StructureBaker.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/base/ContentError.h"
#include "game/base/ContentReader.h"
#include "game/scene/ContentWriter.h"
#include "game/scene/StructureBuilder.h"
#include "game/scene/StructureSource.h"
#include "game/structure/DestroyedObject.h"
#include "game/structure/Piece.h"

#include <algorithm>
#include <optional>

namespace game {

namespace {
constexpr std::string_view BakedSuffix = ".baked.json";

// Needed because "hut.baked.json" also has the extension ".json" and would otherwise pass as a
// source. The size test asks for at least one character before the suffix.
bool IsBakedFile(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    return name.size() > BakedSuffix.size() && name.ends_with(BakedSuffix);
}
} // namespace

ContentResult<BakedStructure> StructureBaker::Bake(const StructureSource& source, bool verbose) {
    // An engine made here ends when this function returns, so the result must hold copies of
    // values and no references into the scene.
    std::optional<engine::Engine> own;
    if (!engine::Engine::HasCurrent()) own.emplace();
    engine::Engine& engine = engine::Engine::Get();
    // Checked before anything is created, so this early return leaves nothing behind to remove.
    if (engine.Find("Gate"))
        return ContentResult<BakedStructure>::Failure(
            source.Id + ": the running scene has a \"Gate\" of its own; bake outside any level scene");

    engine::GameObject& gate = engine.CreateObject("Gate");
    gate.GetTransform().SetPosition(source.Gate);
    StructureBuilder builder;
    engine::GameObject& root = engine.Instantiate(builder.Unbaked(source));
    DestroyedObject* structure = root.GetComponent<DestroyedObject>();

    // The order matters: the pieces are sorted and their scales calculated before the loop below
    // reads both the piece order and the per-piece values.
    structure->Sort();
    structure->CalculateScales();

    BakedStructure baked;
    baked.Source = source.Id + ".json";
    baked.SourceHash = source.Hash;
    // The error is kept here instead of returned from the loop, so that the gate and the root are
    // destroyed on failure as well.
    std::optional<std::string> error;
    for (const auto& ref : structure->Pieces()) {
        // The sibling index is the link back to the source: the third child of the root is part 2.
        // A missing piece gets the part count as its index, which is one past the end, so the
        // range test below rejects it before the piece is dereferenced.
        const Piece* piece = ref.Get();
        // Parts are the root's first children, in file order; the line comes after them.
        const size_t part = piece ? piece->GetTransform().SiblingIndex() : source.Parts.size();
        // The name test catches a child order that shifted while the index stayed in range.
        // Without it, one part's data would be stored under another.
        if (part >= source.Parts.size() || piece->GetGameObject().Name() != source.Parts[part].Name) {
            error = source.Id + ": a piece does not match its part; the structure's children changed while sorting";
            break;
        }
        if (verbose) {
            engine::Log::Info(source.Id, ": piece ", baked.Pieces.size(), " is part ", part, " \"", source.Parts[part].Name, "\"");
            piece->ShowScale();
        }
        BakedStructure::BakedPiece out;
        // Pieces are stored in sorted order and Part records the file order. If the sort puts part
        // 4 first, the first baked piece has Part 4.
        out.Part = static_cast<int>(part);
        out.Name = source.Parts[part].Name;
        out.ScaleInHands = piece->ScaleInHands;
        out.LocalPosition = piece->LocalPosition;
        out.TargetPosition = piece->TargetPosition;
        out.LocalRotation = piece->LocalRotation;
        out.LocalScale = piece->LocalScale;
        baked.Pieces.push_back(std::move(out));
    }
    engine.Destroy(gate);
    engine.Destroy(root);
    if (error) return ContentResult<BakedStructure>::Failure(*error);
    // The loop checks each piece it meets but cannot notice one that never turned up. With 12
    // expected and 11 sorted, only this count fails the bake.
    if (baked.Pieces.size() != source.PieceCount())
        return ContentResult<BakedStructure>::Failure(source.Id + ": sorting gave " + std::to_string(baked.Pieces.size()) +
                                                      " pieces for " + std::to_string(source.PieceCount()) + " parts");
    return ContentResult<BakedStructure>::Success(std::move(baked));
}

std::vector<std::filesystem::path> StructureBaker::SourceFiles(const std::filesystem::path& contentFolder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // With the error code overload, a folder that cannot be opened gives an empty range, so the
    // result is an empty list instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(contentFolder / "structures", error)) {
        const std::filesystem::path& path = entry.path();
        if (entry.is_regular_file() && path.extension() == ".json" && !IsBakedFile(path)) files.push_back(path);
    }
    // Directory order is unspecified; sorting makes the reports come out in the same order on
    // every run.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<StructureBaker::Report> StructureBaker::Check(const std::filesystem::path& contentFolder,
                                                          const std::vector<std::string>& ids, bool verbose) {
    return Run(contentFolder, ids, verbose, false);
}

std::vector<StructureBaker::Report> StructureBaker::BakeAll(const std::filesystem::path& contentFolder,
                                                            const std::vector<std::string>& ids, bool verbose) {
    return Run(contentFolder, ids, verbose, true);
}

// Does the work of both public calls. An empty id list means every source in the folder; otherwise
// the reports follow the order of the ids, and an id without a file still gets a report, since its
// path is built without looking at the disk.
std::vector<StructureBaker::Report> StructureBaker::Run(const std::filesystem::path& contentFolder,
                                                        const std::vector<std::string>& ids, bool verbose, bool write) {
    using Status = Report::Status;
    std::vector<std::filesystem::path> files;
    if (ids.empty()) {
        files = SourceFiles(contentFolder);
    } else {
        for (const std::string& id : ids) files.push_back(contentFolder / "structures" / (id + ".json"));
    }

    std::vector<Report> reports;
    for (const auto& path : files) {
        Report report;
        report.Id = path.stem().string();
        const std::string sourceLabel = ContentReader::LabelFor(contentFolder, "structures/" + report.Id + ".json");
        const std::string bakedName = BakedStructure::FileNameFor(report.Id);
        const std::string bakedLabel = ContentReader::LabelFor(contentFolder, "structures/" + bakedName);
        try {
            const StructureSource source = StructureSource::Load(path, sourceLabel);
            ContentResult<BakedStructure> baked = Bake(source, verbose);
            // A failed bake is a returned result and not an exception, so it is reported here. The
            // continue keeps the moved-from report from being added again at the end of the loop.
            if (!baked) {
                report.State = Status::Failed;
                report.Message = baked.Message();
                reports.push_back(std::move(report));
                continue;
            }
            const ContentWriter::Json fresh = baked->ToJson();
            const std::filesystem::path bakedPath = path.parent_path() / bakedName;
            std::optional<ContentWriter::Json> existing;
            std::error_code missing;
            const bool exists = std::filesystem::exists(bakedPath, missing);
            if (exists) {
                // This inner try keeps a damaged baked file from reaching the outer catch, which
                // would mark the structure as Failed and prevent the rewrite.
                try {
                    existing = ContentReader::ParseFile(bakedPath, bakedLabel).ToJson();
                } catch (const ContentError&) {
                    // Unreadable counts as stale: baking again replaces it.
                }
            }
            // Parsed values are compared, not file text, so a difference in whitespace alone
            // counts as current and the file is left untouched. An absent or unreadable file
            // leaves `existing` empty and falls through to the next branches.
            if (existing && *existing == fresh) {
                report.State = Status::Current;
            } else if (write) {
                std::string error;
                if (ContentWriter::WriteFile(bakedPath, ContentWriter::Format(fresh), error)) {
                    report.State = Status::Written;
                } else {
                    report.State = Status::Failed;
                    report.Message = bakedLabel + ": " + error;
                }
            } else {
                // Reached only when checking. A file that exists but could not be parsed is Stale,
                // not Missing, because the choice rests on `exists`.
                report.State = exists ? Status::Stale : Status::Missing;
                report.Message = exists ? bakedLabel + ": out of date; run the level baker"
                                        : sourceLabel + ": not baked; run the level baker";
            }
        } catch (const ContentError& e) {
            report.State = Status::Failed;
            report.Message = e.what();
        }
        reports.push_back(std::move(report));
    }
    return reports;
}

} // namespace game
