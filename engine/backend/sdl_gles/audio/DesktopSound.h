#pragma once

namespace engine {

class Platform;

// Hands the platform the desktop's sound and haptics: SDL audio with our
// mixer, and SDL haptics. Where SDL has no audio device (or runs with the
// dummy driver and none opens) the platform keeps its silent device, so the
// game runs the same either way. Call once, after SDL_Init, before the first
// scene loads; destroy the platform before SDL_Quit.
void UseDesktopSound(Platform& platform);

} // namespace engine
