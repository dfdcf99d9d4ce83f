/*
 * Turns WAV bytes into audio clips, and clips into 16-bit WAV bytes. Decode and ReadFile first run
 * Examine, which walks the chunks and either fills in a Layout or names a Problem. The sample
 * readers check no bounds themselves and rely on that result. 16-bit PCM goes to the clip as raw
 * bytes, while the other formats are turned into floats by Converted. When decoding fails, the
 * result is null and `error` says why.
 */
#include "engine/audio/WavCodec.h"

#include "engine/platform/BoundedFile.h"

#include <cmath>
#include <cstring>
#include <sstream>

namespace engine {

namespace {

constexpr uint16_t FormatPcm = 1;
constexpr uint16_t FormatFloat = 3;
constexpr uint16_t FormatExtensible = 0xFFFE;
// Files are read whole. The music, the longest sound, is about 4 MiB; a
// minute of CD-quality stereo is 10 MiB; past 64 MiB it is not one of ours.
constexpr size_t MaxFileBytes = 64u * 1024u * 1024u;

// Built up by shifts, so neither the machine's byte order nor alignment matters: the bytes 44 AC
// give 0xAC44, which is 44100.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
bool Tag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

struct Format {
    uint16_t Code = 0;
    int Channels = 0;
    int SampleRate = 0;
    int BlockAlign = 0;
    int Bits = 0;
};

// Every sample of the data chunk, in a loop of its own for each format so
// the music's few million samples cost a few instructions each.
template <size_t Bytes, typename Convert>
void ReadSamples(const uint8_t* data, std::vector<float>& out, Convert convert) {
    // The caller has already sized `out`, and that size sets how much is read: `data` must hold
    // Bytes for each of its elements.
    float* const samples = out.data();
    const size_t count = out.size();
    for (size_t i = 0; i < count; ++i) samples[i] = convert(data + i * Bytes);
}

void ReadSamples(const uint8_t* data, const Format& f, std::vector<float>& out) {
    // Four bytes per sample can be assumed here, because Examine accepts floats only at 32 bits.
    if (f.Code == FormatFloat) {
        ReadSamples<4>(data, out, [](const uint8_t* p) {
            const uint32_t bits = U32(p);
            float value;
            // Copying the bits is the defined way to view an integer as a float; a pointer cast
            // would break the aliasing rules.
            std::memcpy(&value, &bits, sizeof value);
            return value;
        });
        return;
    }
    switch (f.Bits) {
    case 8: // 8-bit PCM is unsigned
        // The value 128 is silence: 0 becomes -1 and 255 becomes about 0.992.
        ReadSamples<1>(data, out, [](const uint8_t* p) { return (static_cast<float>(p[0]) - 128.0f) / 128.0f; });
        break;
    case 16:
        ReadSamples<2>(data, out, [](const uint8_t* p) { return static_cast<float>(static_cast<int16_t>(U16(p))) / 32768.0f; });
        break;
    case 24:
        ReadSamples<3>(data, out, [](const uint8_t* p) {
            // The three bytes fill the top of the 32-bit value, so that shifting down by 8 carries
            // the sign along: FF FF FF becomes 0xFFFFFF00, or -256, and then -1.
            const int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                                   static_cast<uint32_t>(p[2]) << 24) >> 8;
            return static_cast<float>(v) / 8388608.0f;
        });
        break;
    // Only 32-bit PCM comes here, as Examine turns other sizes away.
    default:
        ReadSamples<4>(data, out, [](const uint8_t* p) {
            return static_cast<float>(static_cast<double>(static_cast<int32_t>(U32(p))) / 2147483648.0);
        });
    }
}

void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

} // namespace

namespace {

// What a WAV file's header says of its samples: where they are and how
// they are written; or why they are not played.
struct Layout {
    Format Shape;
    // An offset rather than a pointer, so it still holds after ReadFile moves the bytes into the
    // clip.
    size_t DataAt = 0;
    size_t DataBytes = 0;
    // Empty when the layout can be used; otherwise the other fields may be only partly filled.
    std::string Problem;
};

Layout Examine(std::span<const uint8_t> bytes) {
    Layout layout;
    auto fail = [&](std::string why) {
        layout.Problem = std::move(why);
        return layout;
    };
    // The size is tested first, so the tags are compared only when all 12 bytes are there.
    if (bytes.size() < 12 || !Tag(bytes.data(), "RIFF") || !Tag(bytes.data() + 8, "WAVE"))
        return fail("not a WAV file (no RIFF/WAVE header)");

    Format& format = layout.Shape;
    bool haveFormat = false;
    bool haveData = false;
    size_t at = 12;
    // Runs while a whole chunk header is left; up to 7 stray bytes at the end are ignored.
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        const size_t size = U32(chunk + 4);
        const size_t body = at + 8;
        // Compares with what is left instead of adding `size` to `body`, a sum that could overflow
        // where size_t has 32 bits.
        if (size > bytes.size() - body) {
            std::ostringstream why;
            why << "the '" << std::string(reinterpret_cast<const char*>(chunk), 4) << "' chunk claims " << size
                << " bytes but only " << bytes.size() - body << " follow (file cut short?)";
            return fail(why.str());
        }
        if (Tag(chunk, "fmt ")) {
            if (size < 16) return fail("the format chunk is too short");
            const uint8_t* f = bytes.data() + body;
            format.Code = U16(f);
            format.Channels = U16(f + 2);
            format.SampleRate = static_cast<int>(U32(f + 4));
            format.BlockAlign = U16(f + 12);
            format.Bits = U16(f + 14);
            if (format.Code == FormatExtensible) {
                if (size < 40) return fail("the extensible format chunk is too short");
                format.Code = U16(f + 24); // the sub-format GUID starts with the plain code
            }
            haveFormat = true;
        } else if (Tag(chunk, "data")) {
            layout.DataAt = body;
            layout.DataBytes = size;
            haveData = true;
        }
        // A chunk of 5 bytes moves on by 6. If the last one lacks its padding, `at` lands just
        // past the end and the loop stops. Chunks may come in any order, and a repeated format or
        // data chunk replaces the earlier one.
        at = body + size + (size & 1); // chunks are padded to even sizes
    }
    if (!haveFormat) return fail("no format chunk");
    if (!haveData) return fail("no data chunk");

    const bool pcm = format.Code == FormatPcm &&
                     (format.Bits == 8 || format.Bits == 16 || format.Bits == 24 || format.Bits == 32);
    const bool flt = format.Code == FormatFloat && format.Bits == 32;
    if (!pcm && !flt) {
        std::ostringstream why;
        why << "format " << format.Code << " with " << format.Bits
            << " bits is not played (8/16/24/32-bit PCM or 32-bit float are)";
        return fail(why.str());
    }
    if (format.Channels < 1 || format.Channels > 2) {
        std::ostringstream why;
        why << "has " << format.Channels << " channels (1 or 2 are played)";
        return fail(why.str());
    }
    const int bytesPerSample = format.Bits / 8;
    // This also proves that BlockAlign is not zero before the remainder below divides by it;
    // 16-bit stereo must give 4.
    if (format.BlockAlign != bytesPerSample * format.Channels) return fail("the block size does not match the format");
    if (layout.DataBytes % static_cast<size_t>(format.BlockAlign) != 0)
        return fail("the data is not a whole number of frames");
    return layout;
}

bool IsPcm16(const Format& format) { return format.Code == FormatPcm && format.Bits == 16; }

std::shared_ptr<const AudioClip> Converted(const uint8_t* data, const Layout& layout, std::string name,
                                           std::string& error) {
    // Counts the samples of all channels together: 12 bytes of 24-bit stereo are 4 samples, or 2
    // frames.
    std::vector<float> samples(layout.DataBytes / static_cast<size_t>(layout.Shape.Bits / 8));
    ReadSamples(data, layout.Shape, samples);
    return AudioClip::FromSamples(std::move(name), std::move(samples), layout.Shape.Channels, layout.Shape.SampleRate,
                                  error);
}

} // namespace

std::shared_ptr<const AudioClip> WavCodec::Decode(std::span<const uint8_t> bytes, std::string name, std::string& error) {
    const Layout layout = Examine(bytes);
    if (!layout.Problem.empty()) {
        error = name + ": " + layout.Problem;
        return nullptr;
    }
    const uint8_t* data = bytes.data() + layout.DataAt;
    if (!IsPcm16(layout.Shape)) return Converted(data, layout, std::move(name), error);
    // The bytes are copied into a string of their own, so the clip does not depend on the caller's
    // buffer. The data starts at 0 in that copy.
    return AudioClip::FromPcm16(std::move(name), std::string(reinterpret_cast<const char*>(data), layout.DataBytes), 0,
                                layout.DataBytes / 2, layout.Shape.Channels, layout.Shape.SampleRate, error);
}

std::shared_ptr<const AudioClip> WavCodec::ReadFile(const std::filesystem::path& path, std::string& error) {
    BoundedFile::Result file = BoundedFile::Read(path, MaxFileBytes, BoundedFile::Links::Follow);
    switch (file.Outcome) {
    case BoundedFile::Status::Read: break;
    case BoundedFile::Status::Missing: error = path.string() + ": cannot be opened"; return nullptr;
    case BoundedFile::Status::TooLarge: error = path.string() + ": too big for a sound (" + file.Problem + ")"; return nullptr;
    default: error = path.string() + ": cannot be read (it " + file.Problem + ")"; return nullptr;
    }
    // A view into file.Text. Once the 16-bit branch has moved that text into the clip, the view
    // must not be read.
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(file.Text.data()), file.Text.size());
    const Layout layout = Examine(bytes);
    if (!layout.Problem.empty()) {
        error = path.string() + ": " + layout.Problem;
        return nullptr;
    }
    std::shared_ptr<const AudioClip> clip;
    if (IsPcm16(layout.Shape)) {
        // The samples stay in the file's own bytes.
        clip = AudioClip::FromPcm16(path.stem().string(), std::move(file.Text), layout.DataAt, layout.DataBytes / 2,
                                    layout.Shape.Channels, layout.Shape.SampleRate, error);
    } else {
        clip = Converted(bytes.data() + layout.DataAt, layout, path.stem().string(), error);
    }
    // Relies on the clip's message starting with the name it was given, the file's stem, and puts
    // the full path in its place: for `click.wav` the first five characters go.
    if (!clip) error = path.string() + error.substr(path.stem().string().size());
    return clip;
}

std::vector<uint8_t> WavCodec::Encode16(const AudioClip& clip) {
    const std::vector<float> samples = clip.Samples();
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    const auto channels = static_cast<uint16_t>(clip.Channels());
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own 8 bytes of tag and size: 100 samples make 200 data bytes, a
    // size of 236 and a file of 244.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, FormatPcm);
    Put16(out, channels);
    Put32(out, static_cast<uint32_t>(clip.SampleRate()));
    // Bytes per second: 44100 Hz stereo gives 176400.
    Put32(out, static_cast<uint32_t>(clip.SampleRate()) * channels * 2u);
    Put16(out, static_cast<uint16_t>(channels * 2));
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (float s : samples) {
        const long v = std::lround(static_cast<double>(s) * 32767.0);
        // Limited before it is narrowed, or loud samples would flip sign: 1.5 scales to 49151,
        // which would wrap to -16385 in 16 bits.
        Put16(out, static_cast<uint16_t>(static_cast<int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v))));
    }
    return out;
}

} // namespace engine
