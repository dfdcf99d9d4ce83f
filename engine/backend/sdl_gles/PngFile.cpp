#include "engine/backend/sdl_gles/PngFile.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <system_error>

namespace engine {

bool PngFile::Write(const std::filesystem::path& path, glm::ivec2 size, const std::vector<uint8_t>& rgba,
                    std::string& error) {
    if (size.x < 1 || size.y < 1 || rgba.size() != static_cast<size_t>(size.x) * size.y * 4) {
        error = "the picture's size does not match its pixels";
        return false;
    }
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    if (!stbi_write_png(temporary.string().c_str(), size.x, size.y, 4, rgba.data(), size.x * 4)) {
        error = "cannot write " + temporary.string();
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    std::error_code failed;
    std::filesystem::rename(temporary, path, failed);
    if (failed) {
        error = "cannot move the picture to " + path.string() + ": " + failed.message();
        std::filesystem::remove(temporary, failed);
        return false;
    }
    return true;
}

} // namespace engine
