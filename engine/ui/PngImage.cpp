/*
 * Turns PNG bytes into 8-bit RGBA pixels and fetches such bytes from disk, both under the
 * MaxFileBytes cap. ReadBytes hands back what it read without looking inside, and Decode accepts
 * bytes from elsewhere too, so it checks the size itself. Either one fails with an empty result
 * and a message in `error`, which is left untouched on success.
 */
#include "engine/ui/PngImage.h"

#include "engine/platform/BoundedFile.h"

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace engine {

std::optional<PngImage> PngImage::Decode(std::span<const uint8_t> bytes, const std::string& label, std::string& error) {
    // stb takes the length as an int, so the second test keeps the cast below exact even if
    // MaxFileBytes is raised past it.
    if (bytes.size() > static_cast<size_t>(MaxFileBytes) || bytes.size() > static_cast<size_t>(INT32_MAX)) {
        error = label + ": larger than " + std::to_string(MaxFileBytes >> 20) + " MiB";
        return std::nullopt;
    }
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    // The header first: a hostile size is refused before any memory is taken for it.
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) {
        error = label + ": not a PNG picture (" + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    if (width < 1 || height < 1 || width > MaxSide || height > MaxSide) {
        error = label + ": " + std::to_string(width) + " x " + std::to_string(height) + " pixels; at most " +
                std::to_string(MaxSide) + " a side";
        return std::nullopt;
    }
    // The 4 makes stb expand the pixels to RGBA; `channels` still reports the file's own count, so
    // the size below must not use it.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4);
    if (!pixels) {
        error = label + ": not a PNG picture (" + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    PngImage image;
    image.Width = width;
    image.Height = height;
    // The cast carries the product in size_t; the largest picture, 4096 x 4096, takes 64 MiB.
    image.Rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return image;
}

std::optional<std::vector<uint8_t>> PngImage::ReadBytes(const std::filesystem::path& path, const std::string& label,
                                                        std::string& error) {
    const BoundedFile::Result file = BoundedFile::Read(path, MaxFileBytes, BoundedFile::Links::Follow);
    switch (file.Outcome) {
    case BoundedFile::Status::Read: break;
    case BoundedFile::Status::Missing: error = label + ": cannot be opened"; return std::nullopt;
    case BoundedFile::Status::TooLarge: error = label + ": larger than " + std::to_string(MaxFileBytes >> 20) + " MiB"; return std::nullopt;
    default: error = label + ": cannot be read (it " + file.Problem + ")"; return std::nullopt;
    }
    return std::vector<uint8_t>(file.Text.begin(), file.Text.end());
}

} // namespace engine
