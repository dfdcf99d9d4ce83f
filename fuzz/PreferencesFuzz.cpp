// The preferences file sits in the data folder where anything can happen to
// it. Loading must never crash: a file it cannot use is moved aside and the
// store starts empty. A file it does use must survive a save and a load
// with every value as it was, and nothing moved aside.
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/ScratchFolder.h"

#include <nlohmann/json.hpp>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Made once, removed at exit (TMPDIR=/dev/shm keeps the writes in memory).
const fs::path& Folder() {
    static const engine::ScratchFolder folder("piecework-prefs-fuzz");
    if (folder.Path().empty()) std::abort();
    return folder.Path();
}

void Empty(const fs::path& folder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) fs::remove(entry.path(), ec);
}

// Every key of the file read as its type says, from both stores.
bool SameValues(const nlohmann::ordered_json& entries, const engine::Preferences& a, const engine::Preferences& b) {
    for (const auto& [key, entry] : entries.items()) {
        const std::string& type = entry.at("type").get_ref<const std::string&>();
        if (!a.HasKey(key) || !b.HasKey(key)) return false;
        if (type == "int" && a.GetInt(key, -7) != b.GetInt(key, -8)) return false;
        if (type == "float" &&
            std::bit_cast<uint32_t>(a.GetFloat(key, -7.0f)) != std::bit_cast<uint32_t>(b.GetFloat(key, -8.0f)))
            return false;
        if (type == "string" && a.GetString(key, "\x01") != b.GetString(key, "\x02")) return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Error); // every refusal is a warning
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path file = Folder() / engine::Preferences::FileName;
    fs::path aside = file;
    aside += ".corrupt";
    Empty(Folder());
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    engine::Preferences first(file);
    first.Load();
    if (!fs::exists(file)) {
        // Refused: kept aside, never lost, and the store is empty.
        if (!fs::exists(aside) || first.IsDirty()) std::abort();
        return 0;
    }
    if (fs::exists(aside) || first.IsDirty()) std::abort();
    // Accepted, so it is a JSON object with an entries object.
    const auto document = nlohmann::ordered_json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto& entries = document.at("entries");

    // A change forces a write of everything the store holds.
    const std::string probe = "\x01probe";
    if (first.HasKey(probe)) return 0; // the one key the check cannot use
    first.SetInt(probe, 1);
    first.DeleteKey(probe);
    if (first.IsDirty() && !first.Save()) std::abort();

    engine::Preferences second(file);
    second.Load();
    if (!fs::exists(file) || fs::exists(aside)) std::abort(); // our own file refused
    if (!SameValues(entries, first, second)) std::abort();
    return 0;
}
