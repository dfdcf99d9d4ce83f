/*
 * Answers for the data folder, links and network through SDL and the system's interface list. The
 * folder is settled while the base class's argument is made, before any member here exists; the
 * network answer is kept in mutable members between calls, with no lock.
 */
#include "engine/backend/sdl_gles/SdlPlatform.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <cstdlib>
#include <utility>

#if defined(__linux__) || defined(__APPLE__)
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#define PIECEWORK_HAS_IFADDRS 1
#endif

namespace engine {

namespace {

Platform::Config WithDataFolder(Platform::Config config) {
    // A folder already in the config is kept; with the variable set, an empty field goes on to the
    // base class as it is.
    if (config.DataFolder.empty() && !std::getenv("PIECEWORK_DATA_DIR"))
        config.DataFolder = SdlPlatform::PreferredDataFolder();
    return config;
}

} // namespace

SdlPlatform::SdlPlatform(Config config) : Platform(WithDataFolder(std::move(config))) {}

std::filesystem::path SdlPlatform::PreferredDataFolder() {
    char* path = SDL_GetPrefPath("", "piecework");
    if (!path) {
        Log::Warning("the desktop gave no data folder (", SDL_GetError(), "); using the default one");
        return {};
    }
    // The path is copied before the string, which SDL allocated, is freed.
    std::filesystem::path folder(path);
    SDL_free(path);
    return folder;
}

bool SdlPlatform::LaunchURL(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Warning("the desktop could not open the link: ", SDL_GetError());
        return false;
    }
    return true;
}

NetworkReachability SdlPlatform::Reachability() const {
    const auto now = std::chrono::steady_clock::now();
    // An answer from 10.0 s serves until just before 11.0 s. m_Checked is needed because a zero
    // m_CheckedAt could look recent soon after the clock began.
    if (m_Checked && now - m_CheckedAt < std::chrono::seconds(1)) return m_Reachability;
    m_Checked = true;
    m_CheckedAt = now;
    // Also the answer, kept for the same second, when the interface list cannot be read.
    m_Reachability = NetworkReachability::NotReachable;
#ifdef PIECEWORK_HAS_IFADDRS
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return m_Reachability;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr) continue;
        const int family = entry->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        const unsigned flags = entry->ifa_flags;
        if ((flags & IFF_LOOPBACK) || !(flags & IFF_UP) || !(flags & IFF_RUNNING)) continue;
        m_Reachability = NetworkReachability::ViaLocalAreaNetwork;
        break;
    }
    freeifaddrs(list);
#endif
    return m_Reachability;
}

} // namespace engine
