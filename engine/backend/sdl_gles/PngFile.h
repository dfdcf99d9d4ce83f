#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// Pictures of the game as PNG files (screenshots).
class PngFile {
public:
    // RGBA rows from the top. Written to a temporary name and renamed, so a
    // failed write never leaves half a picture; false with the reason.
    static bool Write(const std::filesystem::path& path, glm::ivec2 size, const std::vector<uint8_t>& rgba,
                      std::string& error);
};

} // namespace engine
