#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Sound with no speaker: the mixer's state moved on by the engine's real
// clock (sound ignores the time scale), and a record of every clip played,
// so tests can say what played, how loud, at which pitch and for how long.
// Also what the game runs with where there is no audio device.
class HeadlessAudioDevice final : public AudioDevice {
public:
    using Clock = std::function<double()>;

    struct PlayRecord {
        SourceId Source = 0;
        std::string Clip;
        bool OneShot = false;
        bool Loop = false;
        float VolumeScale = 1.0f;   // the one-shot's own scale (1 for a main clip)
        float SourceVolume = 1.0f;  // the source's volume when it started
        float Pitch = 1.0f;         // the source's pitch now, or when it ended
        double StartTime = 0.0;
        std::optional<double> EndTime; // none while it plays
        bool Finished = false;         // played to its end rather than stopped or cut
        // What reaches the speaker, relative to full scale.
        float Loudness() const { return VolumeScale * SourceVolume; }
    };

    // The default clock is the current engine's real time (0 with no engine).
    HeadlessAudioDevice();
    explicit HeadlessAudioDevice(Clock clock);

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

    // Inspection, as of the clock's current time.
    const std::vector<PlayRecord>& Plays() const;
    // Plays of a clip (by name) since the device was made.
    int PlayCount(std::string_view clip) const;
    // The records of clips that still play.
    std::vector<PlayRecord> Sounding() const;
    const AudioMixer::Source* Source(SourceId source) const;
    double Now() const { return m_Clock(); }

private:
    // Brings the mixer up to the clock before anything is asked or changed.
    void Sync() const;
    void Track(AudioMixer::VoiceId voice, SourceId source, const AudioClip& clip, bool oneShot, bool loop,
               float volumeScale);
    PlayRecord* RecordOf(AudioMixer::VoiceId voice) const;

    Clock m_Clock;
    mutable AudioMixer m_Mixer;
    mutable double m_Synced = 0.0;
    mutable double m_StepStart = 0.0;
    mutable std::vector<PlayRecord> m_Plays;
    mutable std::vector<std::pair<AudioMixer::VoiceId, size_t>> m_Live; // voice -> record index
};

} // namespace engine
