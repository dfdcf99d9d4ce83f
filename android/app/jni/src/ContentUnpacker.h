#pragma once

#include <filesystem>
#include <string>

namespace phone {

// The game reads its content as files, and a phone package carries it as
// assets, which are not files. On the first start of each version this
// copies the assets named in content.list into <storage>/content/<version>
// (through a temporary folder, renamed when complete, so an interrupted
// copy is redone rather than half used) and removes older versions' copies.
class ContentUnpacker {
public:
    // The unpacked content folder, or empty with `error` set.
    static std::filesystem::path Unpack(const std::filesystem::path& storage, const std::string& version,
                                        std::string& error);
};

} // namespace phone
