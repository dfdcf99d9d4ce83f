#pragma once

#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <memory>

namespace engine {

// What the device's sound output offers the engine: sources that play clips
// (one main clip, played once or looped, and one-shots over it), each with
// an on/off switch, a volume and a pitch. A backend provides one; the
// platform holds it (Platform::Audio). Clips are opened from samples or WAV
// files by AudioClip and WavCodec. Called on the main thread only.
class AudioDevice {
public:
    using SourceId = uint32_t; // 0 is none

    virtual ~AudioDevice() = default;

    virtual SourceId CreateSource() = 0;
    virtual void DestroySource(SourceId source) = 0;

    // Switching a source off stops what it plays; while off it plays nothing.
    virtual void SetSourceEnabled(SourceId source, bool enabled) = 0;
    virtual void SetSourceVolume(SourceId source, float volume) = 0; // 0..1
    // Applies to everything the source plays, now and later.
    virtual void SetSourcePitch(SourceId source, float pitch) = 0;

    // The main clip, from its start.
    virtual void Play(SourceId source, std::shared_ptr<const AudioClip> clip, bool loop) = 0;
    virtual void SetLoop(SourceId source, bool loop) = 0;
    // Once, over whatever plays, at `volumeScale` times the source volume.
    virtual void PlayOneShot(SourceId source, std::shared_ptr<const AudioClip> clip, float volumeScale) = 0;
    virtual void Stop(SourceId source) = 0;

    // Whether the main clip plays, and its position in seconds.
    virtual bool IsPlaying(SourceId source) const = 0;
    virtual double PlaybackTime(SourceId source) const = 0;
};

} // namespace engine
