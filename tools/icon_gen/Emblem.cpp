/*
 * Rasterises a fixed list of flat shapes into an RGBA icon of the requested size. Shapes builds
 * the list once, in coordinates from 0 to 1, and Draw lays a grid of sample points over each
 * pixel. For every sample it asks the Inside overload for each shape's form whether the point is
 * covered, and the last shape that says yes gives the colour. List order is therefore painting
 * order, back to front, and moving an entry changes what hides what.
 */
#include "tools/icon_gen/Emblem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <variant>

namespace tools {

namespace {

struct Point {
    double X, Y; // 0..1 across the icon, y down
};

struct Colour {
    double R, G, B;
};

// Takes 0xRRGGBB: 0xFFC107 gives R 255/255 = 1, G 193/255 = 0.757 and B 7/255 = 0.027. No gamma
// step is applied, so Draw averages these values as they are and gets back to bytes by multiplying
// by 255.
constexpr Colour Hex(uint32_t rgb) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0};
}

// The meadow world's palette, so the icon looks like the first level.
constexpr Colour Sky = Hex(0x9ED8F5);
constexpr Colour Grass = Hex(0x8BC34A);
constexpr Colour GrassShade = Hex(0x76A93D);
constexpr Colour Timber = Hex(0xC68B59);
constexpr Colour TimberLight = Hex(0xD9A070);
constexpr Colour TimberShade = Hex(0xA06A3E);
constexpr Colour Roof = Hex(0xD9534F);
constexpr Colour RoofShade = Hex(0xB03F3B);
constexpr Colour Door = Hex(0x7A4B2A);
constexpr Colour Glass = Hex(0xF6E7B0);
constexpr Colour Hat = Hex(0xFFC107);
constexpr Colour HatShade = Hex(0xE09A00);
constexpr Colour HatLight = Hex(0xFFE082);

struct Polygon {
    std::vector<Point> Corners;
};

struct Ellipse {
    Point Centre;
    double RadiusX, RadiusY;
    // The half kept is the one with Y up to the centre's, since y grows downwards.
    bool UpperHalfOnly = false;
};

struct RoundedBox {
    Point Min, Max;
    double Radius;
    double FromY = 0; // only the part below this line
};

struct Shape {
    // A form added here also needs an Inside overload, or the visit in Draw does not compile.
    std::variant<Polygon, Ellipse, RoundedBox> Form;
    Colour Fill;
};

bool Inside(const Polygon& polygon, Point p) {
    // Even-odd crossings, so any simple outline works.
    bool inside = false;
    const auto& c = polygon.Corners;
    // j trails i by one corner and starts at the last, so the edge that closes the outline is
    // tested too.
    for (size_t i = 0, j = c.size() - 1; i < c.size(); j = i++) {
        // An edge counts when its ends lie on different sides of p.Y, so a horizontal edge is
        // skipped before the division could meet a zero. For the gable and the point (0.42,
        // 0.365), the slopes cross that height at x 0.32 and 0.52; only the second lies to the
        // right, so one flip leaves the point inside.
        if ((c[i].Y > p.Y) != (c[j].Y > p.Y) &&
            p.X < (c[j].X - c[i].X) * (p.Y - c[i].Y) / (c[j].Y - c[i].Y) + c[i].X)
            inside = !inside;
    }
    return inside;
}

bool Inside(const Ellipse& e, Point p) {
    if (e.UpperHalfOnly && p.Y > e.Centre.Y) return false;
    const double dx = (p.X - e.Centre.X) / e.RadiusX;
    const double dy = (p.Y - e.Centre.Y) / e.RadiusY;
    return dx * dx + dy * dy <= 1.0;
}

bool Inside(const RoundedBox& box, Point p) {
    if (p.Y < box.FromY) return false;
    // qx and qy measure how far the point lies outside the box shrunk by Radius on each side, and
    // are 0 within it, so the circle test cuts only the corners. On the tile, (0.06, 0.06) gives
    // 0.18 for both; 0.0648 is more than 0.2 squared, 0.04, so the point is outside.
    const double qx = std::max({box.Min.X + box.Radius - p.X, p.X - (box.Max.X - box.Radius), 0.0});
    const double qy = std::max({box.Min.Y + box.Radius - p.Y, p.Y - (box.Max.Y - box.Radius), 0.0});
    return p.X >= box.Min.X && p.X <= box.Max.X && p.Y >= box.Min.Y && p.Y <= box.Max.Y &&
           qx * qx + qy * qy <= box.Radius * box.Radius;
}

const std::vector<Shape>& Shapes() {
    static const std::vector<Shape> shapes = [] {
        const Point tileMin{0.04, 0.04}, tileMax{0.96, 0.96};
        constexpr double tileRadius = 0.2;
        std::vector<Shape> list;
        list.push_back({RoundedBox{tileMin, tileMax, tileRadius}, Sky});
        // The ground bands reuse the whole tile's box and cut it with FromY, so their lower
        // corners follow the tile's rounding.
        list.push_back({RoundedBox{tileMin, tileMax, tileRadius, 0.74}, Grass});
        list.push_back({RoundedBox{tileMin, tileMax, tileRadius, 0.86}, GrassShade});
        // The house in a three-quarter view: gable end facing left, one roof slope and one long wall seen.
        list.push_back({Polygon{{{0.62, 0.47}, {0.80, 0.42}, {0.80, 0.73}, {0.62, 0.79}}}, TimberShade});
        list.push_back({Polygon{{{0.22, 0.47}, {0.62, 0.47}, {0.62, 0.79}, {0.22, 0.79}}}, Timber});
        list.push_back({Polygon{{{0.22, 0.47}, {0.42, 0.26}, {0.62, 0.47}}}, TimberLight});
        list.push_back({Polygon{{{0.40, 0.22}, {0.60, 0.17}, {0.86, 0.43}, {0.66, 0.49}}}, Roof});
        list.push_back({Polygon{{{0.17, 0.49}, {0.40, 0.22}, {0.44, 0.25}, {0.22, 0.51}}}, RoofShade});
        list.push_back({Polygon{{{0.40, 0.22}, {0.44, 0.25}, {0.66, 0.49}, {0.62, 0.51}, {0.60, 0.48}}}, RoofShade});
        list.push_back({Polygon{{{0.37, 0.61}, {0.48, 0.61}, {0.48, 0.79}, {0.37, 0.79}}}, Door});
        list.push_back({Polygon{{{0.26, 0.54}, {0.33, 0.54}, {0.33, 0.62}, {0.26, 0.62}}}, Glass});
        list.push_back({Polygon{{{0.67, 0.53}, {0.75, 0.51}, {0.75, 0.59}, {0.67, 0.61}}}, Glass});
        // The hard hat in front, its brim on the grass.
        list.push_back({Ellipse{{0.71, 0.815}, 0.205, 0.05}, HatShade});
        list.push_back({Ellipse{{0.71, 0.80}, 0.15, 0.15, true}, Hat});
        list.push_back({Polygon{{{0.695, 0.65}, {0.725, 0.65}, {0.725, 0.80}, {0.695, 0.80}}}, HatLight});
        list.push_back({Ellipse{{0.64, 0.72}, 0.025, 0.035}, HatLight});
        return list;
    }();
    return shapes;
}

} // namespace

std::vector<uint8_t> Emblem::Draw(int size) {
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
    if (size < 1) return rgba;
    // More samples where a pixel covers more of the drawing.
    const int grid = size <= 32 ? 8 : 4;
    const auto& shapes = Shapes();
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            std::array<double, 4> sum{}; // colour premultiplied by coverage, then coverage
            for (int sy = 0; sy < grid; ++sy) {
                for (int sx = 0; sx < grid; ++sx) {
                    // Samples sit in the middle of their grid cells: at size 16 with grid 8, pixel
                    // 3 and sx 0 give (3 + 0.0625) / 16 = 0.1914.
                    const Point p{(x + (sx + 0.5) / grid) / size, (y + (sy + 0.5) / grid) / size};
                    const Shape* top = nullptr;
                    for (const Shape& shape : shapes)
                        if (std::visit([&](const auto& form) { return Inside(form, p); }, shape.Form)) top = &shape;
                    if (!top) continue;
                    sum[0] += top->Fill.R;
                    sum[1] += top->Fill.G;
                    sum[2] += top->Fill.B;
                    sum[3] += 1.0;
                }
            }
            uint8_t* pixel = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
            // A pixel without hits keeps its zeros, and the division below never sees a zero
            // count.
            if (sum[3] == 0) continue;
            // Dividing by the hits, not by all samples, gives straight alpha without dark edges:
            // with 32 of 64 samples on the sky, the pixel keeps the sky's full colour and gets
            // alpha 128.
            for (int c = 0; c < 3; ++c) pixel[c] = static_cast<uint8_t>(std::lround(sum[c] / sum[3] * 255.0));
            pixel[3] = static_cast<uint8_t>(std::lround(sum[3] / (grid * grid) * 255.0));
        }
    }
    return rgba;
}

} // namespace tools
