#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// A picture read from a PNG file: straight-alpha RGBA, rows from the top.
// Files come from the content folder, so a broken or oversized one is
// refused with a message, never trusted.
struct PngImage {
    static constexpr int MaxSide = 4096;
    static constexpr uintmax_t MaxFileBytes = 16u << 20;

    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Rgba;

    // Empty, with `error` naming `label` and why, for bytes that are not a
    // PNG picture or one wider or taller than MaxSide.
    static std::optional<PngImage> Decode(std::span<const uint8_t> bytes, const std::string& label, std::string& error);
    // The file's bytes, or empty with `error` naming `label` and why
    // (missing, unreadable, over MaxFileBytes).
    static std::optional<std::vector<uint8_t>> ReadBytes(const std::filesystem::path& path, const std::string& label,
                                                         std::string& error);
};

} // namespace engine
