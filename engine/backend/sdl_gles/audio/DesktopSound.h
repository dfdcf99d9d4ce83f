#pragma once

#include <thread>

namespace engine {

class Platform;

// Hands a platform the desktop's sound and haptics: SDL audio with our mixer,
// and SDL haptics. Where SDL has no audio device (or runs with the dummy
// driver and none opens) the platform keeps its silent device, so the game
// runs the same either way.
//
// SDL's audio is started once for the device and quit again when this goes:
// so destroy the platform (which holds the device) first, and this before
// SDL_Quit. Where no device opens, SDL's audio is quit at once but on a
// thread of its own: quitting waits on SDL's device watcher, which sleeps a
// tenth of a second at a time, and the window's first frame need not.
class DesktopSound {
public:
    // After SDL_Init, before the first scene loads.
    explicit DesktopSound(Platform& platform);
    ~DesktopSound();
    DesktopSound(const DesktopSound&) = delete;
    DesktopSound& operator=(const DesktopSound&) = delete;

private:
    bool m_AudioStarted = false; // a start of SDL's audio this holds for the device
    std::thread m_Quitting;      // SDL's audio quitting again where no device opened
};

} // namespace engine
