/*
 * Makes clips from float samples or from raw 16-bit bytes, or refuses them with a reason. Both
 * factories check the shape through Refusal first, then their own content, and only then build the
 * clip. An empty `error` means success all the way through, and a refusal returns null. Which
 * storage a clip uses is told by m_Pcm16 alone: null means floats, otherwise samples are converted
 * from the kept bytes when read.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace engine {

namespace {

// One pass without an early way out, so it runs a few samples an
// instruction; only a broken clip is searched for where.
bool AllFinite(const std::vector<float>& samples) {
    unsigned finite = 1;
    // A NaN fails every comparison and an infinity exceeds max(), so either one clears the flag
    // for good.
    for (const float s : samples) finite &= std::fabs(s) <= std::numeric_limits<float>::max() ? 1u : 0u;
    return finite != 0;
}

} // namespace

// The channel check has to come first, because the last test divides by `channels`. Seven samples
// in two channels are refused (one left over), while a count of zero passes and gives an empty
// clip.
std::string AudioClip::Refusal(const std::string& name, int channels, int sampleRate, size_t count) {
    std::ostringstream why;
    if (channels < 1 || channels > 2) why << "has " << channels << " channels (1 or 2 are played)";
    else if (sampleRate < MinSampleRate || sampleRate > MaxSampleRate)
        why << "has a sample rate of " << sampleRate << " Hz (" << MinSampleRate << " to " << MaxSampleRate << " are played)";
    else if (count % static_cast<size_t>(channels) != 0)
        why << "has " << count << " samples, not a whole number of " << channels << "-channel frames";
    const std::string text = why.str();
    // The name is added only to a real reason, since callers take any non-empty text as a refusal.
    return text.empty() ? text : name + ": " + text;
}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples, int channels,
                                                        int sampleRate, std::string& error) {
    error = Refusal(name, channels, sampleRate, samples.size());
    if (error.empty() && !AllFinite(samples)) {
        std::ostringstream why;
        // The position counts interleaved samples, not frames: 5 in a stereo clip is the second
        // channel of frame 2.
        why << name << ": has a sample that is not a number at "
            << std::find_if(samples.begin(), samples.end(), [](float s) { return !std::isfinite(s); }) - samples.begin();
        error = why.str();
    }
    if (!error.empty()) return nullptr;
    // Out-of-range samples would clip every mix they are in; keep them inside.
    for (float& s : samples) s = std::min(std::max(s, -1.0f), 1.0f);
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), channels, sampleRate));
    // Taken before the move below empties `samples`.
    clip->m_Count = samples.size();
    clip->m_Samples = std::move(samples);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::FromPcm16(std::string name, std::string bytes, size_t at, size_t count,
                                                      int channels, int sampleRate, std::string& error) {
    error = Refusal(name, channels, sampleRate, count);
    // Dividing the bytes left avoids an overflow that doubling `count` could cause, and testing
    // `at` first keeps the subtraction from wrapping. With 10 bytes and `at` 4, three samples fit
    // and a fourth is refused.
    if (error.empty() && (at > bytes.size() || count > (bytes.size() - at) / 2))
        error = name + ": holds fewer than its " + std::to_string(count) + " samples";
    if (!error.empty()) return nullptr;
    std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), channels, sampleRate));
    clip->m_Count = count;
    clip->m_Bytes = std::move(bytes);
    // Moving a string keeps its heap buffer but not a short one's: point
    // into the clip's own copy.
    clip->m_Pcm16 = reinterpret_cast<const uint8_t*>(clip->m_Bytes.data()) + at;
    return clip;
}

// Returns a copy in either case; a 16-bit clip converts its whole length on each call.
std::vector<float> AudioClip::Samples() const {
    if (!m_Pcm16) return m_Samples;
    std::vector<float> samples(m_Count);
    for (size_t i = 0; i < m_Count; ++i) samples[i] = At(i);
    return samples;
}

} // namespace engine
