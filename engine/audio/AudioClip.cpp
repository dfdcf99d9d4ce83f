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
    for (const float s : samples) finite &= std::fabs(s) <= std::numeric_limits<float>::max() ? 1u : 0u;
    return finite != 0;
}

} // namespace

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples, int channels,
                                                        int sampleRate, std::string& error) {
    std::ostringstream why;
    if (channels < 1 || channels > 2) why << "has " << channels << " channels (1 or 2 are played)";
    else if (sampleRate < MinSampleRate || sampleRate > MaxSampleRate)
        why << "has a sample rate of " << sampleRate << " Hz (" << MinSampleRate << " to " << MaxSampleRate << " are played)";
    else if (samples.size() % static_cast<size_t>(channels) != 0)
        why << "has " << samples.size() << " samples, not a whole number of " << channels << "-channel frames";
    else if (!AllFinite(samples))
        why << "has a sample that is not a number at "
            << std::find_if(samples.begin(), samples.end(), [](float s) { return !std::isfinite(s); }) - samples.begin();
    error = why.str();
    if (!error.empty()) {
        error = name + ": " + error;
        return nullptr;
    }
    // Out-of-range samples would clip every mix they are in; keep them inside.
    for (float& s : samples) s = std::min(std::max(s, -1.0f), 1.0f);
    return std::shared_ptr<const AudioClip>(new AudioClip(std::move(name), std::move(samples), channels, sampleRate));
}

} // namespace engine
