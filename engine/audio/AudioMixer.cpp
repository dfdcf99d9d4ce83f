/*
 * Keeps the sources and the voices playing on them, and moves those voices through their clips.
 * Play and PlayOneShot add voices at position 0; Advance and Render then move them with the shared
 * Step, and Render also sums their samples on the way. A voice that runs out, is replaced, stopped
 * or cut is reported through End to the listener. That listener runs while the voice lists are
 * being walked, so it must not change the mixer from inside the call.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {
// Voices end when they come this close to their last frame: clocks are sums
// of frame steps and must not leave a sound one frame too long.
constexpr double EndTolerance = 1e-6;
} // namespace

// A rate of 0 or less becomes 48000 and a channel count other than 1 becomes 2, so Render can
// divide by the rate and lay out frames without checking again.
AudioMixer::AudioMixer(int outputRate, int outputChannels)
    : m_OutputRate(outputRate > 0 ? outputRate : 48000), m_OutputChannels(outputChannels == 1 ? 1 : 2) {}

AudioMixer::SourceId AudioMixer::CreateSource() {
    const SourceId id = m_NextSource++;
    // Growing the list can move every source, so a pointer from Find or Get holds only until the
    // next create or destroy.
    m_Sources.emplace_back(id, Source{});
    return id;
}

void AudioMixer::DestroySource(SourceId id) {
    // Stop comes first, while the id can still be found, so the listener hears of each voice
    // before its source goes.
    Stop(id);
    std::erase_if(m_Sources, [id](const auto& entry) { return entry.first == id; });
}

const AudioMixer::Source* AudioMixer::Find(SourceId id) const {
    for (const auto& [key, source] : m_Sources)
        if (key == id) return &source;
    return nullptr;
}

AudioMixer::Source* AudioMixer::Get(SourceId id) { return const_cast<Source*>(std::as_const(*this).Find(id)); }

void AudioMixer::End(const Voice& voice, double secondsIntoStep, bool finished) {
    if (m_OnEnd) m_OnEnd(voice.Id, secondsIntoStep, finished);
}

void AudioMixer::SetEnabled(SourceId id, bool enabled) {
    Source* source = Get(id);
    if (!source || source->Enabled == enabled) return;
    if (!enabled) Stop(id);
    source->Enabled = enabled;
}

void AudioMixer::SetVolume(SourceId id, float volume) {
    // std::clamp lets NaN through, since comparisons with it are false, so a value that is not
    // finite is turned into silence first.
    if (Source* source = Get(id)) source->Volume = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
}

void AudioMixer::SetPitch(SourceId id, float pitch) {
    // MinPitch keeps the pitch above zero, which Advance needs when it divides by the rate.
    if (Source* source = Get(id)) source->Pitch = std::clamp(std::isfinite(pitch) ? pitch : 1.0f, MinPitch, MaxPitch);
}

AudioMixer::VoiceId AudioMixer::Play(SourceId id, std::shared_ptr<const AudioClip> clip, bool loop) {
    Source* source = Get(id);
    // An empty clip must not become a voice: Step would take a remainder by length 0 and Read
    // would look up frame -1.
    if (!source || !source->Enabled || !clip || clip->Frames() == 0) return 0;
    if (source->Main) End(*source->Main, 0.0, false);
    source->Main = Voice{m_NextVoice++, std::move(clip), 0.0, 1.0f, loop};
    // The new main voice counts towards the limit, but only one-shots are cut to make room for it.
    if (VoiceCount() > MaxVoices) CutOldestOneShot();
    return source->Main->Id;
}

void AudioMixer::SetLoop(SourceId id, bool loop) {
    Source* source = Get(id);
    if (source && source->Main) source->Main->Loop = loop;
}

AudioMixer::VoiceId AudioMixer::PlayOneShot(SourceId id, std::shared_ptr<const AudioClip> clip, float volumeScale) {
    Source* source = Get(id);
    if (!source || !source->Enabled || !clip || clip->Frames() == 0) return 0;
    // A negative or non-finite scale gives a silent voice that still runs and ends. There is no
    // upper limit: 2 doubles the source volume.
    const float scale = std::isfinite(volumeScale) && volumeScale > 0.0f ? volumeScale : 0.0f;
    const VoiceId voice = m_NextVoice++;
    source->OneShots.push_back(Voice{voice, std::move(clip), 0.0, scale, false});
    if (VoiceCount() > MaxVoices) CutOldestOneShot();
    return voice;
}

void AudioMixer::Stop(SourceId id) {
    Source* source = Get(id);
    if (!source) return;
    if (source->Main) End(*source->Main, 0.0, false);
    source->Main.reset();
    for (const Voice& voice : source->OneShots) End(voice, 0.0, false);
    source->OneShots.clear();
}

bool AudioMixer::IsPlaying(SourceId id) const {
    const Source* source = Find(id);
    return source && source->Main.has_value();
}

double AudioMixer::PlaybackTime(SourceId id) const {
    const Source* source = Find(id);
    if (!source || !source->Main) return 0.0;
    // This is time within the clip, not time elapsed: after one second at pitch 2 it reads 2.0.
    return source->Main->Position / source->Main->Clip->SampleRate();
}

size_t AudioMixer::VoiceCount() const {
    size_t count = 0;
    for (const auto& [id, source] : m_Sources) count += (source.Main ? 1u : 0u) + source.OneShots.size();
    return count;
}

void AudioMixer::CutOldestOneShot() {
    Source* oldestSource = nullptr;
    size_t oldestIndex = 0;
    // Voice ids only grow, so the smallest id over all sources marks the one-shot that started
    // first.
    for (auto& [id, source] : m_Sources)
        for (size_t i = 0; i < source.OneShots.size(); ++i)
            if (!oldestSource || source.OneShots[i].Id < oldestSource->OneShots[oldestIndex].Id) {
                oldestSource = &source;
                oldestIndex = i;
            }
    if (!oldestSource) return;
    // A copy, because the erase destroys or overwrites the element that End still has to report.
    const Voice cut = oldestSource->OneShots[oldestIndex];
    oldestSource->OneShots.erase(oldestSource->OneShots.begin() + static_cast<std::ptrdiff_t>(oldestIndex));
    End(cut, 0.0, false);
}

bool AudioMixer::Step(Voice& voice, double frames, double& overshoot) {
    const double length = static_cast<double>(voice.Clip->Frames());
    voice.Position += frames;
    if (voice.Loop) {
        // One step can span several rounds of a short loop: in a clip of 100 frames, 95 plus 230
        // gives 325, which wraps to 25.
        if (voice.Position >= length) voice.Position = std::fmod(voice.Position, length);
        return false;
    }
    if (voice.Position < length - EndTolerance) return false;
    overshoot = voice.Position - length;
    return true;
}

void AudioMixer::Advance(double seconds) {
    // Written as a negation so that NaN returns here too.
    if (!(seconds > 0.0)) return;
    for (auto& entry : m_Sources) {
        // A plain reference: clang 14 cannot capture structured bindings in lambdas.
        Source& source = entry.second;
        auto advance = [&](Voice& voice) {
            const double rate = static_cast<double>(voice.Clip->SampleRate()) * source.Pitch;
            double overshoot = 0.0;
            if (!Step(voice, seconds * rate, overshoot)) return false;
            // Turns the overshoot back into time. At 100 frames a second, a step of 0.5 s takes a
            // voice from 80 to 130 in a clip of 100; the 30 extra frames are 0.3 s, so it ended
            // 0.2 s into the step.
            End(voice, seconds - overshoot / rate, true);
            return true;
        };
        if (source.Main && advance(*source.Main)) source.Main.reset();
        // The test does the work: it moves each one-shot on, and true drops it from the list.
        std::erase_if(source.OneShots, advance);
    }
}

float AudioMixer::Read(const Voice& voice, int channel) const {
    const AudioClip& clip = *voice.Clip;
    const size_t frames = clip.Frames();
    const int from = clip.Channels() == 1 ? 0 : channel;
    const size_t i = static_cast<size_t>(voice.Position);
    // The fraction weighs the two neighbouring frames: position 10.25 gives three quarters of
    // frame 10 and one quarter of frame 11.
    const float t = static_cast<float>(voice.Position - static_cast<double>(i));
    // A loop reads across its seam into its start, which keeps it seamless.
    const size_t next = i + 1 < frames ? i + 1 : (voice.Loop ? 0 : i);
    const float a = clip.Sample(i < frames ? i : frames - 1, from);
    const float b = clip.Sample(next < frames ? next : frames - 1, from);
    return a + (b - a) * t;
}

void AudioMixer::Render(float* out, size_t frames) {
    const size_t channels = static_cast<size_t>(m_OutputChannels);
    std::fill(out, out + frames * channels, 0.0f);
    const double outputRate = m_OutputRate;
    for (auto& entry : m_Sources) {
        Source& source = entry.second;
        auto render = [&](Voice& voice) {
            // Clip frames per output frame: a 24000 Hz clip on a 48000 Hz output at pitch 1.5
            // moves 0.75.
            const double step = voice.Clip->SampleRate() / outputRate * source.Pitch;
            const float gain = source.Volume * voice.VolumeScale;
            const bool stereoClip = voice.Clip->Channels() == 2;
            for (size_t f = 0; f < frames; ++f) {
                float* frame = out + f * channels;
                if (channels == 2) {
                    frame[0] += Read(voice, 0) * gain;
                    frame[1] += Read(voice, 1) * gain;
                } else {
                    // The average, not the sum, so a sound equal on both sides keeps its level in
                    // mono.
                    frame[0] += (stereoClip ? 0.5f * (Read(voice, 0) + Read(voice, 1)) : Read(voice, 0)) * gain;
                }
                double overshoot = 0.0;
                if (Step(voice, step, overshoot)) {
                    // The frame just written still carried the sound, so the end falls after it,
                    // at f + 1.
                    End(voice, static_cast<double>(f + 1) / outputRate, true);
                    return true;
                }
            }
            return false;
        };
        if (source.Main && render(*source.Main)) source.Main.reset();
        std::erase_if(source.OneShots, render);
    }
    // Clamped only once all voices are summed, so loud voices of opposite sign can still cancel
    // out.
    for (size_t i = 0; i < frames * channels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

} // namespace engine
