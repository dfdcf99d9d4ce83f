// The crew file sets every size the worker meshes are built from. The reader
// must refuse a broken file with messages naming it, and building the
// meshes and effects from anything it accepts must not crash.
#include "game/base/ContentError.h"
#include "game/base/ContentReader.h"
#include "game/base/WorkerCatalogue.h"
#include "game/crew/WorkerFactory.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using game::WorkerCatalogue;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    game::ContentReader::Document json;
    try {
        json = game::ContentReader::ParseText(text, "workers.json");
    } catch (const game::ContentError&) {
        return 0;
    }
    const auto workers = WorkerCatalogue::FromJson(json, "workers.json");
    if (!workers) {
        for (const std::string& error : workers.Errors())
            if (error.rfind("workers.json", 0) != 0) std::abort(); // names the file
        return 0;
    }
    const game::WorkerFactory crew(workers.Value());
    if (workers->Types.empty() || crew.Prefabs().size() != workers->Types.size()) std::abort();
    for (const WorkerCatalogue::WorkerType& type : workers->Types)
        if (type.Name.empty() || type.StrengthColors.empty() || !(type.SpeedModifier > 0.0f)) std::abort();
    return 0;
}
