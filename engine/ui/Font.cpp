/*
 * Turns the bytes of a TrueType file into glyph quads, line metrics and a glyph atlas that is
 * drawn on demand. Loading checks the table directory, lets stb_truetype parse the bytes, then
 * places the glyphs in the smallest bitmap tried that holds them. Only the placements are kept at
 * that point; a callback given to the atlas draws the pixels later with the same inputs, so they
 * land where the stored texture coordinates point. Measuring and kerning read the finished tables
 * and change nothing.
 */
#include "engine/ui/Font.h"

#include "engine/core/Log.h"
#include "engine/platform/BoundedFile.h"
#include "engine/ui/Utf8.h"

// Our one copy of the stb implementations.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <algorithm>

namespace engine {

// Defined here so that the header needs no stb types.
struct Font::Face {
    stbtt_fontinfo Info{};
    float EmScale = 0.0f; // pixels per font unit at 1 pixel to the em
};

namespace {

// The range only points into both vectors, so they must outlive it and not be resized while it is
// in use. `packed` needs an entry for each codepoint.
stbtt_pack_range RangeOf(std::vector<int>& codepoints, float bake, std::vector<stbtt_packedchar>& packed) {
    stbtt_pack_range range{};
    // STBTT_POINT_SIZE negates the size, which tells stb to measure pixels to the em instead of
    // from ascent to descent.
    range.font_size = STBTT_POINT_SIZE(bake);
    range.array_of_unicode_codepoints = codepoints.data();
    range.num_chars = static_cast<int>(codepoints.size());
    range.chardata_for_range = packed.data();
    return range;
}

// Renders the glyphs of `codepoints` at `bake` pixels to the em into a
// width x height coverage bitmap; false when they do not fit.
bool PackGlyphs(const std::vector<uint8_t>& fontBytes, std::vector<int> codepoints, float bake, int padding, int width,
                int height, std::span<uint8_t> pixels, std::vector<stbtt_packedchar>& packed) {
    stbtt_pack_range range = RangeOf(codepoints, bake, packed);
    stbtt_pack_context context;
    // A stride of 0 means tightly packed rows, so `pixels` must hold width x height bytes.
    if (!stbtt_PackBegin(&context, pixels.data(), width, height, 0, padding, nullptr)) return false;
    const bool done = stbtt_PackFontRanges(&context, fontBytes.data(), 0, &range, 1) != 0;
    stbtt_PackEnd(&context);
    return done;
}

// Where PackGlyphs puts each glyph and the quad it gives it, worked out
// without drawing one: the same packer on the same boxes, then the
// placement PackGlyphs records as it draws (one sample a pixel, so no
// oversampling offsets). False when they do not fit.
bool PlaceGlyphs(const stbtt_fontinfo& info, std::vector<int> codepoints, float bake, int padding, int width,
                 int height, std::vector<stbtt_packedchar>& packed) {
    stbtt_pack_range range = RangeOf(codepoints, bake, packed);
    stbtt_pack_context context;
    // With null pixels the packer only assigns positions, which is enough to choose an atlas size.
    if (!stbtt_PackBegin(&context, nullptr, width, height, 0, padding, nullptr)) return false;
    std::vector<stbrp_rect> rects(codepoints.size());
    const int count = stbtt_PackFontRangesGatherRects(&context, &info, &range, 1, rects.data());
    stbtt_PackFontRangesPackRects(&context, rects.data(), count);
    stbtt_PackEnd(&context);
    // Undoes the negation made by STBTT_POINT_SIZE, giving the scale the packer used for its
    // boxes.
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, -range.font_size);
    for (size_t i = 0; i < codepoints.size(); ++i) {
        const stbrp_rect& r = rects[i];
        // One glyph without room fails the whole attempt. Entries already written to `packed` are
        // overwritten by the next, larger try.
        if (!r.was_packed) return false;
        const int glyph = stbtt_FindGlyphIndex(&info, codepoints[i]);
        // The packed box includes padding on its left and top, so the glyph starts after it and is
        // smaller by it: with padding 2, a box at x 10 and 22 wide holds a glyph at x 12 that is
        // 20 wide.
        const int x = r.x + padding, y = r.y + padding, w = r.w - padding, h = r.h - padding;
        int advance = 0, lsb = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphHMetrics(&info, glyph, &advance, &lsb);
        stbtt_GetGlyphBitmapBox(&info, glyph, scale, scale, &x0, &y0, &x1, &y1);
        stbtt_packedchar& p = packed[i];
        p.x0 = static_cast<unsigned short>(x);
        p.y0 = static_cast<unsigned short>(y);
        p.x1 = static_cast<unsigned short>(x + w);
        p.y1 = static_cast<unsigned short>(y + h);
        p.xadvance = scale * static_cast<float>(advance);
        p.xoff = static_cast<float>(x0);
        p.yoff = static_cast<float>(y0);
        p.xoff2 = static_cast<float>(x0 + w);
        p.yoff2 = static_cast<float>(y0 + h);
    }
    return true;
}

// Font files are big-endian. Neither reader checks bounds, so the caller must know that the bytes
// exist.
uint32_t ReadU32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | uint32_t{b[at + 3]};
}
uint16_t ReadU16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>((b[at] << 8) | b[at + 1]);
}

// stb_truetype trusts the file's offsets, so check the table directory
// first: a truncated or foreign file must fail here, not read past the end.
bool CheckTables(const std::vector<uint8_t>& bytes, std::string& why) {
    if (bytes.size() < 12) {
        why = "too short to be a font";
        return false;
    }
    const uint32_t version = ReadU32(bytes, 0);
    // OpenType fonts with CFF outlines ('OTTO') and font collections ('ttcf') carry other tags and
    // are refused here.
    if (version != 0x00010000u && version != 0x74727565u /* 'true' */) {
        why = "not a TrueType font (only single TrueType fonts are read)";
        return false;
    }
    const size_t tables = ReadU16(bytes, 4);
    // The directory is a 12-byte header and 16 bytes for each table, so 7 tables need 124 bytes.
    // Passing this test keeps the record reads below in bounds.
    if (tables == 0 || 12 + tables * 16 > bytes.size()) {
        why = "its table directory is cut short";
        return false;
    }
    static const char* const required[] = {"cmap", "head", "hhea", "hmtx", "loca", "glyf", "maxp"};
    int found = 0;
    for (size_t i = 0; i < tables; ++i) {
        const size_t record = 12 + i * 16;
        // Held in 64 bits so that the sum of two 32-bit values cannot wrap round and pass the size
        // test.
        const uint64_t offset = ReadU32(bytes, record + 8);
        const uint64_t length = ReadU32(bytes, record + 12);
        if (offset + length > bytes.size()) {
            why = "a table lies past the end of the file";
            return false;
        }
        for (const char* tag : required)
            if (std::equal(tag, tag + 4, bytes.begin() + static_cast<std::ptrdiff_t>(record))) ++found;
    }
    if (found < 7) {
        why = "it lacks tables every TrueType font has";
        return false;
    }
    return true;
}

} // namespace

std::vector<char32_t> Font::Repertoire() {
    std::vector<char32_t> out;
    for (char32_t c = 0x20; c <= 0x7E; ++c) out.push_back(c);
    // Starts at 0xA0 because 0x7F to 0x9F are control characters with nothing to show.
    for (char32_t c = 0xA0; c <= 0xFF; ++c) out.push_back(c);
    for (char32_t c = 0x400; c <= 0x45F; ++c) out.push_back(c);
    for (char32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x20BD, 0x2116, 0xFFFD})
        out.push_back(c);
    return out;
}

Font::Font() : m_Face(std::make_unique<Face>()) {}
// Defined where Face is complete, as unique_ptr needs that to delete it.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::filesystem::path& path, const Options& options) {
    // The interface fonts are about 135 KB; a whole script's worth of glyphs
    // is a few MB. Past 32 MiB it is no font of ours.
    constexpr size_t MaxFileBytes = 32u * 1024u * 1024u;
    BoundedFile::Result file = BoundedFile::Read(path, MaxFileBytes, BoundedFile::Links::Follow);
    if (!file.Ok()) {
        Log::Error("Font: cannot open '", path.string(), "': ",
                   file.Outcome == BoundedFile::Status::Missing ? "no such file" : "it " + file.Problem);
        return nullptr;
    }
    std::vector<uint8_t> bytes(file.Text.begin(), file.Text.end());
    return FromMemory(std::move(bytes), path.string(), options);
}

std::shared_ptr<Font> Font::FromMemory(std::vector<uint8_t> bytes, std::string name, const Options& options) {
    std::string why;
    if (!CheckTables(bytes, why)) {
        Log::Error("Font: '", name, "' cannot be used: ", why);
        return nullptr;
    }
    // The constructor is private, so make_shared cannot reach it.
    std::shared_ptr<Font> font(new Font());
    font->m_Name = std::move(name);
    // Moved into the font before stbtt_InitFont, which keeps a pointer to the data. The bytes must
    // stay unchanged for as long as the font is used, since kerning and atlas drawing read them
    // again.
    font->m_Bytes = std::move(bytes);
    stbtt_fontinfo& info = font->m_Face->Info;
    if (!stbtt_InitFont(&info, font->m_Bytes.data(), 0)) {
        Log::Error("Font: '", font->m_Name, "' cannot be used: its tables do not make a font");
        return nullptr;
    }
    // A size out of range falls back to 64 and is not clamped: 300 gives 64, not 256. NaN fails
    // both comparisons and also gives 64.
    const float bake = options.BakeSize >= 8.0f && options.BakeSize <= 256.0f ? options.BakeSize : 64.0f;
    font->m_BakeSize = bake;
    font->m_Face->EmScale = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    font->m_Ascent = static_cast<float>(ascent) * font->m_Face->EmScale;
    // Font files store the descent as a negative number; the sign is flipped here. With 1000 units
    // to the em, -200 becomes 0.2.
    font->m_Descent = static_cast<float>(-descent) * font->m_Face->EmScale;
    font->m_LineGap = static_cast<float>(lineGap) * font->m_Face->EmScale;
    // Written as a negation so that a NaN ascent is refused too.
    if (!(font->m_Ascent > 0.0f) || font->m_Ascent + font->m_Descent <= 0.0f) {
        Log::Error("Font: '", font->m_Name, "' has no usable line metrics");
        return nullptr;
    }

    std::vector<int> codepoints;
    for (char32_t c : Repertoire())
        if (stbtt_FindGlyphIndex(&info, static_cast<int>(c)) != 0) codepoints.push_back(static_cast<int>(c));
    if (codepoints.empty()) {
        Log::Error("Font: '", font->m_Name, "' has none of the characters we show");
        return nullptr;
    }

    std::vector<stbtt_packedchar> packed(codepoints.size());
    const int padding = std::clamp(options.Padding, 1, 8);
    bool done = false;
    int width = 256, height = 256;
    // Doubles the width, then the height, in turn: 256 x 256, 512 x 256, 512 x 512 and so on,
    // stopping at the first fit.
    while (height <= 4096) {
        if ((done = PlaceGlyphs(info, codepoints, bake, padding, width, height, packed))) break;
        if (width == height) width *= 2;
        else height *= 2;
    }
    if (!done) {
        Log::Error("Font: '", font->m_Name, "' does not fit a 4096 x 4096 glyph atlas at size ", bake);
        return nullptr;
    }
    // Text is laid out from the placements alone; the glyphs are drawn when
    // the atlas is first read (a run that never draws never draws them),
    // and again, identical, if it is read after being let go.
    std::weak_ptr<const Font> owner = font;
    font->m_Atlas = AtlasBitmap(width, height, 1, [owner, codepoints, bake, padding, width, height](std::span<uint8_t> pixels) {
        const std::shared_ptr<const Font> alive = owner.lock();
        if (!alive) return; // a copy outliving its font stays blank
        // Discarded after drawing, as the glyph table was already filled from the first placement.
        std::vector<stbtt_packedchar> again(codepoints.size());
        PackGlyphs(alive->m_Bytes, codepoints, bake, padding, width, height, pixels, again);
    });

    const float w = static_cast<float>(font->m_Atlas.Width());
    const float h = static_cast<float>(font->m_Atlas.Height());
    for (size_t i = 0; i < codepoints.size(); ++i) {
        const stbtt_packedchar& p = packed[i];
        Glyph g;
        // stb measures y downwards from the baseline, so the signs flip and top and bottom swap:
        // offsets -40 to 5 become -5 to 40.
        g.Min = {p.xoff, -p.yoff2};
        g.Max = {p.xoff2, -p.yoff};
        // Bitmap rows run downwards, so the quad's bottom edge takes the larger row, y1.
        g.UvMin = {static_cast<float>(p.x0) / w, static_cast<float>(p.y1) / h};
        g.UvMax = {static_cast<float>(p.x1) / w, static_cast<float>(p.y0) / h};
        g.Advance = p.xadvance;
        g.Visible = p.x1 > p.x0 && p.y1 > p.y0;
        font->m_Glyphs.emplace(static_cast<char32_t>(codepoints[i]), g);
    }
    if (auto it = font->m_Glyphs.find(U'?'); it != font->m_Glyphs.end()) font->m_Missing = it->second;
    else font->m_Missing.Advance = bake * 0.5f;
    return font;
}

// The reference points into the font, so it must not outlive it.
const Font::Glyph& Font::GlyphFor(char32_t codepoint) const {
    auto it = m_Glyphs.find(codepoint);
    return it != m_Glyphs.end() ? it->second : m_Missing;
}

float Font::Kerning(char32_t left, char32_t right, float size) const {
    if (!HasGlyph(left) || !HasGlyph(right)) return 0.0f;
    const int units = stbtt_GetCodepointKernAdvance(&m_Face->Info, static_cast<int>(left), static_cast<int>(right));
    return static_cast<float>(units) * m_Face->EmScale * size;
}

float Font::Measure(std::string_view utf8, float size) const {
    // Advances are stored at the bake size: at size 32 with a bake of 64, an advance of 40 adds
    // 20. Kerning is given the size itself and must not be scaled again.
    const float scale = size / m_BakeSize;
    float width = 0.0f;
    char32_t previous = 0;
    // Utf8::Next moves `at` forward, so the loop has no step of its own.
    for (size_t at = 0; at < utf8.size();) {
        const char32_t c = Utf8::Next(utf8, at);
        // Zero marks that no character came before, so the first one gets no kerning.
        if (previous) width += Kerning(previous, c, size);
        width += GlyphFor(c).Advance * scale;
        previous = c;
    }
    return width;
}

} // namespace engine
