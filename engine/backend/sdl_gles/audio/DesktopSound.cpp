#include "engine/backend/sdl_gles/audio/DesktopSound.h"

#include "engine/backend/sdl_gles/audio/SdlAudioDevice.h"
#include "engine/backend/sdl_gles/haptics/SdlHaptics.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

#include <SDL2/SDL.h>

namespace engine {

DesktopSound::DesktopSound(Platform& platform) {
    platform.SetHaptics(std::make_unique<SdlHaptics>());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info("no sound: SDL audio did not start (", SDL_GetError(), ")");
    } else if (std::unique_ptr<SdlAudioDevice> device = SdlAudioDevice::Open()) {
        platform.SetAudio(std::move(device));
        m_AudioStarted = true;
    } else {
        // The game never touches SDL's audio again, and no other subsystem is
        // started or quit until SDL_Quit, which waits for this: the quitting
        // may run beside the frames.
        m_Quitting = std::thread([] { SDL_QuitSubSystem(SDL_INIT_AUDIO); });
    }
}

DesktopSound::~DesktopSound() {
    if (m_Quitting.joinable()) m_Quitting.join();
    if (m_AudioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace engine
