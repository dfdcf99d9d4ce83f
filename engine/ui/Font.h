#pragma once

#include "engine/ui/AtlasBitmap.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// A TrueType font with its glyph atlas: glyphs of the characters the game
// shows (Latin, Latin-1, Cyrillic and some punctuation) placed at load, at
// BakeSize pixels to the em, in one single-channel coverage bitmap, and
// drawn there when the atlas is first read. Text at other sizes scales
// those quads. Sizes are pixels to the em.
class Font {
public:
    struct Options {
        float BakeSize = 64.0f;
        int Padding = 2; // pixels around each glyph in the atlas, so filtering never bleeds
    };

    struct Glyph {
        // Quad offsets from the pen on the baseline, at BakeSize, y up.
        glm::vec2 Min{0.0f};
        glm::vec2 Max{0.0f};
        // Texture coordinates of the quad's bottom-left and top-right corners.
        glm::vec2 UvMin{0.0f};
        glm::vec2 UvMax{0.0f};
        float Advance = 0.0f; // at BakeSize
        bool Visible = false; // spaces have an advance and no quad
    };

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Null, with the reason logged, when the file is missing, unreadable or
    // not a font we can read.
    static std::shared_ptr<Font> Load(const std::filesystem::path& path, const Options& options);
    static std::shared_ptr<Font> Load(const std::filesystem::path& path) { return Load(path, Options{}); }
    static std::shared_ptr<Font> FromMemory(std::vector<uint8_t> bytes, std::string name, const Options& options);

    // The characters a font is baked with where it has them, in the order
    // they are placed in its atlas.
    static std::vector<char32_t> Repertoire();

    const std::string& Name() const { return m_Name; }
    float BakeSize() const { return m_BakeSize; }
    const AtlasBitmap& Atlas() const { return m_Atlas; }

    // The glyph for a character, or the stand-in ('?') when the font lacks it.
    const Glyph& GlyphFor(char32_t codepoint) const;
    bool HasGlyph(char32_t codepoint) const { return m_Glyphs.count(codepoint) != 0; }
    // Extra advance between two characters at `size`.
    float Kerning(char32_t left, char32_t right, float size) const;

    // Vertical metrics at `size`: ascent above the baseline, descent below
    // it (positive), gap between lines.
    float Ascent(float size) const { return m_Ascent * size; }
    float Descent(float size) const { return m_Descent * size; }
    float LineGap(float size) const { return m_LineGap * size; }
    float LineHeight(float size) const { return (m_Ascent + m_Descent + m_LineGap) * size; }
    // Width of a plain string at `size` (no tags, no wrapping).
    float Measure(std::string_view utf8, float size) const;

private:
    struct Face;
    Font();

    std::string m_Name;
    std::vector<uint8_t> m_Bytes;
    std::unique_ptr<Face> m_Face;
    float m_BakeSize = 64.0f;
    float m_Ascent = 0.8f; // per pixel of em
    float m_Descent = 0.2f;
    float m_LineGap = 0.0f;
    AtlasBitmap m_Atlas;
    std::unordered_map<char32_t, Glyph> m_Glyphs;
    Glyph m_Missing;
};

} // namespace engine
