#include "engine/platform/ScratchFolder.h"

#include "engine/core/Log.h"

#include <string>
#include <system_error>

#include <stdlib.h>

namespace engine {

ScratchFolder::ScratchFolder(std::string_view prefix) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    std::string pattern = ((ec ? std::filesystem::path("/tmp") : base) / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data())) m_Path = pattern;
    else Log::Error("could not make a scratch folder like ", pattern);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    if (!m_Path.empty()) std::filesystem::remove_all(m_Path, ec);
}

} // namespace engine
