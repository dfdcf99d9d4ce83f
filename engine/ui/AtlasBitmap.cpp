#include "engine/ui/AtlasBitmap.h"

namespace engine {

AtlasBitmap::AtlasBitmap(int width, int height, int channels)
    : m_Width(width > 0 ? width : 0), m_Height(height > 0 ? height : 0), m_Channels(channels > 0 ? channels : 0),
      m_Pixels(static_cast<size_t>(m_Width) * m_Height * m_Channels, 0) {}

uint8_t AtlasBitmap::At(int x, int row, int c) const {
    if (x < 0 || row < 0 || x >= m_Width || row >= m_Height || c < 0 || c >= m_Channels) return 0;
    return m_Pixels[(static_cast<size_t>(row) * m_Width + x) * m_Channels + c];
}

} // namespace engine
