#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

// A sound decoded into memory: interleaved float samples in [-1, 1], one or
// two channels, at its own sample rate. Immutable once made, so one clip is
// shared by every source that plays it (and by the audio thread).
class AudioClip {
public:
    static constexpr int MinSampleRate = 8000;
    static constexpr int MaxSampleRate = 192000;

    // Null, with `error` set, for no channels or more than two, a rate
    // outside MinSampleRate..MaxSampleRate, a sample count that is not a
    // whole number of frames, or a sample that is not finite.
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, std::vector<float> samples, int channels,
                                                        int sampleRate, std::string& error);

    const std::string& Name() const { return m_Name; }
    int Channels() const { return m_Channels; }
    int SampleRate() const { return m_SampleRate; }
    // Sample frames (one sample per channel).
    size_t Frames() const { return m_Samples.size() / static_cast<size_t>(m_Channels); }
    // Seconds at pitch 1.
    double Length() const { return static_cast<double>(Frames()) / m_SampleRate; }
    const std::vector<float>& Samples() const { return m_Samples; }
    float Sample(size_t frame, int channel) const { return m_Samples[frame * static_cast<size_t>(m_Channels) + static_cast<size_t>(channel)]; }

private:
    AudioClip(std::string name, std::vector<float> samples, int channels, int sampleRate)
        : m_Name(std::move(name)), m_Samples(std::move(samples)), m_Channels(channels), m_SampleRate(sampleRate) {}

    std::string m_Name;
    std::vector<float> m_Samples;
    int m_Channels;
    int m_SampleRate;
};

} // namespace engine
