/*
 * Makes a uniquely named folder in the first of Places() that accepts one, and removes it on
 * destruction. If each place refuses, the path stays empty and the error lists the patterns tried.
 */
#include "engine/platform/ScratchFolder.h"

#include "engine/core/Log.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace engine {

namespace {

constexpr const char* MemoryFolder = "/dev/shm";

} // namespace

std::vector<std::filesystem::path> ScratchFolder::Places() {
    std::vector<std::filesystem::path> places;
    const char* chosen = std::getenv("TMPDIR");
    std::error_code ec;
    // An empty TMPDIR counts as unset.
    if ((!chosen || !*chosen) && std::filesystem::is_directory(MemoryFolder, ec)) places.emplace_back(MemoryFolder);
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(ec);
    places.push_back(ec ? std::filesystem::path("/tmp") : temporary);
    return places;
}

ScratchFolder::ScratchFolder(std::string_view prefix) {
    // A place that refuses (full, read-only, not ours) passes to the next.
    std::string tried;
    for (const std::filesystem::path& place : Places()) {
        const std::string pattern = (place / (std::string(prefix) + "-XXXXXX")).string();
        // mkdtemp overwrites the X's in its argument, so it works on a copy and the pattern stays
        // intact for the error message.
        std::string name = pattern;
        if (::mkdtemp(name.data())) {
            m_Path = name;
            return;
        }
        tried += (tried.empty() ? "" : " or ") + pattern;
    }
    Log::Error("could not make a scratch folder like ", tried);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    if (!m_Path.empty()) std::filesystem::remove_all(m_Path, ec);
}

} // namespace engine
