#include "engine/backend/sdl_gles/PngFile.h"

#include "engine/platform/AtomicFile.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <string>

namespace engine {

bool PngFile::Write(const std::filesystem::path& path, glm::ivec2 size, const std::vector<uint8_t>& rgba,
                    std::string& error, Rows rows) {
    if (size.x < 1 || size.y < 1 || rgba.size() != static_cast<size_t>(size.x) * size.y * 4) {
        error = "the picture's size does not match its pixels";
        return false;
    }
    std::string encoded;
    const auto append = [](void* context, void* data, int length) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(length));
    };
    // The writer's setting is a global of its own: set for this picture only.
    stbi_write_force_png_filter = rows == Rows::Unfiltered ? 0 : -1;
    const int written = stbi_write_png_to_func(append, &encoded, size.x, size.y, 4, rgba.data(), size.x * 4);
    stbi_write_force_png_filter = -1;
    if (!written) {
        error = "cannot encode the picture for " + path.string();
        return false;
    }
    // Replaced whole, so a crash never leaves half a picture, and never
    // written through a link planted at a temporary's name.
    if (const std::string failure = AtomicFile::Replace(path, encoded); !failure.empty()) {
        error = "cannot write " + path.string() + ": " + failure;
        return false;
    }
    return true;
}

} // namespace engine
