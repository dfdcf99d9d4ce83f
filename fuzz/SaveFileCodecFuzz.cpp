// Save files come from disk, where anything can happen to them: decoding
// arbitrary bytes must never crash, and whatever does decode must survive
// a re-encode unchanged.
#include "game/economy/SaveFileCodec.h"

#include "engine/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Nearly every input is refused with a warning; printing them all would
    // only slow the fuzzer down.
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using game::SaveFileCodec;
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    if (const auto decoded = SaveFileCodec::Decode(input)) {
        // An empty text encodes to nothing by design; there is nothing to compare.
        if (!decoded->empty() && SaveFileCodec::Decode(SaveFileCodec::Encode(*decoded)) != decoded) std::abort();
    }

    // The same bytes as save content: every text must come back as it went in.
    if (!input.empty() && SaveFileCodec::Decode(SaveFileCodec::Encode(input)) != std::string(input)) std::abort();
    return 0;
}
