/*
 * Tells whether the data folder changed by comparing a text signature of its contents with the one
 * taken at the last store, and leaves the storing itself to the page's script. The first signature
 * is taken on construction, so files already there count as stored.
 */
#include "engine/backend/web/WebStorage.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <system_error>
#include <utility>
#include <vector>

namespace engine {

namespace {

// clang-format off
EM_JS(void, piecework_storage_persist, (), { Module.pieceworkStorage.persist(); });
// clang-format on

} // namespace

// Signature() reads m_Folder, so m_Folder must stay declared before m_Persisted.
WebStorage::WebStorage(std::filesystem::path folder) : m_Folder(std::move(folder)), m_Persisted(Signature()) {}

std::string WebStorage::Signature() const {
    std::vector<std::string> entries;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(m_Folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        struct stat info {};
        if (::stat(it->path().c_str(), &info) != 0) continue;
        entries.push_back(it->path().string() + ' ' + std::to_string(info.st_ino) + ' ' +
                          std::to_string(info.st_size) + ' ' + std::to_string(info.st_mtim.tv_sec) + '.' +
                          std::to_string(info.st_mtim.tv_nsec));
    }
    // Directory iteration has no fixed order; sorted, an unchanged folder gives the same text each
    // time.
    std::sort(entries.begin(), entries.end());
    std::string signature;
    for (const std::string& entry : entries) signature += entry + '\n';
    return signature;
}

bool WebStorage::PersistIfChanged() {
    std::string now = Signature();
    if (now == m_Persisted) return false;
    m_Persisted = std::move(now);
    piecework_storage_persist();
    return true;
}

void WebStorage::Persist() {
    m_Persisted = Signature();
    piecework_storage_persist();
}

} // namespace engine
