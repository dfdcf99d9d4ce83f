#include "engine/platform/AtomicFile.h"

#include "engine/core/Log.h"
#include "engine/platform/FileDescriptor.h"

#include <cerrno>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace engine {

namespace {

constexpr std::string_view Marker = ".tmp";
constexpr size_t RandomLength = 8;
constexpr std::string_view RandomAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string ErrnoText(int error) { return std::generic_category().message(error); }

std::string RandomSuffix() {
    // random_device reads the kernel's generator: nothing another process
    // could guess from the time or our process id.
    static std::random_device device;
    std::uniform_int_distribution<size_t> pick(0, RandomAlphabet.size() - 1);
    std::string suffix = "-";
    for (size_t i = 0; i < RandomLength; ++i) suffix += RandomAlphabet[pick(device)];
    return suffix;
}

} // namespace

bool AtomicFile::IsTemporaryOf(const std::filesystem::path& path, std::string_view candidate) {
    const std::string base = path.filename().string() + std::string(Marker);
    if (candidate.substr(0, base.size()) != base) return false;
    const std::string_view rest = candidate.substr(base.size());
    if (rest.empty()) return true; // the fixed name older builds used
    if (rest.size() != RandomLength + 1 || rest[0] != '-') return false;
    return rest.substr(1).find_first_not_of(RandomAlphabet) == std::string_view::npos;
}

std::string AtomicFile::Replace(const std::filesystem::path& path, std::string_view text,
                                const std::filesystem::path& temporaryOf) noexcept {
    try {
        std::filesystem::path folder = path.parent_path();
        if (folder.empty()) folder = ".";

        std::filesystem::path temp;
        FileDescriptor file;
        // A name already taken is someone else's file: try another, never
        // open it. Eight characters of 62 make a clash all but impossible;
        // the bound only keeps a broken generator from spinning forever.
        for (int attempt = 0; attempt < 16 && !file.IsOpen(); ++attempt) {
            temp = folder / (temporaryOf.empty() ? path : temporaryOf).filename();
            temp += std::string(Marker) + RandomSuffix();
            file = FileDescriptor(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
            if (!file.IsOpen() && errno != EEXIST) break;
        }
        if (!file.IsOpen())
            return "cannot create a temporary file beside it (" + temp.string() + "): " + ErrnoText(errno);

        auto fail = [&](const char* step, int error) {
            file.Close();
            ::unlink(temp.c_str());
            return std::string(step) + " failed: " + ErrnoText(error);
        };
        if (!file.WriteAll(text)) return fail("write", errno);
        // The data must be on disk before the rename makes it the file.
        if (::fsync(file.Get()) != 0) return fail("fsync", errno);
        if (const int error = file.Close(); error != 0) return fail("close", error);
        if (::rename(temp.c_str(), path.c_str()) != 0) return fail("rename", errno);

        // The rename itself lives in the folder; flush it too. The new file is
        // already in place, so a failure here is reported but not fatal.
        const FileDescriptor folderFile(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!folderFile.IsOpen() || ::fsync(folderFile.Get()) != 0)
            Log::Warning(path.string(), " written, but its folder could not be flushed: ", ErrnoText(errno));
        return {};
    } catch (...) {
        // Out of memory building a path or a message; the old file is untouched.
        return "out of memory";
    }
}

int AtomicFile::RemoveStrayTemporaries(const std::filesystem::path& path) noexcept {
    int removed = 0;
    try {
        std::filesystem::path folder = path.parent_path();
        if (folder.empty()) folder = ".";
        std::error_code error;
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            const std::filesystem::path entry = it->path();
            if (!IsTemporaryOf(path, entry.filename().string())) continue;
            std::error_code statError;
            if (std::filesystem::symlink_status(entry, statError).type() == std::filesystem::file_type::directory)
                continue;
            // unlink removes a link itself, never what it points to.
            if (::unlink(entry.c_str()) == 0) {
                ++removed;
                Log::Info("removed ", entry.filename().string(), ", left by an unfinished write");
            } else {
                Log::Warning("could not remove ", entry.string(), ", left by an unfinished write: ", ErrnoText(errno));
            }
        }
    } catch (...) {
        // Out of memory listing the folder: the strays wait for the next start.
    }
    return removed;
}

} // namespace engine
