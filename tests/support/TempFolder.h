#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace testing_support {

// A fresh empty folder, removed with everything in it when this dies.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "piecework-case-XXXXXX").string();
        if (::mkdtemp(pattern.data())) m_Path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!m_Path.empty()) std::filesystem::remove_all(m_Path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};

} // namespace testing_support
