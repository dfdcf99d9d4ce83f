#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A sound decoded into memory: interleaved samples in [-1, 1], one or two
// channels, at its own sample rate. Immutable once made, so one clip is
// shared by every source that plays it (and by the audio thread).
//
// 16-bit PCM, what every sound of ours is, is kept as the file holds it and
// read a sample at a time, each as exactly the float converting it gives
// (the step over 32768, inside [-1, 1) already): half the memory of floats,
// and a clip of a few million samples costs no pass over them to make.
class AudioClip {
public:
    static constexpr int MinSampleRate = 8000;
    static constexpr int MaxSampleRate = 192000;

    // Null, with `error` set, for no channels or more than two, a rate
    // outside MinSampleRate..MaxSampleRate, a sample count that is not a
    // whole number of frames, or a sample that is not finite.
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, std::vector<float> samples, int channels,
                                                        int sampleRate, std::string& error);
    // `count` 16-bit little-endian samples in `bytes` from byte `at` on
    // (which must hold them), kept where they stand. Null, with `error`
    // set, as FromSamples.
    static std::shared_ptr<const AudioClip> FromPcm16(std::string name, std::string bytes, size_t at, size_t count,
                                                      int channels, int sampleRate, std::string& error);

    // Shared, never copied: a 16-bit clip points into its own bytes.
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return m_Name; }
    int Channels() const { return m_Channels; }
    int SampleRate() const { return m_SampleRate; }
    // Sample frames (one sample per channel).
    size_t Frames() const { return m_Count / static_cast<size_t>(m_Channels); }
    // Seconds at pitch 1.
    double Length() const { return static_cast<double>(Frames()) / m_SampleRate; }
    // Every sample, interleaved, as floats.
    std::vector<float> Samples() const;
    float Sample(size_t frame, int channel) const {
        return At(frame * static_cast<size_t>(m_Channels) + static_cast<size_t>(channel));
    }

private:
    // The sample `i` of the interleaved run.
    float At(size_t i) const {
        if (!m_Pcm16) return m_Samples[i];
        const uint8_t* p = m_Pcm16 + 2 * i;
        return static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)))) / 32768.0f;
    }

    AudioClip(std::string name, int channels, int sampleRate)
        : m_Name(std::move(name)), m_Channels(channels), m_SampleRate(sampleRate) {}

    // Why a clip of this shape is not played, or empty.
    static std::string Refusal(const std::string& name, int channels, int sampleRate, size_t count);

    std::string m_Name;
    std::vector<float> m_Samples;   // floats, or
    std::string m_Bytes;            // the bytes holding 16-bit samples,
    const uint8_t* m_Pcm16 = nullptr; // from here
    size_t m_Count = 0;
    int m_Channels;
    int m_SampleRate;
};

} // namespace engine
