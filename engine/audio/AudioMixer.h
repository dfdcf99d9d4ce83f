#pragma once

#include "engine/audio/AudioClip.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

// What an audio device plays, kept as plain state: sources, each with a
// volume, a pitch, an on/off switch, one main voice (a clip played once or
// looped) and any number of one-shot voices over it. Time moves by Advance
// (no output: the headless device) or by Render (mixed samples: a real
// device), and both move voices the same way, so tests of the one describe
// the other. Positions are in clip frames, resampled linearly to the output.
// Not thread-safe: a device that renders on another thread locks around it.
class AudioMixer {
public:
    using SourceId = uint32_t; // 0 is none
    using VoiceId = uint64_t;  // 0 is none; ids only grow

    // Beyond this many voices the oldest one-shot is cut: a burst of clicks
    // must not pile up without end.
    static constexpr size_t MaxVoices = 32;
    static constexpr float MinPitch = 0.01f;
    static constexpr float MaxPitch = 3.0f;

    struct Voice {
        VoiceId Id = 0;
        std::shared_ptr<const AudioClip> Clip;
        double Position = 0.0; // clip frames from its start
        float VolumeScale = 1.0f;
        bool Loop = false;
    };
    struct Source {
        bool Enabled = true;
        float Volume = 1.0f;
        float Pitch = 1.0f;
        std::optional<Voice> Main;
        std::vector<Voice> OneShots;
    };
    // A voice stopped `secondsIntoStep` into the Advance or Render that ended
    // it (0 for a stop from a call); `finished` when it played to its end.
    using EndListener = std::function<void(VoiceId voice, double secondsIntoStep, bool finished)>;

    explicit AudioMixer(int outputRate = 48000, int outputChannels = 2);

    int OutputRate() const { return m_OutputRate; }
    int OutputChannels() const { return m_OutputChannels; }

    SourceId CreateSource();
    // Stops what it plays. Unknown ids are ignored by every call.
    void DestroySource(SourceId id);
    const Source* Find(SourceId id) const;

    // A disabled source stops everything it plays and refuses to play.
    void SetEnabled(SourceId id, bool enabled);
    void SetVolume(SourceId id, float volume);        // clamped to 0..1
    void SetPitch(SourceId id, float pitch);          // clamped to MinPitch..MaxPitch
    // The main voice, from the clip's start, replacing the one before; 0 when
    // the source is disabled or the clip is null or empty.
    VoiceId Play(SourceId id, std::shared_ptr<const AudioClip> clip, bool loop);
    void SetLoop(SourceId id, bool loop);
    // Over whatever plays; the scale multiplies the source volume (at least 0).
    VoiceId PlayOneShot(SourceId id, std::shared_ptr<const AudioClip> clip, float volumeScale);
    // Stops the main voice and the one-shots.
    void Stop(SourceId id);
    // Whether the main voice plays, and how far into its clip it is.
    bool IsPlaying(SourceId id) const;
    double PlaybackTime(SourceId id) const;
    size_t VoiceCount() const;

    void Advance(double seconds);
    // Mixes `frames` output frames (interleaved, OutputChannels each) into
    // `out`, overwriting it, clamped to -1..1, and moves time on as much.
    void Render(float* out, size_t frames);

    void SetEndListener(EndListener listener) { m_OnEnd = std::move(listener); }

private:
    Source* Get(SourceId id);
    void End(const Voice& voice, double secondsIntoStep, bool finished);
    void CutOldestOneShot();
    // Moves one voice on by `frames` clip frames; true when it ran out (then
    // `overshoot` says how many of them were past its end).
    static bool Step(Voice& voice, double frames, double& overshoot);
    float Read(const Voice& voice, int channel) const;

    int m_OutputRate;
    int m_OutputChannels;
    std::vector<std::pair<SourceId, Source>> m_Sources; // few, so a list beats a map
    SourceId m_NextSource = 1;
    VoiceId m_NextVoice = 1;
    EndListener m_OnEnd;
};

} // namespace engine
