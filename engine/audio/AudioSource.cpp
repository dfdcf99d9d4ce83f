/*
 * Passes a component's clip, loop, volume and pitch on to a source of the platform's audio device.
 * EnsureSource makes that source on first need; until then the setters only store their values.
 * Before a stored id is used, m_Device is compared with the current device, because an id from one
 * device means nothing to another.
 */
#include "engine/audio/AudioSource.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioDevice* AudioSource::Device() const {
    if (!Engine::HasCurrent() || !Engine::Get().HasPlatform()) return nullptr;
    return &Engine::Get().GetPlatform().Audio();
}

AudioDevice::SourceId AudioSource::EnsureSource() {
    AudioDevice* device = Device();
    if (device != m_Device) { // first use, or the backend swapped the device
        m_Device = device;
        m_Source = 0;
    }
    if (!m_Device || m_Source != 0) return m_Source;
    m_Source = m_Device->CreateSource();
    // Brings over what was set before the source existed. The loop flag is not among it, as Play
    // passes it each time.
    m_Device->SetSourceVolume(m_Source, m_Volume);
    m_Device->SetSourcePitch(m_Source, m_Pitch);
    m_Device->SetSourceEnabled(m_Source, IsActiveAndEnabled());
    return m_Source;
}

void AudioSource::SetLoop(bool loop) {
    m_Loop = loop;
    if (m_Source && m_Device == Device()) m_Device->SetLoop(m_Source, loop);
}

void AudioSource::SetVolume(float volume) {
    m_Volume = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
    if (m_Source && m_Device == Device()) m_Device->SetSourceVolume(m_Source, m_Volume);
}

void AudioSource::SetPitch(float pitch) {
    // Only non-finite values are replaced; the range is left to the device. Pitch() can return 5
    // while an AudioMixer plays at its maximum of 3.
    m_Pitch = std::isfinite(pitch) ? pitch : 1.0f;
    if (m_Source && m_Device == Device()) m_Device->SetSourcePitch(m_Source, m_Pitch);
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Warning("a disabled audio source cannot play: ", GetGameObject().Name());
        return;
    }
    if (!m_Clip) return;
    if (const AudioDevice::SourceId source = EnsureSource()) m_Device->Play(source, m_Clip, m_Loop);
}

void AudioSource::Stop() {
    if (m_Source && m_Device == Device()) m_Device->Stop(m_Source);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!IsActiveAndEnabled()) {
        Log::Warning("a disabled audio source cannot play: ", GetGameObject().Name());
        return;
    }
    if (!clip) return;
    if (const AudioDevice::SourceId source = EnsureSource()) m_Device->PlayOneShot(source, std::move(clip), volumeScale);
}

bool AudioSource::IsPlaying() const { return m_Source && m_Device == Device() && m_Device->IsPlaying(m_Source); }

double AudioSource::Time() const { return m_Source && m_Device == Device() ? m_Device->PlaybackTime(m_Source) : 0.0; }

void AudioSource::OnEnable() {
    // The source is switched on before Play, because a source that is off plays nothing.
    if (const AudioDevice::SourceId source = EnsureSource()) m_Device->SetSourceEnabled(source, true);
    if (m_PlayOnAwake && m_Clip) Play();
}

void AudioSource::OnDisable() {
    if (m_Source && m_Device == Device()) m_Device->SetSourceEnabled(m_Source, false);
}

void AudioSource::OnDestroy() {
    if (m_Source && m_Device == Device()) m_Device->DestroySource(m_Source);
    // With the id cleared, later calls to Stop or the setters no longer reach the device.
    m_Source = 0;
    m_Device = nullptr;
}

} // namespace engine
