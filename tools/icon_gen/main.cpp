// Draws the game's icon in the desktop's icon sizes:
//   icon_gen FOLDER            writes FOLDER/<N>x<N>/apps/piecework.png for 16 ... 512
//   icon_gen FOLDER N [N ...]  only those sizes
#include "tools/icon_gen/Emblem.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <charconv>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

// All sizes are parsed before the first file is written, so a bad argument leaves the folder
// untouched. Exit 2 means bad arguments and 1 a failed write; icons written before the failure
// stay.
int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc < 2) {
        std::cerr << "usage: icon_gen FOLDER [SIZE ...]   (sizes in pixels; default 16 32 48 64 128 256 512)\n";
        return 2;
    }
    const fs::path folder = argv[1];
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) {
        const std::string text = argv[i];
        int size = 0;
        auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), size);
        // from_chars stops at the first character it cannot use, so the end is compared too:
        // "32px" parses as 32 but is refused. The upper limit keeps the pixel buffer at 4096 x
        // 4096 x 4 bytes, 64 MiB.
        if (failed != std::errc() || end != text.data() + text.size() || size < 1 || size > 4096) {
            std::cerr << "icon_gen: a size is a whole number of pixels from 1 to 4096, not '" << text << "'\n";
            return 2;
        }
        sizes.push_back(size);
    }
    if (sizes.empty()) sizes = {16, 32, 48, 64, 128, 256, 512};
    for (int size : sizes) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const fs::path target = folder / name / "apps" / "piecework.png";
        std::error_code error;
        fs::create_directories(target.parent_path(), error);
        const std::vector<uint8_t> pixels = tools::Emblem::Draw(size);
        // A folder error skips the write and goes into the message. The last argument is the
        // length of a row in bytes, four per pixel.
        if (error || !stbi_write_png(target.string().c_str(), size, size, 4, pixels.data(), size * 4)) {
            std::cerr << "icon_gen: cannot write " << target.string() << (error ? ": " + error.message() : "")
                      << "; check that the folder is writable\n";
            return 1;
        }
    }
    return 0;
}
