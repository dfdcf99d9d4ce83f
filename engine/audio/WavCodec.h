#pragma once

#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

// RIFF/WAVE files: reads integer PCM of 8, 16, 24 or 32 bits and 32-bit
// float, plain or in the extensible header, one or two channels; writes
// 16-bit PCM. Anything else is refused with a message that says what the file
// is and why it cannot be played, never guessed at.
class WavCodec {
public:
    // Null, with `error` naming `name`, when the bytes are not a WAV we play.
    static std::shared_ptr<const AudioClip> Decode(std::span<const uint8_t> bytes, std::string name, std::string& error);
    // The clip is named after the file's stem ("content/sounds/click.wav" is "click").
    static std::shared_ptr<const AudioClip> ReadFile(const std::filesystem::path& path, std::string& error);

    // 16-bit PCM, rounded to the nearest step.
    static std::vector<uint8_t> Encode16(const AudioClip& clip);
};

} // namespace engine
