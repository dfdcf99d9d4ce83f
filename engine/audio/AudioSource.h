#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Component.h"

#include <memory>

namespace engine {

// Plays sounds from a scene object through the platform's audio device: a
// main clip (Play, from its start; looped or once) and one-shots over it.
// Disabling the component (or deactivating its object) silences it and
// stops what it plays; enabling it again starts the clip from the beginning
// when PlayOnAwake is set. Volume and pitch apply to everything it plays.
class AudioSource final : public Component {
public:
    const std::shared_ptr<const AudioClip>& Clip() const { return m_Clip; }
    void SetClip(std::shared_ptr<const AudioClip> clip) { m_Clip = std::move(clip); }
    bool Loop() const { return m_Loop; }
    void SetLoop(bool loop);
    float Volume() const { return m_Volume; }
    void SetVolume(float volume);
    float Pitch() const { return m_Pitch; }
    void SetPitch(float pitch);
    bool PlayOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }

    // The main clip from its start. Refused, with a warning, while the
    // component is disabled or its object inactive.
    void Play();
    void Stop();
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
    bool IsPlaying() const;
    // Seconds into the main clip.
    double Time() const;

    // The device's source behind this one (0 when there is no device).
    AudioDevice::SourceId DeviceSource() const { return m_Source; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The platform's device, or null when the engine runs without a platform.
    AudioDevice* Device() const;
    // The device source, made on first need with this component's settings.
    AudioDevice::SourceId EnsureSource();

    std::shared_ptr<const AudioClip> m_Clip;
    bool m_Loop = false;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    bool m_PlayOnAwake = true;
    AudioDevice* m_Device = nullptr; // the device m_Source belongs to
    AudioDevice::SourceId m_Source = 0;
};

} // namespace engine
