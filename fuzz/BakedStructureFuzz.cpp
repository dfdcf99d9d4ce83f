// A baked file can be stale, hand-edited or cut short. The reader and the
// check against its source must refuse it with a ContentError, never crash,
// and a file they accept writes out and reads back the same.
#include "game/scene/BakedStructure.h"
#include "game/base/ContentError.h"
#include "game/base/ContentReader.h"
#include "game/scene/ContentWriter.h"
#include "game/scene/StructureSource.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A small source to check against: three pieces and a base the crew ignores.
constexpr std::string_view Source = R"({
  "name": "Fuzz", "position": [0, 0, 0], "IsBig": false, "gate": [0, 0, 2],
  "parts": [
    {"name": "Base", "mesh": {"shape": "box", "size": [2, 0.2, 2]}, "color": "#808080",
     "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1], "tag": "IgnorePiece"},
    {"name": "A", "mesh": {"shape": "box", "size": [1, 1, 1]}, "color": "#FF0000",
     "position": [0, 0.6, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]},
    {"name": "B", "mesh": {"shape": "cylinder", "size": [0.5, 1, 0.5]}, "color": "#00FF00",
     "position": [0, 1.6, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1]},
    {"name": "C", "mesh": {"shape": "sphere", "size": [0.4, 0.4, 0.4]}, "color": "#0000FF",
     "position": [0, 2.3, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]}
  ]
})";

const game::StructureSource& CheckedSource() {
    static const game::StructureSource source =
        game::StructureSource::FromJson(game::ContentReader::ParseText(Source, "fuzz.json"), "fuzz.json", "fuzz");
    return source;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using game::BakedStructure;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<BakedStructure> baked;
    try {
        baked = BakedStructure::FromJson(game::ContentReader::ParseText(text, "fuzz.baked.json"), "fuzz.baked.json");
    } catch (const game::ContentError&) {
        return 0;
    }
    if (baked->Pieces.empty()) std::abort();

    try {
        const std::string file = game::ContentWriter::Format(baked->ToJson());
        const BakedStructure again =
            BakedStructure::FromJson(game::ContentReader::ParseText(file, "again.baked.json"), "again.baked.json");
        if (again.ToJson() != baked->ToJson()) std::abort();
    } catch (const game::ContentError&) {
        std::abort(); // the writer made a file its own reader refuses
    }

    // Any hash will do for the check of the pieces: the hash is compared first.
    const game::StructureSource& source = CheckedSource();
    baked->SourceHash = source.Hash;
    try {
        baked->CheckAgainst(source, "fuzz.baked.json");
    } catch (const game::ContentError&) {
        return 0;
    }
    // Accepted: every piece of the source exactly once, under its name.
    std::vector<int> seen(source.Parts.size(), 0);
    for (const BakedStructure::BakedPiece& piece : baked->Pieces) {
        const auto part = static_cast<size_t>(piece.Part);
        if (part >= source.Parts.size() || !source.IsPiece(part) || source.Parts[part].Name != piece.Name) std::abort();
        ++seen[part];
    }
    for (size_t part = 0; part < source.Parts.size(); ++part)
        if (seen[part] != (source.IsPiece(part) ? 1 : 0)) std::abort();
    return 0;
}
