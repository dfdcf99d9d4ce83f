/*
 * Keeps atlas pixels as a cache that can be dropped and painted again. Reads go through Repaint,
 * which fills the storage only while m_Released is set, from a painting started aside if there is
 * one and otherwise on the calling thread. Const members change that cache without a lock, so
 * calls on one bitmap must not overlap.
 */
#include "engine/ui/AtlasBitmap.h"

#include <atomic>
#include <system_error>
#include <utility>

namespace engine {

uint64_t AtlasBitmap::Stamp::Next() {
    // Relaxed order is enough: the values only have to differ, they order no other memory.
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

AtlasBitmap::AtlasBitmap(int width, int height, int channels)
    : m_Width(width > 0 ? width : 0), m_Height(height > 0 ? height : 0), m_Channels(channels > 0 ? channels : 0),
      m_Pixels(static_cast<size_t>(m_Width) * m_Height * m_Channels, 0) {}

AtlasBitmap::AtlasBitmap(int width, int height, int channels, Painter painter)
    : m_Width(width > 0 ? width : 0), m_Height(height > 0 ? height : 0), m_Channels(channels > 0 ? channels : 0) {
    PaintOnFirstRead(std::move(painter));
}

const std::vector<uint8_t>& AtlasBitmap::Pixels() const {
    Repaint();
    return m_Pixels;
}

std::vector<uint8_t>& AtlasBitmap::Pixels() {
    Repaint();
    // Dropped after Repaint, which may need it, and before the caller writes, or ReleasePixels
    // could discard hand-made bytes.
    m_Painter.reset();
    m_Revision = Stamp();
    return m_Pixels;
}

uint8_t AtlasBitmap::At(int x, int row, int c) const {
    if (x < 0 || row < 0 || x >= m_Width || row >= m_Height || c < 0 || c >= m_Channels) return 0;
    // With width 4 and 4 channels, channel 3 of pixel (2, 1) is byte (1 * 4 + 2) * 4 + 3 = 27.
    return Pixels()[(static_cast<size_t>(row) * m_Width + x) * m_Channels + c];
}

void AtlasBitmap::SetPainter(Painter painter) {
    m_Painter = painter ? std::make_shared<const Painter>(std::move(painter)) : nullptr;
}

void AtlasBitmap::PaintOnFirstRead(Painter painter) {
    SetPainter(std::move(painter));
    m_Aside.reset();
    std::vector<uint8_t>().swap(m_Pixels);
    m_Released = true;
    m_Revision = Stamp();
}

bool AtlasBitmap::ReleasePixels() const {
    if (!m_Painter || m_Released) return m_Released;
    std::vector<uint8_t>().swap(m_Pixels); // the storage itself goes, not just the bytes
    m_Released = true;
    return true;
}

void AtlasBitmap::PaintAside() const {
    if (!m_Released || !m_Painter || (m_Aside && m_Aside->valid())) return;
    const size_t bytes = static_cast<size_t>(m_Width) * m_Height * m_Channels;
    try {
        // The task holds the painter and the byte count, never this bitmap.
        m_Aside = std::make_shared<Paint>(std::async(std::launch::async, [painter = m_Painter, bytes] {
            std::vector<uint8_t> pixels(bytes, 0);
            (*painter)(pixels);
            return pixels;
        }));
    } catch (const std::system_error&) {
        m_Aside.reset(); // no thread to be had: the read paints them
    }
}

void AtlasBitmap::Repaint() const {
    if (!m_Released) return;
    if (const std::shared_ptr<Paint> aside = std::exchange(m_Aside, nullptr); aside && aside->valid()) {
        // If the painter threw, get() throws it here; m_Released is still set, so the next read
        // paints on its own thread.
        m_Pixels = aside->get();
    } else {
        m_Pixels.assign(static_cast<size_t>(m_Width) * m_Height * m_Channels, 0);
        (*m_Painter)(m_Pixels);
    }
    m_Released = false;
}

} // namespace engine
