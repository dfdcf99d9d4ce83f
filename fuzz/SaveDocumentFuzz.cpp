// The document inside a save file is outside input too (an old build, a
// damaged disk, a hand-edited file): checking it must never crash, and a
// document the check accepts must stay accepted when read back as JSON and
// written out again.
#include "game/economy/SaveSystem.h"
#include "game/scene/GameSaveLayout.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string problem;
    if (!game::GameSaveLayout::Get().Check(text, problem)) {
        if (problem.empty()) std::abort(); // a refusal always says why
        return 0;
    }
    const std::string again = nlohmann::ordered_json::parse(text).dump();
    if (!game::GameSaveLayout::Get().Check(again, problem)) std::abort();
    return 0;
}
