#pragma once

#include <cstdint>
#include <vector>

namespace tools {

// The game's emblem: a small low-poly house on a patch of meadow under a
// clear sky, with a worker's hard hat in front, on a rounded tile. Drawn
// from a handful of flat shapes, supersampled so that even the 16-pixel
// size keeps its outline.
class Emblem {
public:
    // RGBA, rows from the top, size x size pixels; transparent outside the tile.
    static std::vector<uint8_t> Draw(int size);
};

} // namespace tools
