// Structure sources are hand-edited and generated; the reader is the one
// gate between them and the level builder. Whatever it is given it must
// either refuse with a ContentError or accept a structure that writes out
// and reads back as the same structure.
#include "game/base/ContentError.h"
#include "game/base/ContentReader.h"
#include "game/scene/ContentWriter.h"
#include "game/scene/StructureSource.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using game::StructureSource;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    StructureSource source;
    try {
        source = StructureSource::FromJson(game::ContentReader::ParseText(text, "fuzz.json"), "fuzz.json", "fuzz");
    } catch (const game::ContentError& error) {
        if (std::string_view(error.what()).rfind("fuzz.json: ", 0) != 0) std::abort(); // names the file
        return 0;
    }
    if (source.Parts.empty() || source.PieceCount() == 0 || source.Hash.empty()) std::abort();

    const StructureSource::Json written = source.ToJson();
    try {
        const std::string file = game::ContentWriter::Format(written);
        const StructureSource again =
            StructureSource::FromJson(game::ContentReader::ParseText(file, "again.json"), "again.json", "fuzz");
        if (again.ToJson() != written) std::abort();
    } catch (const game::ContentError&) {
        std::abort(); // the writer made a file its own reader refuses
    }
    return 0;
}
