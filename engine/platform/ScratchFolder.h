#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace engine {

// A fresh empty folder, removed with everything in it when this dies: for
// runs that must not touch a player's data (autoplay, screenshots,
// benchmarks, tests). Path() is empty when the folder could not be made.
class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view prefix = "piecework");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }

    // Where one is made, in the order tried: TMPDIR when it is set (the
    // user's own choice); else the memory filesystem (/dev/shm) where the
    // system has one, since nothing in a scratch folder outlives its run and
    // a disk would only add the cost of flushing every save to it; then the
    // system's temporary folder.
    static std::vector<std::filesystem::path> Places();

private:
    std::filesystem::path m_Path;
};

} // namespace engine
