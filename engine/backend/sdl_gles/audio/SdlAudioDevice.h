#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"

#include <SDL2/SDL.h>

#include <memory>

namespace engine {

// Sound through SDL2's audio device: our mixer renders float stereo at
// 48 kHz in SDL's callback (SDL converts to whatever the hardware wants),
// and every change from the main thread is made under the device lock.
class SdlAudioDevice final : public AudioDevice {
public:
    // SDL's audio must be started, and stay so while the device lives. Null,
    // with the reason logged, when SDL has no audio device to open (the game
    // then stays on the silent one).
    static std::unique_ptr<SdlAudioDevice> Open();
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    SourceId CreateSource() override;
    void DestroySource(SourceId source) override;
    void SetSourceEnabled(SourceId source, bool enabled) override;
    void SetSourceVolume(SourceId source, float volume) override;
    void SetSourcePitch(SourceId source, float pitch) override;
    void Play(SourceId source, std::shared_ptr<const AudioClip> clip, bool loop) override;
    void SetLoop(SourceId source, bool loop) override;
    void PlayOneShot(SourceId source, std::shared_ptr<const AudioClip> clip, float volumeScale) override;
    void Stop(SourceId source) override;
    bool IsPlaying(SourceId source) const override;
    double PlaybackTime(SourceId source) const override;

    // Output frames rendered so far (the audio thread's progress).
    uint64_t FramesRendered() const;

private:
    class Lock;
    SdlAudioDevice(SDL_AudioDeviceID device, int rate);
    static void SDLCALL Callback(void* self, Uint8* stream, int bytes);

    SDL_AudioDeviceID m_Device;
    mutable AudioMixer m_Mixer;
    uint64_t m_FramesRendered = 0;
};

} // namespace engine
