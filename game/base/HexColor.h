#pragma once

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace game {

// Colours as authored: "#RRGGBB", opaque.
class HexColor {
public:
    HexColor() = delete;

    // Nullopt unless exactly '#' and six hex digits (either case).
    static std::optional<glm::vec4> Parse(std::string_view text);
    // Upper-case "#RRGGBB" of the colour clamped to 0..1 and rounded to 8 bits.
    static std::string Format(const glm::vec3& rgb);
};

} // namespace game
