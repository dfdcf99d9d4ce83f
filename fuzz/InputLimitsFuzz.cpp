// The limits on what is read from the data folder and from content: the size
// cap of engine::BoundedFile and the structure caps of engine::JsonLimits.
// The first bytes choose the limits, the rest is the file. A file is read
// exactly when it is within the cap, and then byte for byte; a JSON text is
// refused exactly when it passes a limit, as counted independently through
// the parser's callbacks.
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/platform/BoundedFile.h"
#include "engine/platform/ScratchFolder.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
    static const engine::ScratchFolder folder("piecework-limits-fuzz");
    if (folder.Path().empty()) std::abort();
    return folder.Path();
}

// The structure of a valid JSON text: the most keys in one object, all keys,
// the deepest nesting (duplicate keys counted, as a reader meets them).
struct Shape {
    size_t WidestObject = 0;
    size_t Keys = 0;
    size_t Depth = 0;
};

bool ShapeOf(const std::string& text, Shape& shape) {
    std::vector<size_t> open;
    using Event = nlohmann::json::parse_event_t;
    const nlohmann::json parsed = nlohmann::json::parse(
        text,
        [&](int, Event event, nlohmann::json&) {
            switch (event) {
            case Event::object_start:
            case Event::array_start:
                open.push_back(0);
                shape.Depth = std::max(shape.Depth, open.size());
                break;
            case Event::object_end:
            case Event::array_end:
                if (!open.empty()) open.pop_back();
                break;
            case Event::key:
                ++shape.Keys;
                if (!open.empty()) shape.WidestObject = std::max(shape.WidestObject, ++open.back());
                break;
            default: break;
            }
            return true;
        },
        false);
    return !parsed.is_discarded();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const size_t cap = data[0] * 16u;
    engine::JsonLimits limits;
    limits.MaxKeysPerObject = data[1] % 16;
    limits.MaxKeys = data[2] % 64;
    limits.MaxDepth = data[3] % 16;
    const std::string text(reinterpret_cast<const char*>(data) + 4, size - 4);

    const fs::path file = Folder() / "file";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    const auto read = engine::BoundedFile::Read(file, cap, engine::BoundedFile::Links::Refuse);
    if (text.size() <= cap) {
        if (!read.Ok() || read.Text != text || !read.Problem.empty()) std::abort();
    } else if (read.Outcome != engine::BoundedFile::Status::TooLarge || !read.Text.empty() || read.Problem.empty()) {
        std::abort();
    }

    const std::string refusal = limits.Check(text);
    Shape shape;
    if (ShapeOf(text, shape)) {
        const bool passes = shape.WidestObject > limits.MaxKeysPerObject || shape.Keys > limits.MaxKeys ||
                            shape.Depth > limits.MaxDepth;
        if (passes == refusal.empty()) std::abort();
    }
    return 0;
}
