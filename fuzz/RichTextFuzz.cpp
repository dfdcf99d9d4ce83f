// Labels carry rich-text tags and some of their text comes from outside
// (numbers, names, translations). The parser must take any bytes, and its
// runs must hold what layout relies on: no empty text run, no two
// neighbouring text runs that could be one, sizes within the limit, colours
// within 0..1, and never more text than it was given.
#include "engine/ui/RichTextParser.h"
#include "engine/ui/Utf8.h"

#include <glm/glm.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool Unit(float v) { return v >= 0.0f && v <= 1.0f; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using engine::RichTextParser;
    using engine::RichTextRun;
    if (size == 0) return 0;
    // The first byte picks the base size, as different labels have different ones.
    const float baseSize = 1.0f + static_cast<float>(data[0]);
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const glm::vec4 baseColor(0.2f, 0.4f, 0.6f, 1.0f);

    const std::vector<RichTextRun> runs = RichTextParser::Parse(text, baseSize, baseColor);
    size_t characters = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        const RichTextRun& run = runs[i];
        characters += run.Text.size();
        if (!std::isfinite(run.Size) || !(run.Size > 0.0f) || run.Size > RichTextParser::MaxSize) std::abort();
        if (!Unit(run.Color.r) || !Unit(run.Color.g) || !Unit(run.Color.b) || !Unit(run.Color.a)) std::abort();
        if (run.Type == RichTextRun::Kind::Sprite) {
            if (run.SpriteIndex < 0 || run.Text.size() < 2 || run.Text.front() != '<' || run.Text.back() != '>')
                std::abort();
            continue;
        }
        if (run.Text.empty()) std::abort();
        if (i > 0) {
            const RichTextRun& before = runs[i - 1];
            if (before.Type == RichTextRun::Kind::Text && before.Size == run.Size && before.Color == run.Color)
                std::abort();
        }
    }
    if (characters > text.size()) std::abort();
    // Text with no tag in it comes back as it is, in the base look.
    if (text.find('<') == std::string_view::npos && !text.empty() &&
        (runs.size() != 1 || runs[0].Text != text || runs[0].Size != baseSize || runs[0].Color != baseColor))
        std::abort();

    const std::string stripped = RichTextParser::StripTags(text);
    if (stripped.size() > text.size()) std::abort();
    // Layout reads the characters one by one; every byte gives one at most.
    if (engine::Utf8::Decode(stripped).size() > stripped.size()) std::abort();
    return 0;
}
