// The game's sounds are WAV files in content/sounds, replaceable by anyone
// with the install folder. The decoder must refuse what it cannot play with
// a message naming the file, never crash or read past the bytes, and a clip
// it accepts must be playable: written out and decoded again, it keeps its
// rate, channels and length.
#include "engine/audio/AudioClip.h"
#include "engine/audio/WavCodec.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using engine::WavCodec;
    std::string error;
    const auto clip = WavCodec::Decode(std::span<const uint8_t>(data, size), "fuzz.wav", error);
    if (!clip) {
        if (error.find("fuzz.wav") == std::string::npos) std::abort(); // names the file
        return 0;
    }
    if (clip->Channels() < 1 || clip->Channels() > 2 || clip->SampleRate() <= 0) std::abort();
    for (size_t f = 0; f < clip->Frames(); ++f)
        for (int c = 0; c < clip->Channels(); ++c)
            if (!std::isfinite(clip->Sample(f, c))) std::abort();

    const std::vector<uint8_t> written = WavCodec::Encode16(*clip);
    const auto again = WavCodec::Decode(written, "again.wav", error);
    if (!again || again->Channels() != clip->Channels() || again->SampleRate() != clip->SampleRate() ||
        again->Frames() != clip->Frames())
        std::abort();
    return 0;
}
