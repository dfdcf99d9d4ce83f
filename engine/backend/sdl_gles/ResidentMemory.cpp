/*
 * Reads the kernel's smaps text and sums resident bytes by part and by mapping name. In that text
 * a header line opens each mapping and its counters follow, so FromSmaps remembers the last
 * header, as sorted by Classify, and credits the next "Rss:" line to it. The same bytes go into
 * the total, the part and the name, which keeps the three in agreement. Describe then turns the
 * sums into one line and relies on the names being sorted largest first.
 */
#include "engine/backend/sdl_gles/ResidentMemory.h"

#include <algorithm>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>
#include <string_view>
#include <utility>

namespace engine {

namespace {

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

bool StartsWithAny(std::string_view text, std::initializer_list<std::string_view> starts) {
    return std::any_of(starts.begin(), starts.end(), [&](std::string_view s) { return StartsWith(text, s); });
}

// A mapping's header: "start-end perms offset device inode [path]".
bool IsHeader(const std::string& line) {
    const size_t dash = line.find('-');
    const size_t space = line.find(' ');
    // The first word has to be a range such as "7f12a000-7f12b000", in lower-case hex. A counter
    // like "Rss:  132 kB" has no dash before its first space and is turned down.
    if (dash == 0 || dash == std::string::npos || space == std::string::npos || dash > space) return false;
    return std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(space),
                       [](char c) { return c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The first rule that matches wins, so their order matters. Bytes stays 0 here; FromSmaps keeps
// the sums itself.
ResidentMemory::Mapping Classify(const std::string& perms, std::string path) {
    using Part = ResidentMemory::Part;
    constexpr std::string_view Deleted = " (deleted)";
    // A library replaced on disk while loaded gets this suffix; without it, the mapping is summed
    // under the file's usual name.
    if (path.size() > Deleted.size() && path.ends_with(Deleted)) path.resize(path.size() - Deleted.size());
    if (path.empty() || StartsWith(path, "[anon:")) {
        if (perms.find('x') != std::string::npos) return {"anonymous, executable", Part::CompiledCode, 0};
        return {"anonymous", Part::Anonymous, 0};
    }
    if (path.front() == '[') return {path, Part::Anonymous, 0}; // [heap], [stack], [vdso]...
    // The name is cut at its first space, so "/drm mm object" is listed as "/drm".
    if (StartsWithAny(path, {"/SYSV", "/memfd:", "/dev/", "/drm mm object", "/dmabuf"}))
        return {path.substr(0, path.find_first_of(" ")), Part::Shared, 0};
    // With no slash, npos + 1 wraps to 0 and the whole path is the name.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    // Tested before the driver's folders, so a libLLVM inside a "/dri/" directory still counts as
    // the compiler.
    if (StartsWithAny(name, {"libLLVM", "libz3", "libxml2", "libicu", "libedit", "libtinfo"}))
        return {name, Part::Compiler, 0};
    if (path.find("/dri/") != std::string::npos || path.find("mesa_shader_cache") != std::string::npos ||
        StartsWithAny(name, {"libGL", "libEGL", "libglapi", "libgbm", "libgallium", "libdrm", "libvulkan",
                             "libxcb-dri", "libxshmfence", "libsensors", "libelf", "libpciaccess"}))
        return {path.find("mesa_shader_cache") != std::string::npos ? "mesa_shader_cache" : name, Part::GlDriver, 0};
    return {name, Part::Program, 0};
}

std::string Mebibytes(uint64_t bytes) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(1) << static_cast<double>(bytes) / (1024.0 * 1024.0);
    return out.str();
}

} // namespace

ResidentMemory ResidentMemory::OfThisProcess() {
    std::ifstream smaps("/proc/self/smaps");
    if (!smaps) return {};
    return FromSmaps(smaps);
}

ResidentMemory ResidentMemory::FromSmaps(std::istream& smaps) {
    ResidentMemory memory;
    // Keyed by kind as well as name, so files of one name that fall into different parts are not
    // merged.
    std::map<std::pair<std::string, Part>, uint64_t> byName;
    Mapping current;
    bool inMapping = false;
    std::string line;
    while (std::getline(smaps, line)) {
        if (IsHeader(line)) {
            std::istringstream fields(line);
            std::string range, perms, offset, device, inode;
            fields >> range >> perms >> offset >> device >> inode;
            std::string path;
            // Takes the rest of the line, since a path may contain spaces. With nothing left the
            // read fails and path stays empty, which Classify takes as anonymous.
            std::getline(fields >> std::ws, path);
            current = Classify(perms, path);
            inMapping = true;
            continue;
        }
        if (!inMapping || !StartsWith(line, "Rss:")) continue;
        // Skips the four characters of "Rss:" and leaves the unit unread: "Rss:  132 kB" gives
        // 132, hence 135168 bytes.
        std::istringstream value(line.substr(4));
        uint64_t kilobytes = 0;
        if (!(value >> kilobytes)) continue;
        const uint64_t bytes = kilobytes * 1024;
        memory.m_Total += bytes;
        memory.m_Parts[static_cast<int>(current.Kind)] += bytes;
        byName[{current.Name, current.Kind}] += bytes;
    }
    for (const auto& [key, bytes] : byName) memory.m_ByName.push_back({key.first, key.second, bytes});
    // The map hands its entries over in name order and the sort is stable, so equal sizes stay in
    // that order and the result is repeatable.
    std::stable_sort(memory.m_ByName.begin(), memory.m_ByName.end(),
                     [](const Mapping& a, const Mapping& b) { return a.Bytes > b.Bytes; });
    return memory;
}

const char* ResidentMemory::NameOf(Part part) {
    switch (part) {
    case Part::GlDriver: return "GL driver";
    case Part::Compiler: return "its shader compiler";
    case Part::Program: return "program and other libraries";
    case Part::Shared: return "shared with the display";
    case Part::CompiledCode: return "compiled shaders";
    case Part::Anonymous: return "heap and anonymous (the game's and the driver's)";
    }
    return "?";
}

std::string ResidentMemory::Describe() const {
    std::ostringstream out;
    out << Mebibytes(m_Total) << " MiB";
    const char* separator = ": ";
    // Casts 0 to PartCount - 1 back to Part. A new part needs PartCount raised too, as it also
    // sizes m_Parts.
    for (int p = 0; p < PartCount; ++p) {
        const Part part = static_cast<Part>(p);
        if (Of(part) == 0) continue;
        out << separator << NameOf(part) << " " << Mebibytes(Of(part));
        separator = "; ";
        // Its two largest mappings, where it has more than one name.
        int shown = 0;
        size_t names = 0;
        for (const Mapping& mapping : m_ByName) names += mapping.Kind == part;
        // A single name would only repeat the part's own figure.
        if (names < 2) continue;
        for (const Mapping& mapping : m_ByName) {
            // The list runs from largest to smallest, so the first two that pass are the part's
            // largest. Names under 512 KiB are left out, and a part may then show no brackets at
            // all. A full entry reads like "GL driver 30.0 (libgallium.so 25.0, libEGL.so 3.0)".
            if (mapping.Kind != part || shown == 2 || mapping.Bytes < 512 * 1024) continue;
            out << (shown++ ? ", " : " (") << mapping.Name << " " << Mebibytes(mapping.Bytes);
        }
        if (shown) out << ")";
    }
    return out.str();
}

} // namespace engine
