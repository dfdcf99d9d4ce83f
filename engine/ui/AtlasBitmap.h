#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Pixels of an atlas texture, in memory: rows from the top, each pixel
// `Channels` bytes (1: coverage, for glyphs; 4: RGBA premultiplied by alpha,
// for sprites). Texture coordinate v = 0 is the first row, so a renderer
// uploads the rows as they are.
class AtlasBitmap {
public:
    AtlasBitmap() = default;
    AtlasBitmap(int width, int height, int channels);

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    int Channels() const { return m_Channels; }
    const std::vector<uint8_t>& Pixels() const { return m_Pixels; }
    std::vector<uint8_t>& Pixels() { return m_Pixels; }

    // Byte of channel `c` of pixel (x, row); 0 outside the bitmap.
    uint8_t At(int x, int row, int c = 0) const;
    uint8_t* Row(int row) { return m_Pixels.data() + static_cast<size_t>(row) * m_Width * m_Channels; }

private:
    int m_Width = 0;
    int m_Height = 0;
    int m_Channels = 0;
    std::vector<uint8_t> m_Pixels;
};

} // namespace engine
