#pragma once

#include "engine/ui/RichTextRun.h"

#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Our rich-text tags:
//   <size=N>...</size>     N pixels, or N% of the base size ("<size=150%>")
//   <color=#RRGGBB>...</color>   (or #RRGGBBAA)
//   <sprite=K>             inline sprite K of the text's sprite set
// Tags nest; names are case-insensitive; an unclosed tag lasts to the end.
// Anything else that looks like a tag (unknown, malformed, a closing tag
// with nothing open, longer than MaxTagLength) is shown as written.
class RichTextParser {
public:
    static constexpr size_t MaxTagLength = 32;
    static constexpr float MaxSize = 1000.0f;

    static std::vector<RichTextRun> Parse(std::string_view text, float baseSize, const glm::vec4& baseColor);
    // The text without any tag that would be applied (sprites dropped).
    static std::string StripTags(std::string_view text);
};

} // namespace engine
