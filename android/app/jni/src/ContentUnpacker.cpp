/*
 * Copies the package's assets out to plain files, once for each version, and hands back the folder
 * they are in. Unpack reads the list, then takes each named asset whole into memory through
 * ReadAsset and writes it under a partial folder, which gets the version's name only after the
 * last file. A failure returns an empty path with the reason in `error`. No state is held between
 * calls except the folders on disk.
 */
#include "src/ContentUnpacker.h"

#include <SDL.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>
#include <vector>

namespace phone {

namespace {

namespace fs = std::filesystem;

// An asset's whole bytes (SDL reads assets by their path inside the package).
bool ReadAsset(const std::string& name, std::string& bytes, std::string& error) {
    std::unique_ptr<SDL_RWops, int (*)(SDL_RWops*)> in(SDL_RWFromFile(name.c_str(), "rb"), SDL_RWclose);
    if (!in) {
        error = "the package has no asset " + name + " (" + SDL_GetError() + ")";
        return false;
    }
    const Sint64 size = SDL_RWsize(in.get());
    if (size < 0) {
        error = "cannot size the asset " + name;
        return false;
    }
    bytes.resize(static_cast<size_t>(size));
    if (size > 0 && SDL_RWread(in.get(), bytes.data(), 1, bytes.size()) != bytes.size()) {
        error = "cannot read the asset " + name;
        return false;
    }
    return true;
}

} // namespace

fs::path ContentUnpacker::Unpack(const fs::path& storage, const std::string& version, std::string& error) {
    const fs::path root = storage / "content";
    const fs::path target = root / version;
    std::error_code failed;
    // The folder gets this name only by the rename below, so its existence alone means a complete
    // copy. Changed assets under an unchanged version string are therefore not copied again.
    if (fs::is_directory(target, failed)) return target;

    std::string list;
    if (!ReadAsset("content.list", list, error)) return {};
    const fs::path partial = root / (version + ".partial");
    // What an interrupted run left here could include files the list no longer names, and the
    // rename would carry them along.
    fs::remove_all(partial, failed);
    std::istringstream names(list);
    int copied = 0;
    for (std::string name; std::getline(names, name);) {
        if (name.empty()) continue;
        std::string bytes;
        if (!ReadAsset("content/" + name, bytes, error)) return {};
        const fs::path file = partial / name;
        // A folder that cannot be made is not reported here: the file inside it then fails to open
        // and the write below reports it.
        fs::create_directories(file.parent_path(), failed);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        // The flush brings a full disk to light now; left to the destructor, the error would be
        // lost.
        if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush()) {
            error = "cannot write " + file.string() + " (is the phone's storage full?)";
            return {};
        }
        ++copied;
    }
    if (copied == 0) {
        error = "content.list in the package names no files";
        return {};
    }
    fs::rename(partial, target, failed);
    if (failed) {
        error = "cannot move the unpacked content into place: " + failed.message();
        return {};
    }
    // Copies of earlier versions are dead weight in the phone's storage.
    for (const auto& entry : fs::directory_iterator(root, failed))
        if (entry.path() != target) fs::remove_all(entry.path(), failed);
    return target;
}

} // namespace phone
