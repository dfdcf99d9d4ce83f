#include "engine/backend/sdl_gles/audio/DesktopSound.h"

#include "engine/backend/sdl_gles/audio/SdlAudioDevice.h"
#include "engine/backend/sdl_gles/haptics/SdlHaptics.h"
#include "engine/platform/Platform.h"

namespace engine {

void UseDesktopSound(Platform& platform) {
    platform.SetAudio(SdlAudioDevice::Open()); // null keeps the silent device
    platform.SetHaptics(std::make_unique<SdlHaptics>());
}

} // namespace engine
