#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <span>
#include <vector>

namespace engine {

// Pixels of an atlas texture, in memory: rows from the top, each pixel
// `Channels` bytes (1: coverage, for glyphs; 4: RGBA premultiplied by alpha,
// for sprites). Texture coordinate v = 0 is the first row, so a renderer
// uploads the rows as they are.
//
// A bitmap that knows how it was painted (SetPainter) lets a renderer drop
// the pixels once its GPU holds them (ReleasePixels): megabytes nobody reads
// again. Every reader still sees them: they are painted again, identical, on
// the next read (a renderer with a new GL context, a test).
class AtlasBitmap {
public:
    // Paints the whole bitmap into zeroed storage of Width x Height x
    // Channels bytes, exactly as it was painted the first time.
    using Painter = std::function<void(std::span<uint8_t> pixels)>;

    AtlasBitmap() = default;
    AtlasBitmap(int width, int height, int channels);
    // Of that size, painted by `painter` when first read (PaintOnFirstRead),
    // so it holds no storage until then.
    AtlasBitmap(int width, int height, int channels, Painter painter);

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    int Channels() const { return m_Channels; }
    const std::vector<uint8_t>& Pixels() const;
    // Writing by hand: the painter no longer describes the pixels, so they
    // stay resident from now on.
    std::vector<uint8_t>& Pixels();

    // Byte of channel `c` of pixel (x, row); 0 outside the bitmap.
    uint8_t At(int x, int row, int c = 0) const;
    uint8_t* Row(int row) { return Pixels().data() + static_cast<size_t>(row) * m_Width * m_Channels; }

    // The pixels as they are now are what `painter` paints.
    void SetPainter(Painter painter);
    // The pixels are what `painter` paints, painted when first read: a run
    // that never draws (headless, the simulation) never pays for them.
    void PaintOnFirstRead(Painter painter);
    bool CanRepaint() const { return static_cast<bool>(m_Painter); }
    // Starts painting pixels that are not held on a thread of its own, so the
    // next read only waits for what is left of the painting: a renderer asks
    // this of every atlas a frame uploads, then draws the rest of the frame.
    // Nothing where the pixels are held, nothing can paint them, or no
    // thread can be had. The painter then runs beside the caller, so it must
    // read nothing but what it holds, and must not hold the last hold on
    // whatever owns this bitmap (going away waits for the painting).
    void PaintAside() const;
    // Frees the pixels when the painter can bring them back; true when freed.
    // Const: the pixels are then a cache of the painter's output.
    bool ReleasePixels() const;
    bool HoldsPixels() const { return !m_Released; }

    // Changes with every write (and differs between bitmaps): a renderer
    // uploads again only when it changed.
    uint64_t Revision() const { return m_Revision.Value; }

private:
    // A fresh value for every bitmap and every change, copies included.
    struct Stamp {
        static uint64_t Next();
        uint64_t Value = Next();
        Stamp() = default;
        Stamp(const Stamp&) : Value(Next()) {}
        Stamp& operator=(const Stamp&) {
            Value = Next();
            return *this;
        }
    };

    void Repaint() const;

    using Paint = std::future<std::vector<uint8_t>>;

    int m_Width = 0;
    int m_Height = 0;
    int m_Channels = 0;
    mutable std::vector<uint8_t> m_Pixels;
    mutable bool m_Released = false;
    // Shared by copies, and by a painting aside, which may outlive this.
    std::shared_ptr<const Painter> m_Painter;
    // The pixels being painted aside, taken by the first read of any copy
    // (a copy that finds them taken paints its own). Last, so a bitmap going
    // away waits for its painting before anything it paints from goes.
    mutable std::shared_ptr<Paint> m_Aside;
    Stamp m_Revision;
};

} // namespace engine
