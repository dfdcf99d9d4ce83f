#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// A fresh empty folder under the system's temporary folder, removed with
// everything in it when this dies: for runs that must not touch a player's
// data (autoplay, screenshots, benchmarks, tests). Path() is empty when the
// folder could not be made.
class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view prefix = "piecework");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};

} // namespace engine
