#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// Pictures of the game as PNG files (screenshots, the house ads' cards).
class PngFile {
public:
    // How rows are filtered before compression: as suits each row best
    // (the smallest file), or not at all, for a picture the game decodes
    // at every start (undoing the per-row prediction is most of a
    // decode's work; unfiltered, it is a copy).
    enum class Rows { Filtered, Unfiltered };

    // RGBA rows from the top. Written to a temporary name and renamed, so a
    // failed write never leaves half a picture; false with the reason.
    static bool Write(const std::filesystem::path& path, glm::ivec2 size, const std::vector<uint8_t>& rgba,
                      std::string& error, Rows rows = Rows::Filtered);
};

} // namespace engine
