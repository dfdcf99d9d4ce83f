/*
 * Carries the device-neutral half of the platform: it vets URLs before a backend launches them,
 * keeps the rectangle the interface is laid out in, and owns the preferences and the sound and
 * haptic devices. Construction settles the data folder, makes sure it exists and then loads
 * preferences from it; destruction saves them. The setters for screen size, insets and widest
 * shape each finish by recomputing the cached area through InterfaceAreaOf. OpenURL consults
 * RefusalReason first and reaches the backend's LaunchURL only when that gives an empty view.
 */
#include "engine/platform/Platform.h"

#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/audio/HeadlessHaptics.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>
#include <system_error>

namespace engine {

namespace {

constexpr size_t MaxURLLength = 2048;

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes must match before std::equal runs, since it reads as many characters from b as a
    // holds.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values other than EOF, and a plain char may be
               // negative, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Why a URL may not be opened, or an empty view when it may. The device hands
// URLs to other programs, so anything unusual is refused rather than cleaned.
std::string_view RefusalReason(std::string_view url) {
    if (url.empty()) return "it is empty";
    if (url.size() > MaxURLLength) return "it is longer than 2048 characters";
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) return "it contains whitespace or control characters";
        // Non-ASCII must be percent-encoded; raw bytes hide look-alike hosts.
        if (byte >= 0x80) return "it contains characters that are not percent-encoded";
    }
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos) return "it has no scheme";
    const std::string_view scheme = url.substr(0, colon);
    const bool web = EqualsIgnoringCase(scheme, "http") || EqualsIgnoringCase(scheme, "https");
    const bool store = EqualsIgnoringCase(scheme, "market");
    if (!web && !store) return "its scheme is not http, https or market";
    const std::string_view rest = url.substr(colon + 1);
    if (rest.substr(0, 2) != "//") return "its scheme is not followed by \"://\"";
    const std::string_view afterSlashes = rest.substr(2);
    // A market URL names an item rather than a server, so it skips the host checks below.
    if (store) return afterSlashes.empty() ? "it names nothing in the store" : "";

    // Peels the authority down to the host: "user@host:80/x" becomes "user@host:80", then
    // "host:80", then "host". With no slash, query or fragment, find_first_of gives npos and
    // substr keeps everything.
    std::string_view authority = afterSlashes.substr(0, afterSlashes.find_first_of("/?#"));
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view host = authority;
    // A bracketed IPv6 host has colons of its own, so it is cut at the closing bracket instead of
    // at the last colon. An unclosed bracket yields an empty host, which is refused below.
    if (!host.empty() && host.front() == '[') {
        const size_t close = host.find(']');
        host = close == std::string_view::npos ? std::string_view() : host.substr(0, close + 1);
    } else if (const size_t portColon = host.rfind(':'); portColon != std::string_view::npos) {
        host = host.substr(0, portColon);
    }
    if (host.empty() || host == "[]") return "it has no host";
    return "";
}

// URLs reach the log in a readable, bounded form (they may hold newlines).
std::string Printable(std::string_view url) {
    std::ostringstream out;
    out << '"';
    size_t shown = 0;
    for (const char c : url) {
        if (++shown > 200) {
            out << "...";
            break;
        }
        const auto byte = static_cast<unsigned char>(c);
        // Quotes and backslashes are escaped as well as control and non-ASCII bytes, so the
        // closing quote stays unambiguous. A newline (byte 10) comes out as \x0a.
        if (byte < 0x20 || byte >= 0x7f || c == '"' || c == '\\') {
            static constexpr char Hex[] = "0123456789abcdef";
            out << "\\x" << Hex[byte >> 4] << Hex[byte & 0xf];
        } else {
            out << c;
        }
    }
    out << '"';
    return out.str();
}

} // namespace

// Members initialise in the order the class declares them, so m_DataFolder must stay declared
// before m_Prefs, whose path is built from it.
Platform::Platform(Config config)
    : m_DataFolder(DataFolder::For(config.DataFolder)), m_Prefs(m_DataFolder / Preferences::FileName),
      m_Version(std::move(config.Version)), m_ScreenSize(config.ScreenSize) {
    m_InterfaceArea = InterfaceAreaOf(glm::vec2(m_ScreenSize), m_SafeArea, m_MaxInterfaceAspect);
    DataFolder::Ensure(m_DataFolder);
    m_Prefs.Load();
}

// Quitting keeps what the player changed.
Platform::~Platform() { m_Prefs.Save(); }

Platform& Platform::Current() { return Engine::Get().GetPlatform(); }

void Platform::SetSafeAreaInsets(const Insets& insets) {
    // NaN fails isfinite, so an unusable edge becomes 0 before it can spread into the cached area.
    const auto edge = [](float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; };
    m_SafeArea = {edge(insets.Top), edge(insets.Right), edge(insets.Bottom), edge(insets.Left)};
    m_InterfaceArea = InterfaceAreaOf(glm::vec2(m_ScreenSize), m_SafeArea, m_MaxInterfaceAspect);
}

void Platform::SetMaxInterfaceAspect(float widthOverHeight) {
    m_MaxInterfaceAspect = std::isfinite(widthOverHeight) && widthOverHeight > 0.0f ? widthOverHeight : 0.0f;
    m_InterfaceArea = InterfaceAreaOf(glm::vec2(m_ScreenSize), m_SafeArea, m_MaxInterfaceAspect);
}

void Platform::SetScreenSize(glm::ivec2 size) {
    m_ScreenSize = size;
    m_InterfaceArea = InterfaceAreaOf(glm::vec2(m_ScreenSize), m_SafeArea, m_MaxInterfaceAspect);
}

Platform::Area Platform::InterfaceArea() const { return m_InterfaceArea; }

// For a 2000 by 1000 screen with a left inset of 100 and maxAspect 0.5, the free area starts at x
// 100 and is 1900 wide. The width allowed is 500, so the column moves right by 700 and covers x
// 800 to 1300.
Platform::Area Platform::InterfaceAreaOf(glm::vec2 screen, const Insets& insets, float maxAspect) {
    screen = glm::max(screen, glm::vec2(1.0f));
    Area area;
    // Capping Min one pixel short of the far edge leaves room for the one-pixel minimum size, even
    // when an inset exceeds the screen.
    area.Min = {std::min(insets.Left, screen.x - 1.0f), std::min(insets.Bottom, screen.y - 1.0f)};
    area.Size = glm::max(screen - area.Min - glm::vec2(insets.Right, insets.Top), glm::vec2(1.0f));
    if (maxAspect > 0.0f && area.Size.x > area.Size.y * maxAspect) {
        const float width = std::max(1.0f, std::round(area.Size.y * maxAspect));
        // Rounding the shift down keeps it a whole number of pixels when the leftover width is
        // odd.
        area.Min.x += std::floor((area.Size.x - width) * 0.5f);
        area.Size.x = width;
    }
    return area;
}

bool Platform::IsOpenableURL(std::string_view url) { return RefusalReason(url).empty(); }

bool Platform::OpenURL(std::string_view url) {
    if (const std::string_view why = RefusalReason(url); !why.empty()) {
        Log::Warning("not opening URL ", Printable(url), ": ", why);
        return false;
    }
    if (!LaunchURL(std::string(url))) {
        Log::Warning("the device could not open URL ", Printable(url));
        return false;
    }
    return true;
}

// Made on first use, so a headless stand-in reads the clock of the engine
// that runs by then.
AudioDevice& Platform::Audio() {
    if (!m_Audio) m_Audio = std::make_unique<HeadlessAudioDevice>();
    return *m_Audio;
}

Haptics& Platform::GetHaptics() {
    if (!m_Haptics) m_Haptics = std::make_unique<HeadlessHaptics>();
    return *m_Haptics;
}

void Platform::SetAudio(std::unique_ptr<AudioDevice> device) {
    if (device) m_Audio = std::move(device);
}

void Platform::SetHaptics(std::unique_ptr<Haptics> haptics) {
    if (haptics) m_Haptics = std::move(haptics);
}

} // namespace engine
