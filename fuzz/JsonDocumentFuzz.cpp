// The quick reader of content JSON reads a subset of what the JSON library
// reads and must agree with it there: whatever text it takes, the library
// takes too, into the same values of the same kinds, and both write it out
// compact byte for byte alike (the structures' fingerprints are of that);
// and its tree is held to the input limits as the scan of the text is.
#include "engine/core/JsonDocument.h"
#include "engine/core/JsonLimits.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Deep nesting is refused by the limits before either reader sees it.
    if (size > 64 * 1024) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<engine::JsonDocument> quick = engine::JsonDocument::TryRead(text);
    // Held to small limits, its tree answers as the scan of its text does.
    if (quick) {
        for (const engine::JsonLimits limits : {engine::JsonLimits{.MaxKeysPerObject = 3, .MaxKeys = 8, .MaxDepth = 4},
                                                engine::JsonLimits{.MaxKeys = 1}, engine::JsonLimits{.MaxDepth = 1}})
            if (limits.Holds(*quick) != limits.Check(text).empty()) std::abort();
    }
    nlohmann::ordered_json library;
    try {
        library = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::ordered_json::exception&) {
        if (quick) std::abort(); // took what is not JSON
        return 0;
    }
    const std::string written = library.dump();
    if (engine::JsonDocument(library).Compact() != written) std::abort();
    if (quick && (quick->Compact() != written || quick->ToJson() != library)) std::abort();
    return 0;
}
