#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"

#include <cstddef>
#include <memory>

namespace engine {

// Sound through the page's Web Audio: our mixer renders float stereo at
// 48 kHz into a script node of the page (web/pre.js), on the page's one
// thread, so no lock is needed. Browsers start audio only after the player
// has touched the page: until then nothing is rendered and the music waits
// at its start. One device a page.
class WebAudioDevice final : public AudioDevice {
public:
    static constexpr int OutputRate = 48000;
    static constexpr int OutputChannels = 2;

    WebAudioDevice();
    ~WebAudioDevice() override;
    WebAudioDevice(const WebAudioDevice&) = delete;
    WebAudioDevice& operator=(const WebAudioDevice&) = delete;

    SourceId CreateSource() override { return m_Mixer.CreateSource(); }
    void DestroySource(SourceId source) override { m_Mixer.DestroySource(source); }
    void SetSourceEnabled(SourceId source, bool enabled) override { m_Mixer.SetEnabled(source, enabled); }
    void SetSourceVolume(SourceId source, float volume) override { m_Mixer.SetVolume(source, volume); }
    void SetSourcePitch(SourceId source, float pitch) override { m_Mixer.SetPitch(source, pitch); }
    void Play(SourceId source, std::shared_ptr<const AudioClip> clip, bool loop) override;
    void SetLoop(SourceId source, bool loop) override { m_Mixer.SetLoop(source, loop); }
    void PlayOneShot(SourceId source, std::shared_ptr<const AudioClip> clip, float volumeScale) override;
    void Stop(SourceId source) override { m_Mixer.Stop(source); }
    bool IsPlaying(SourceId source) const override { return m_Mixer.IsPlaying(source); }
    double PlaybackTime(SourceId source) const override { return m_Mixer.PlaybackTime(source); }

    // Called by the page's audio node: `frames` interleaved stereo frames.
    void Render(float* out, size_t frames);
    uint64_t FramesRendered() const { return m_FramesRendered; }

private:
    AudioMixer m_Mixer;
    uint64_t m_FramesRendered = 0;
};

} // namespace engine
