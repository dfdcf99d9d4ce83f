#include "engine/audio/AudioClip.h"

#include <cmath>
#include <sstream>

namespace engine {

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples, int channels,
                                                        int sampleRate, std::string& error) {
    std::ostringstream why;
    if (channels < 1 || channels > 2) why << "has " << channels << " channels (1 or 2 are played)";
    else if (sampleRate < MinSampleRate || sampleRate > MaxSampleRate)
        why << "has a sample rate of " << sampleRate << " Hz (" << MinSampleRate << " to " << MaxSampleRate << " are played)";
    else if (samples.size() % static_cast<size_t>(channels) != 0)
        why << "has " << samples.size() << " samples, not a whole number of " << channels << "-channel frames";
    else
        for (size_t i = 0; i < samples.size(); ++i)
            if (!std::isfinite(samples[i])) {
                why << "has a sample that is not a number at " << i;
                break;
            }
    error = why.str();
    if (!error.empty()) {
        error = name + ": " + error;
        return nullptr;
    }
    // Out-of-range samples would clip every mix they are in; keep them inside.
    for (float& s : samples) s = s < -1.0f ? -1.0f : (s > 1.0f ? 1.0f : s);
    return std::shared_ptr<const AudioClip>(new AudioClip(std::move(name), std::move(samples), channels, sampleRate));
}

} // namespace engine
