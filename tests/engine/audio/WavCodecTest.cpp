/*
 * Checks that WAV bytes become the right clip, or are refused with a message that names the clip
 * or file and the reason. WavBuilder assembles files in memory, valid by default, and a test
 * changes a field or leaves out a chunk before handing Bytes() to Decode; others go through
 * Encode16 or through real files and ReadFile. AudioClip's own entry points, FromSamples and
 * FromPcm16, are exercised beside the codec. The last test reads the game's own sounds and holds
 * them to limits on length, level and looping.
 */
#include "engine/audio/WavCodec.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Found from this source file's path as the compiler was given it, so the tests need the source
// tree in place when they run.
const std::filesystem::path Sounds = std::filesystem::path(__FILE__).parent_path() / "../../../content/sounds";

std::shared_ptr<const AudioClip> Clip(std::vector<float> samples, int channels, int rate) {
    std::string error;
    auto clip = AudioClip::FromSamples("tone", std::move(samples), channels, rate, error);
    EXPECT_TRUE(clip) << error;
    return clip;
}

// A WAV file written field by field, so each test can break one field.
struct WavBuilder {
    // The defaults describe 16-bit mono PCM, so a builder given nothing but Data already makes a
    // valid file.
    uint16_t Format = 1;
    uint16_t Channels = 1;
    uint32_t Rate = 22050;
    uint16_t Bits = 16;
    int BlockAlign = -1; // -1: the right one
    std::vector<uint8_t> Data;
    bool WithFormat = true;
    bool WithData = true;
    bool Extensible = false;
    bool ExtraChunk = false;

    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> body;
        // WAV numbers are little-endian whatever the host, hence the shifts: 0x4000 is written as
        // 00 40.
        auto put16 = [&](uint16_t v) { body.insert(body.end(), {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}); };
        auto put32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) body.push_back(static_cast<uint8_t>(v >> (8 * i)));
        };
        auto tag = [&](const char* t) { body.insert(body.end(), t, t + 4); };
        tag("WAVE");
        if (ExtraChunk) { // an odd-sized chunk we do not read, padded to even
            tag("LIST");
            // The size leaves out the pad byte: 3 is declared and 4 bytes follow. A reader that
            // moved on by 3 would take the padding for the start of the next tag.
            put32(3);
            body.insert(body.end(), {'a', 'b', 'c', 0});
        }
        if (WithFormat) {
            tag("fmt ");
            // The plain fields take 16 bytes; the extensible ones add 2 + 2 + 4 + 2 + 14 = 24,
            // which makes 40.
            put32(Extensible ? 40 : 16);
            put16(Extensible ? 0xFFFE : Format);
            put16(Channels);
            put32(Rate);
            // Bytes per second, 22050 * 1 * 16 / 8 = 44100 with the defaults.
            put32(Rate * Channels * Bits / 8);
            put16(static_cast<uint16_t>(BlockAlign >= 0 ? BlockAlign : Channels * Bits / 8));
            put16(Bits);
            if (Extensible) {
                // Counts the extension bytes after this field: 2 + 4 + 2 + 14.
                put16(22);
                put16(Bits);
                put32(Channels == 2 ? 3 : 4);
                put16(Format); // the sub-format GUID opens with the plain code
                // The rest of the GUID stays zero, so a decoder that compared all of it would
                // refuse the extensible case below.
                for (int i = 0; i < 14; ++i) body.push_back(0);
            }
        }
        if (WithData) {
            tag("data");
            put32(static_cast<uint32_t>(Data.size()));
            body.insert(body.end(), Data.begin(), Data.end());
        }
        std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
        // Counts everything after this field, "WAVE" included, and is taken from the finished
        // body, so it stays right when chunks are added or left out.
        const uint32_t size = static_cast<uint32_t>(body.size());
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(size >> (8 * i)));
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }
};

TEST(WavCodecTest, SixteenBitRoundTripKeepsEverySampleToTheStep) {
    // Six samples divide evenly both ways, into six mono frames or three stereo ones. Full scale
    // is the tight case: 16 bits reach no higher than 32767 / 32768, which is 1 / 32768 short of
    // 1.0 and just inside the tolerance.
    const std::vector<float> samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.25f};
    for (int channels : {1, 2}) {
        auto clip = Clip(samples, channels, 44100);
        std::string error;
        auto back = WavCodec::Decode(WavCodec::Encode16(*clip), "back", error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->Channels(), channels);
        EXPECT_EQ(back->SampleRate(), 44100);
        EXPECT_EQ(back->Frames(), samples.size() / static_cast<size_t>(channels));
        for (size_t i = 0; i < samples.size(); ++i) EXPECT_NEAR(back->Samples()[i], samples[i], 1.0 / 32767) << i;
    }
}

TEST(WavCodecTest, ReadsEachSampleFormatToTheSameValues) {
    // Half scale, then minus a quarter, in each encoding.
    struct Case {
        const char* Name;
        uint16_t Format;
        uint16_t Bits;
        std::vector<uint8_t> Data;
        bool Extensible;
    };
    float half = 0.5f, quarter = -0.25f;
    std::vector<uint8_t> floats(8);
    // Copies the host's own bytes, which are in WAV order on a little-endian machine.
    std::memcpy(floats.data(), &half, 4);
    std::memcpy(floats.data() + 4, &quarter, 4);
    // 8-bit samples are unsigned around 128: (192 - 128) / 128 = 0.5 and (96 - 128) / 128 = -0.25.
    // The wider whole-number ones are signed: 0x4000 is 16384 / 32768 = 0.5, and 0xE000 is -8192 /
    // 32768 = -0.25.
    const std::vector<Case> cases = {
        {"8-bit", 1, 8, {192, 96}, false},
        {"16-bit", 1, 16, {0x00, 0x40, 0x00, 0xE0}, false},
        {"24-bit", 1, 24, {0x00, 0x00, 0x40, 0x00, 0x00, 0xE0}, false},
        {"32-bit", 1, 32, {0, 0, 0, 0x40, 0, 0, 0, 0xE0}, false},
        {"float", 3, 32, floats, false},
        {"extensible 16-bit", 1, 16, {0x00, 0x40, 0x00, 0xE0}, true},
    };
    for (const Case& c : cases) {
        WavBuilder wav;
        wav.Format = c.Format;
        wav.Bits = c.Bits;
        wav.Data = c.Data;
        wav.Extensible = c.Extensible;
        // Stands before the format chunk, so each case also needs the codec to step over a chunk
        // and its padding.
        wav.ExtraChunk = true;
        std::string error;
        auto clip = WavCodec::Decode(wav.Bytes(), c.Name, error);
        ASSERT_TRUE(clip) << c.Name << ": " << error;
        // Fatal, because both samples are indexed next.
        ASSERT_EQ(clip->Frames(), 2u) << c.Name;
        EXPECT_FLOAT_EQ(clip->Samples()[0], 0.5f) << c.Name;
        EXPECT_FLOAT_EQ(clip->Samples()[1], -0.25f) << c.Name;
        EXPECT_EQ(clip->SampleRate(), 22050) << c.Name;
    }
}

TEST(WavCodecTest, SixteenBitSamplesReadAsTheirStepWhereverTheyCameFrom) {
    // Stereo frames of the extremes and their neighbours, left then right.
    const std::vector<int16_t> values = {-32768, 32767, -1, 1, 0, 0x4000, -0x4000, 12345};
    WavBuilder wav;
    wav.Channels = 2;
    wav.ExtraChunk = true; // the samples then stand past a chunk the codec skips
    for (const int16_t v : values) {
        // Made unsigned first so that the bytes come from the bit pattern: -0x4000 is 0xC000 and
        // is written as 00 C0.
        const auto u = static_cast<uint16_t>(v);
        wav.Data.insert(wav.Data.end(), {static_cast<uint8_t>(u & 0xFF), static_cast<uint8_t>(u >> 8)});
    }
    testing_support::TempFolder folder;
    const auto file = folder.Path() / "pairs.wav";
    const std::vector<uint8_t> bytes = wav.Bytes();
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // ReadFile opens it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    std::string error;
    const auto decoded = WavCodec::Decode(bytes, "pairs", error);
    ASSERT_TRUE(decoded) << error;
    const auto read = WavCodec::ReadFile(file, error);
    ASSERT_TRUE(read) << error;
    // The same bytes by both routes, from memory and from disk, must give the same clip.
    for (const auto& clip : {decoded, read}) {
        ASSERT_EQ(clip->Channels(), 2);
        ASSERT_EQ(clip->Frames(), values.size() / 2);
        const std::vector<float> samples = clip->Samples();
        ASSERT_EQ(samples.size(), values.size());
        for (size_t i = 0; i < values.size(); ++i) {
            // Compared exactly: a 16-bit value fits a float's 24-bit precision, and dividing by a
            // power of two adds no rounding.
            const float expected = static_cast<float>(values[i]) / 32768.0f;
            // Samples are interleaved, so index 5 is frame 2, right channel: 0x4000, read as 0.5.
            EXPECT_EQ(clip->Sample(i / 2, static_cast<int>(i % 2)), expected) << i;
            EXPECT_EQ(samples[i], expected) << i;
        }
    }
}

TEST(WavCodecTest, SixteenBitSamplesKeptWhereTheyStandAreHeldToTheSameShape) {
    // Bytes is the size of the whole buffer, At the byte where the samples start, and Count the
    // samples over all channels together. In the fourth case 3 samples need 6 bytes and only 6 - 2
    // = 4 remain. In the last, 4 - 6 would wrap round in unsigned arithmetic, so the start has to
    // be checked by itself even when no samples are asked for.
    struct Case {
        const char* Name;
        size_t Bytes;
        size_t At;
        size_t Count;
        int Channels;
        int Rate;
        std::string Expected;
    };
    const std::vector<Case> cases = {
        {"three channels", 12, 0, 6, 3, 22050, "has 3 channels"},
        {"rate too high", 4, 0, 2, 1, 400000, "sample rate of 400000 Hz"},
        {"half a frame", 6, 0, 3, 2, 22050, "has 3 samples, not a whole number of 2-channel frames"},
        {"fewer bytes than samples", 6, 2, 3, 1, 22050, "holds fewer than its 3 samples"},
        {"start past the end", 4, 6, 0, 1, 22050, "holds fewer than its 0 samples"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(AudioClip::FromPcm16("bad", std::string(c.Bytes, '\0'), c.At, c.Count, c.Channels, c.Rate, error))
            << c.Name;
        // Searching backwards from position 0 can match only there, so this asks whether the
        // message starts with the name.
        EXPECT_EQ(error.rfind("bad: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.Expected), std::string::npos) << c.Name << ": " << error;
    }
    std::string error;
    // The limit itself is allowed: 8 - 2 = 6 bytes hold exactly 3 samples.
    const auto fits = AudioClip::FromPcm16("fits", std::string(8, '\0'), 2, 3, 1, 22050, error);
    ASSERT_TRUE(fits) << error;
    EXPECT_EQ(fits->Frames(), 3u);
}

TEST(WavCodecTest, RefusesWhatItCannotPlayAndSaysWhy) {
    struct Case {
        const char* Name;
        std::function<void(WavBuilder&)> Break;
        std::string Expected;
    };
    // Each change leaves the rest playable, so the message points at the one fault. Three channels
    // get 6 bytes, one whole frame; "half a frame" makes 4 + 3 = 7 bytes, which 2-byte frames
    // cannot divide.
    const std::vector<Case> cases = {
        {"no format", [](WavBuilder& w) { w.WithFormat = false; }, "no format chunk"},
        {"no data", [](WavBuilder& w) { w.WithData = false; }, "no data chunk"},
        {"compressed", [](WavBuilder& w) { w.Format = 2; w.Bits = 4; }, "format 2 with 4 bits is not played"},
        {"three channels", [](WavBuilder& w) { w.Channels = 3; w.Data.assign(6, 0); }, "has 3 channels"},
        {"wrong block size", [](WavBuilder& w) { w.BlockAlign = 3; }, "block size does not match"},
        {"half a frame", [](WavBuilder& w) { w.Data.push_back(0); w.Data.push_back(0); w.Data.push_back(0); },
         "not a whole number of frames"},
        {"rate too low", [](WavBuilder& w) { w.Rate = 100; }, "sample rate of 100 Hz"},
    };
    for (const Case& c : cases) {
        WavBuilder wav;
        wav.Data = {0, 0, 0, 0};
        c.Break(wav);
        std::string error;
        EXPECT_FALSE(WavCodec::Decode(wav.Bytes(), "bad.wav", error)) << c.Name;
        EXPECT_EQ(error.rfind("bad.wav: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.Expected), std::string::npos) << c.Name << ": " << error;
    }
}

TEST(WavCodecTest, AFileCutShortOrNotAWavIsRefused) {
    WavBuilder wav;
    wav.Data.assign(400, 0);
    std::vector<uint8_t> bytes = wav.Bytes();
    // The header still promises 400 bytes of samples and 300 remain. That is a whole number of
    // frames, so the shortfall is the only thing to refuse.
    bytes.resize(bytes.size() - 100);
    std::string error;
    EXPECT_FALSE(WavCodec::Decode(bytes, "cut.wav", error));
    EXPECT_NE(error.find("file cut short"), std::string::npos) << error;

    // At 32 characters this is longer than a RIFF/WAVE header, so it is refused for its content
    // and not for its length.
    const std::string text = "this is a text file, not a sound";
    EXPECT_FALSE(WavCodec::Decode({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, "notes.wav", error));
    // An exact match also shows that the earlier message was replaced, not added to.
    EXPECT_EQ(error, "notes.wav: not a WAV file (no RIFF/WAVE header)");
    EXPECT_FALSE(WavCodec::Decode({}, "empty.wav", error));
}

TEST(WavCodecTest, ReadFileNamesTheClipAfterTheFileAndTheFileInErrors) {
    testing_support::TempFolder folder;
    const auto good = folder.Path() / "ding.wav";
    {
        auto bytes = WavCodec::Encode16(*Clip({0.1f, 0.2f}, 1, 8000));
        std::ofstream(good, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string error;
    auto clip = WavCodec::ReadFile(good, error);
    ASSERT_TRUE(clip) << error;
    // The clip takes the name without folder or extension, while the errors below give the whole
    // path.
    EXPECT_EQ(clip->Name(), "ding");

    const auto bad = folder.Path() / "broken.wav";
    // Starts like a WAV file but ends before the header does.
    std::ofstream(bad) << "RIFF";
    EXPECT_FALSE(WavCodec::ReadFile(bad, error));
    EXPECT_EQ(error, bad.string() + ": not a WAV file (no RIFF/WAVE header)");
    EXPECT_FALSE(WavCodec::ReadFile(folder.Path() / "absent.wav", error));
    EXPECT_EQ(error, (folder.Path() / "absent.wav").string() + ": cannot be opened");
}

TEST(WavCodecTest, TheGamesSoundsAreMonoAtTheirRatesAndTheMusicLoopsWithoutASeam) {
    // Lengths are in seconds. The size limit on the music further down can bind before its 120 s
    // does: 16-bit mono at 22050 Hz takes 44100 bytes a second, so 5 MiB is about 118 s.
    struct Expect {
        const char* Name;
        int Rate;
        double MinSeconds;
        double MaxSeconds;
    };
    // The music is long, so a player does not hear it come round every few
    // bars, and soft, so half the rate of the short sounds serves it.
    for (const Expect& e : {Expect{"click", 44100, 0.03, 0.15}, Expect{"coin", 44100, 0.3, 1.0},
                            Expect{"win", 44100, 0.8, 2.5}, Expect{"lose", 44100, 0.2, 1.0},
                            Expect{"celebrate", 44100, 0.6, 1.5}, Expect{"music", 22050, 90.0, 120.0}}) {
        std::string error;
        auto clip = WavCodec::ReadFile(Sounds / (std::string(e.Name) + ".wav"), error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->Channels(), 1) << e.Name;
        EXPECT_EQ(clip->SampleRate(), e.Rate) << e.Name;
        EXPECT_GE(clip->Length(), e.MinSeconds) << e.Name;
        EXPECT_LE(clip->Length(), e.MaxSeconds) << e.Name;
        float peak = 0;
        for (float s : clip->Samples()) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.5f) << e.Name << " is nearly silent";
        EXPECT_LT(peak, 0.95f) << e.Name << " leaves no headroom";
    }
    // Every sound is read whole at start and shipped in every package.
    EXPECT_LT(std::filesystem::file_size(Sounds / "music.wav"), 5u << 20);
    std::string error;
    auto music = WavCodec::ReadFile(Sounds / "music.wav", error);
    ASSERT_TRUE(music) << error;
    // Across the seam the wave moves no more than it does between neighbours.
    const auto& s = music->Samples();
    // The largest step between neighbouring samples, the yardstick for the jump from the last
    // sample back to the first.
    float steepest = 0;
    for (size_t i = 1; i < s.size(); ++i) steepest = std::max(steepest, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), steepest);
    // A fixed limit as well, since a single sharp step inside the music would raise the yardstick
    // and let an equally large click through at the seam.
    EXPECT_LT(std::abs(s.front() - s.back()), 0.01f);
}

} // namespace
