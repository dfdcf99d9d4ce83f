/*
 * Works out the sizes, places and turns of the parts of block-built structures and adds them to a
 * Blueprint as named pieces. A straight wall is laid out flat, u along it and v up it, cut around
 * its openings, then swung into place by Yaw; round work goes by angle through Around, where 270
 * degrees is the front, toward -z. Larger builders rest on smaller ones: FourWalls calls
 * CoursedWall, which cuts with CutAlong, and LighthouseTower calls TowerWall, which lays its
 * courses with Ring. Functions here keep no state between calls; the pieces gather in the
 * Blueprint and running numbers in the caller's counters.
 */
#include "RecipeKit.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace content_gen {

// The palette's own colours are copied first because the shades below are mixed from the fields of
// c, not from p. Moving a derived shade above its source would read a colour that is not set yet.
RecipeKit::Colors RecipeKit::ColorsOf(const game::WorldInfo::Palette& p) {
    Colors c;
    c.Ground = vec3(p.Ground);
    c.Road = vec3(p.Road);
    c.Main = vec3(p.Main);
    c.Accent = vec3(p.Accent);
    c.Trim = vec3(p.Trim);
    c.Foliage = vec3(p.Foliage);
    c.Sky = vec3(p.Sky);
    c.Stone = c.Accent;
    c.DarkStone = Darker(c.Accent, 0.25f);
    c.DarkWood = Darker(c.Main, 0.35f);
    c.LightWood = Lighter(c.Main, 0.25f);
    c.Cream = Lighter(Mix(c.Main, c.Road, 0.5f), 0.7f);
    c.Glass = Darker(c.Sky, 0.3f);
    c.Metal = Darker(c.Accent, 0.5f);
    c.Water = Mix(c.Sky, vec3(0.2f, 0.5f, 0.85f), 0.55f);
    c.Hay = Mix(c.Road, vec3(0.95f, 0.8f, 0.35f), 0.6f);
    c.Flower = Lighter(c.Trim, 0.2f);
    c.Lamp = Mix(c.Road, vec3(1.0f, 0.9f, 0.45f), 0.75f);
    c.Outline = Lighter(c.Road, 0.6f);
    return c;
}

std::string RecipeKit::Numbered(const std::string& name, int i) { return name + " " + std::to_string(i); }

// Turns v about the y axis, yaw in degrees. A positive yaw swings +x toward -z, so a wall running
// along +x runs along -z at 90 and along +z at -90.
glm::vec3 RecipeKit::Yaw(const vec3& v, float yaw) { return glm::angleAxis(glm::radians(yaw), vec3(0, 1, 0)) * v; }

// A unit direction on the ground: 0 is +x, 90 is +z (the back), 270 is -z (the front). The angle
// grows the opposite way to Yaw's, so the two can't be swapped without a change of sign.
glm::vec3 RecipeKit::Around(float deg) { return {std::cos(glm::radians(deg)), 0.0f, std::sin(glm::radians(deg))}; }

// Takes the openings out of one course of bricks lying between heights v0 and v1. An opening that
// reaches into any part of the course cuts it through its full height. Example: brick 0 to 1 with
// an opening from 0.4 to 0.6 leaves 0 to 0.4 and 0.6 to 1.
std::vector<RecipeKit::Span> RecipeKit::CutAlong(std::vector<Span> spans, const std::vector<Opening>& openings, float v0, float v1) {
    for (const Opening& o : openings) {
        // The small tolerance keeps an opening that merely touches the course's top or bottom edge
        // from cutting it through rounding.
        if (!(o.V0 < v1 - 1e-4f && o.V1 > v0 + 1e-4f)) continue;
        std::vector<Span> next;
        for (const Span& s : spans) {
            if (o.U1 <= s.A || o.U0 >= s.B) {
                next.push_back(s);
                continue;
            }
            if (o.U0 > s.A) next.push_back({s.A, o.U0});
            if (o.U1 < s.B) next.push_back({o.U1, s.B});
        }
        spans = std::move(next);
    }
    // A sliver left beside an opening joins the brick it touches, so no gap
    // opens onto the inside.
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.A < b.A; });
    // There is no step in the loop header because erasing moves the next span into place i, which
    // must be looked at in turn. Example: bricks 0 to 0.5 and 0.5 to 1 with an opening from 0.55
    // to 0.9 leave a 0.05 sliver, and the first brick grows to 0.55.
    for (size_t i = 0; i < spans.size();) {
        if (spans[i].B - spans[i].A >= 0.08f) {
            ++i;
            continue;
        }
        // Only a neighbour that touches the sliver may take it in; one across an opening would
        // grow over the hole. A sliver with no touching neighbour is dropped.
        if (i > 0 && std::fabs(spans[i - 1].B - spans[i].A) < 1e-5f) {
            spans[i - 1].B = spans[i].B;
        } else if (i + 1 < spans.size() && std::fabs(spans[i + 1].A - spans[i].B) < 1e-5f) {
            spans[i + 1].A = spans[i].A;
        }
        spans.erase(spans.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return spans;
}

// Lays a running-bond wall from start, the foot of its u = 0 end at mid-thickness. The course
// count is rounded and the course height then stretched to fill the wall: height 2 at 0.3 a course
// gives 7 courses of about 0.286. Returns the number of bricks placed.
int RecipeKit::CoursedWall(Blueprint& bp, const std::string& name, const vec3& start, float yaw, float length, float height,
                float thickness, float brickLength, float courseHeight, const vec3& color,
                const std::vector<Opening>& openings) {
    const int courses = std::max(1, static_cast<int>(std::lround(height / courseHeight)));
    const float h = height / static_cast<float>(courses);
    int count = 0;
    for (int course = 0; course < courses; ++course) {
        const float v0 = static_cast<float>(course) * h;
        // Odd courses begin with half a brick, so upright joints don't line up from one course to
        // the next.
        const float shift = course % 2 ? brickLength * 0.5f : 0.0f;
        std::vector<float> cuts{0.0f};
        // Cuts closer than 0.3 of a brick to either end are left out, and the end brick grows
        // instead. Example: length 2.1 with 0.5 bricks cuts an even course at 0.5, 1.0 and 1.5, so
        // its last brick is 0.6 long.
        for (float u = brickLength - shift; u < length - 0.3f * brickLength; u += brickLength)
            if (u > 0.3f * brickLength) cuts.push_back(u);
        cuts.push_back(length);
        std::vector<Span> spans;
        for (size_t i = 0; i + 1 < cuts.size(); ++i) spans.push_back({cuts[i], cuts[i + 1]});
        for (const Span& s : CutAlong(spans, openings, v0, v0 + h)) {
            const vec3 centre = start + Yaw({(s.A + s.B) * 0.5f, v0 + h * 0.5f, 0.0f}, yaw);
            // Joint comes off the length only, so bricks show a gap at their ends while courses
            // sit flush on one another.
            bp.Box(Numbered(name, ++count), {s.B - s.A - Joint, h, thickness}, bp.Vary(color), centre, {0, yaw, 0});
        }
    }
    return count;
}

// Stands boards side by side, each as tall as top() gives at its middle, so a sloping top comes
// out in steps one board wide. The width is adjusted so a whole number of boards fills the length.
// Returns the number of pieces, which can exceed the boards where openings split them.
int RecipeKit::BoardWall(Blueprint& bp, const std::string& name, const vec3& start, float yaw, float length,
              const std::function<float(float)>& top, float thickness, float boardWidth, const vec3& color,
              const std::vector<Opening>& openings) {
    const int boards = std::max(1, static_cast<int>(std::lround(length / boardWidth)));
    const float w = length / static_cast<float>(boards);
    int count = 0;
    for (int b = 0; b < boards; ++b) {
        const float u0 = static_cast<float>(b) * w;
        const float u1 = u0 + w;
        const float height = top((u0 + u1) * 0.5f);
        if (height < 0.08f) continue;
        std::vector<Span> spans{{0.0f, height}};
        for (const Opening& o : openings) {
            // An opening that covers part of a board's width cuts the whole board, so the hole
            // widens to the nearest board edges.
            if (!(o.U0 < u1 - 1e-4f && o.U1 > u0 + 1e-4f)) continue;
            std::vector<Span> next;
            for (const Span& s : spans) {
                if (o.V1 <= s.A || o.V0 >= s.B) {
                    next.push_back(s);
                    continue;
                }
                if (o.V0 > s.A) next.push_back({s.A, o.V0});
                if (o.V1 < s.B) next.push_back({o.V1, s.B});
            }
            spans = std::move(next);
        }
        for (const Span& s : spans) {
            // Short leftovers are dropped here, not joined to a neighbour as CutAlong does, since
            // the piece next to them along the board lies beyond the opening.
            if (s.B - s.A < 0.08f) continue;
            const vec3 centre = start + Yaw({(u0 + u1) * 0.5f, (s.A + s.B) * 0.5f, 0.0f}, yaw);
            bp.Box(Numbered(name, ++count), {w - Joint, s.B - s.A, thickness}, bp.Vary(color), centre, {0, yaw, 0});
        }
    }
    return count;
}

// One tile colour for the whole roof. The lambda holds tiles by reference, which is sound because
// it is used only during this call.
void RecipeKit::GableRoof(Blueprint& bp, const std::string& name, const vec3& centre, float length, float depth, float rise,
               int segments, int tileRows, const vec3& body, const vec3& tiles, const vec3& ridge) {
    GableRoof(bp, name, centre, length, depth, rise, segments, tileRows, body, [&](int) { return tiles; }, ridge);
}

// The ridge runs along x and centre is the middle of the roof's base, at eaves height. segments
// and tileRows divide the lengths, so both must be at least 1. tilesOf gets the segment number,
// not the row, so its colours run in stripes up the slope and match on both sides.
void RecipeKit::GableRoof(Blueprint& bp, const std::string& name, const vec3& centre, float length, float depth, float rise,
                          int segments, int tileRows, const vec3& body, const std::function<vec3(int)>& tilesOf,
                          const vec3& ridge) {
    const float segment = length / static_cast<float>(segments);
    const float half = depth * 0.5f;
    // Length and pitch of one slope, from ridge height and half depth. Example: depth 4 and rise
    // 1.5 give half 2, slope 2.5 and about 36.9 degrees; five rows then make tiles of 0.5.
    const float slope = std::sqrt(rise * rise + half * half);
    const float angle = std::atan2(rise, half);
    const float tile = slope / static_cast<float>(tileRows);
    for (int i = 0; i < segments; ++i) {
        const float x = centre.x - length * 0.5f + (static_cast<float>(i) + 0.5f) * segment;
        bp.Wedge(Numbered(name + " front", i + 1), {segment, rise, half}, bp.Vary(body),
                 {x, centre.y + rise * 0.5f, centre.z - half * 0.5f});
        bp.Wedge(Numbered(name + " back", i + 1), {segment, rise, half}, bp.Vary(body),
                 {x, centre.y + rise * 0.5f, centre.z + half * 0.5f}, {0, 180, 0});
    }
    int count = 0;
    for (int side = 0; side < 2; ++side) {
        const float towardRidge = side == 0 ? 1.0f : -1.0f; // front tiles climb toward +z, back ones toward -z
        for (int row = 0; row < tileRows; ++row) {
            // t is the distance up the slope from the eaves to the row's middle. With the roof
            // above, the first front row has t = 0.25 and sits 0.15 up and 1.8 in front of the
            // ridge line.
            const float t = (static_cast<float>(row) + 0.5f) * tile;
            const vec3 normal(0.0f, std::cos(angle), -towardRidge * std::sin(angle));
            for (int i = 0; i < segments; ++i) {
                const float x = centre.x - length * 0.5f + (static_cast<float>(i) + 0.5f) * segment;
                const vec3 onSlope(x, centre.y + t * std::sin(angle), centre.z - towardRidge * (half - t * std::cos(angle)));
                // Lifted 0.03 along the normal, a 0.05 thick tile clears the wedge by 0.005, so
                // the faces don't flicker. The extra 0.03 of length makes rows overlap. The back
                // side reuses the same tilt with a half turn.
                bp.Box(Numbered(name + " tiles", ++count), {segment - 0.03f, 0.05f, tile + 0.03f}, bp.Vary(tilesOf(i)),
                       onSlope + normal * 0.03f, {-glm::degrees(angle), side == 0 ? 0.0f : 180.0f, 0});
            }
        }
    }
    bp.Box(name + " ridge", {length + 0.06f, 0.09f, 0.16f}, ridge, {centre.x, centre.y + rise + 0.02f, centre.z});
}

// Lays one ring of blocks, radius measured to their mid-depth and y to their foot. skip gets the
// block's index and angle; a skipped block uses up no number. Returns the blocks placed in this
// ring, even when numbering carries on from earlier rings.
int RecipeKit::Ring(Blueprint& bp, const std::string& name, const vec3& centre, float radius, float y, int count, float height,
         float depth, float phase, const vec3& color, const std::function<bool(int, float)>& skip,
         int* numbering) {
    // Chord across one block's share of the circle at the outer face. Blocks this wide nearly meet
    // outside and overlap inside, which closes the ring. Example: radius 1, depth 0.3 and 12
    // blocks give about 0.595.
    const float chord = 2.0f * (radius + depth * 0.5f) * std::sin(glm::pi<float>() / static_cast<float>(count));
    int placed = 0;
    for (int i = 0; i < count; ++i) {
        const float deg = phase + 360.0f * static_cast<float>(i) / static_cast<float>(count);
        if (skip && skip(i, deg)) continue;
        const int number = numbering ? ++*numbering : ++placed;
        if (numbering) ++placed;
        bp.Box(Numbered(name, number), {chord * 0.97f, height - Joint * 0.5f, depth}, bp.Vary(color),
               centre + Around(deg) * radius + vec3(0.0f, y + height * 0.5f, 0.0f), {0, TangentYaw(deg), 0});
    }
    return placed;
}

// Stacks rings around the origin, with a doorway at the front through the lowest doorRings
// courses. Returns a door width: 0.9 of a bottom block's outer chord, so the door clears the
// blocks beside it.
float RecipeKit::TowerWall(Blueprint& bp, const std::string& name, const std::function<float(int)>& radiusOf, float base,
                float course, int rings, int perRing, float depth, const std::function<vec3(int)>& colorOf,
                int doorRings, const std::function<bool(int, float)>& skip) {
    const float step = 360.0f / static_cast<float>(perRing);
    // Starts even rings so that one block is centred on 270 degrees. Example: 14 blocks make a
    // step of about 25.7, the phase is 12.86 and block 10 lands on 270.
    const float evenPhase = std::fmod(270.0f, step);
    int number = 0;
    for (int ring = 0; ring < rings; ++ring) {
        const bool odd = ring % 2 == 1;
        const float r = radiusOf(ring);
        const float y = base + course * static_cast<float>(ring);
        const bool door = ring < doorRings;
        Ring(bp, name, {0, 0, 0}, r, y, perRing, course, depth, odd ? evenPhase + step * 0.5f : evenPhase, colorOf(ring),
             [&](int, float deg) {
                 // remainder gives the shortest signed turn from the front, so angles past 360
                 // still compare correctly. The half degree of slack makes sure an odd ring's two
                 // front blocks, exactly half a step off, both go.
                 const float off = std::fabs(std::remainder(deg - 270.0f, 360.0f));
                 if (door && off < step * 0.5f + 0.5f) return true;
                 return skip && skip(ring, deg);
             },
             &number);
        // An odd ring loses two blocks, twice the doorway's width, so a half block on each side
        // brings it back to one step. Example: with 16 blocks, those at 258.75 and 281.25 go and
        // jambs stand at 253.125 and 286.875.
        if (!door || !odd) continue;
        const float half = 2.0f * (r + depth * 0.5f) * std::sin(glm::radians(step * 0.25f));
        for (int side = -1; side <= 1; side += 2) {
            const float deg = 270.0f + static_cast<float>(side) * step * 0.75f;
            bp.Box(Numbered(name + " jamb", ++number), {half * 0.97f, course - Joint * 0.5f, depth}, bp.Vary(colorOf(ring)),
                   Around(deg) * r + vec3(0, y + course * 0.5f, 0), {0, TangentYaw(deg), 0});
        }
    }
    const float r0 = radiusOf(0);
    return 2.0f * (r0 + depth * 0.5f) * std::sin(glm::radians(step * 0.5f)) * 0.9f;
}

// Glass is 0.02 thicker than the frame and the bars 0.04, so each shows in front of the last on
// both faces. The sill sits on local -z, so yaw must turn that side outward: 0 for a front wall,
// 180 for a back one.
void RecipeKit::Window(Blueprint& bp, const Colors& c, const std::string& name, const vec3& centre, float yaw, float w, float h,
            float thickness) {
    Blueprint::Part& frame = bp.Box(name, {w, h, thickness}, c.Cream, centre, {0, yaw, 0});
    Blueprint::Child(frame, "Glass", Shape::Box, {w - 0.12f, h - 0.12f, thickness + 0.02f}, c.Glass, {0, 0, 0});
    Blueprint::Child(frame, "Upright bar", Shape::Box, {0.035f, h - 0.12f, thickness + 0.04f}, c.Cream, {0, 0, 0});
    Blueprint::Child(frame, "Cross bar", Shape::Box, {w - 0.12f, 0.035f, thickness + 0.04f}, c.Cream, {0, 0, 0});
    Blueprint::Child(frame, "Sill", Shape::Box, {w + 0.1f, 0.05f, 0.08f}, Darker(c.Cream, 0.1f),
                     {0, -h * 0.5f + 0.02f, -thickness * 0.5f - 0.03f});
}

// The slab has 0.7 of the wall's thickness, so it lies recessed when centred in the wall, while
// the lintel stands proud of it. The knob is on local -z, the outside. Seams fall at a sixth of
// the width either side of the middle, making three boards.
void RecipeKit::Door(Blueprint& bp, const Colors& c, const std::string& name, const vec3& centre, float yaw, float w, float h,
          float thickness) {
    Blueprint::Part& door = bp.Box(name, {w, h, thickness * 0.7f}, c.DarkWood, centre, {0, yaw, 0});
    for (int i = 1; i < 3; ++i) {
        const float x = -w * 0.5f + w * static_cast<float>(i) / 3.0f;
        Blueprint::Child(door, Numbered("Seam", i), Shape::Box, {0.02f, h - 0.04f, thickness * 0.7f + 0.01f},
                         Darker(c.DarkWood, 0.2f), {x, 0, 0});
    }
    Blueprint::Child(door, "Knob", Shape::Sphere, glm::vec3(0.07f), c.Metal, {w * 0.32f, 0, -thickness * 0.35f - 0.03f});
    Blueprint::Child(door, "Lintel", Shape::Box, {w + 0.16f, 0.1f, thickness + 0.04f}, c.DarkWood, {0, h * 0.5f + 0.05f, 0});
}

void RecipeKit::Bush(Blueprint& bp, const Colors& c, const std::string& name, const vec3& at, float size) {
    // Centred at 0.4 of its size and not at half, so the ball sinks a little into the ground.
    Blueprint::Part& bush = Blueprint::Ignored(bp.Round(name, Shape::Sphere, size, size, c.Foliage, at + vec3(0, size * 0.4f, 0)));
    Blueprint::Child(bush, "Tuft", Shape::Sphere, glm::vec3(size * 0.7f), Lighter(c.Foliage, 0.12f),
                     {size * 0.35f, size * 0.1f, -size * 0.15f});
}

void RecipeKit::Flowers(Blueprint& bp, const Colors& c, const std::string& name, const vec3& at) {
    Blueprint::Part& bed = Blueprint::Ignored(bp.Round(name, Shape::Cylinder, 0.5f, 0.08f, Darker(c.Foliage, 0.1f), at + vec3(0, 0.04f, 0), {}, 8));
    const vec3 spots[3] = {{-0.12f, 0.08f, 0.05f}, {0.1f, 0.08f, 0.1f}, {0.02f, 0.08f, -0.12f}};
    for (int i = 0; i < 3; ++i)
        Blueprint::Child(bed, Numbered("Bloom", i + 1), Shape::Sphere, glm::vec3(0.1f), i == 1 ? c.Lamp : c.Flower, spots[i]);
}

Blueprint RecipeKit::Start(const std::string& id, const std::string& name, uint32_t seed) {
    Blueprint bp(id, name, seed);
    bp.SetPosition(StructureSpot);
    bp.SetGate(GateSpot);
    return bp;
}

// hx and hz reach from centre to the walls' mid-planes. Front and back run through the corners and
// the sides fit between them, so no corner is filled twice: hx 2, hz 1.5 and thickness 0.2 give
// lengths 4.2 and 2.8. Starts and lengths are returned along with the brick count.
RecipeKit::Walls RecipeKit::FourWalls(Blueprint& bp, const std::string& name, const vec3& centre, float hx, float hz,
                                      float height, float thickness, float brickLength, float courseHeight,
                                      const vec3& color, const std::vector<Opening>& front,
                                      const std::vector<Opening>& right, const std::vector<Opening>& back,
                                      const std::vector<Opening>& left) {
    const float t = thickness;
    Walls w;
    w.FrontLength = 2.0f * hx + t;
    w.SideLength = 2.0f * hz - t;
    w.Front = centre + vec3(-hx - t / 2, 0, -hz);
    w.Right = centre + vec3(hx, 0, -hz + t / 2);
    w.Back = centre + vec3(hx + t / 2, 0, hz);
    w.Left = centre + vec3(-hx, 0, hz - t / 2);
    // The walls follow one another around the building: +x, +z, -x, then -z. Each wall's openings
    // are measured from its own start, so u on the back wall grows toward -x. These yaws also turn
    // local -z outward, as Window and Door need.
    w.Count = CoursedWall(bp, name + " front", w.Front, 0, w.FrontLength, height, t, brickLength, courseHeight, color, front);
    w.Count += CoursedWall(bp, name + " right", w.Right, -90, w.SideLength, height, t, brickLength, courseHeight, color, right);
    w.Count += CoursedWall(bp, name + " back", w.Back, 180, w.FrontLength, height, t, brickLength, courseHeight, color, back);
    w.Count += CoursedWall(bp, name + " left", w.Left, 90, w.SideLength, height, t, brickLength, courseHeight, color, left);
    return w;
}

// Lays rings from the base up to topLatitude degrees; anything under 90 leaves the crown open.
// Unlike in Ring, skip gets the ring number, not the block's index. Returns the blocks placed.
int RecipeKit::Dome(Blueprint& bp, const std::string& name, const vec3& centre, float radius, int rings, int perRing,
                    float depth, float topLatitude, const std::function<vec3(int)>& colorOf,
                    const std::function<bool(int, float)>& skip) {
    const float step = glm::radians(topLatitude) / static_cast<float>(rings);
    const float course = radius * step;
    int number = 0;
    for (int ring = 0; ring < rings; ++ring) {
        const float latitude = (static_cast<float>(ring) + 0.5f) * step;
        const float across = radius * std::cos(latitude);
        // Rings narrow with height, so they take fewer blocks to keep block widths similar, but at
        // least 3. Example: 16 a ring over 5 rings to 80 degrees gives 16, 15, 12, 9 and 5.
        const int count = std::max(3, static_cast<int>(std::lround(static_cast<float>(perRing) * std::cos(latitude))));
        const float chord = 2.0f * (across + depth * 0.5f) * std::sin(glm::pi<float>() / static_cast<float>(count));
        const float phase = ring % 2 ? 180.0f / static_cast<float>(count) : 0.0f;
        for (int i = 0; i < count; ++i) {
            // Angles start at the front and run on past 360, so skip has to compare them around
            // the circle: in a ring of 16, block 8 comes as 450, which is the back.
            const float deg = 270.0f + phase + 360.0f * static_cast<float>(i) / static_cast<float>(count);
            if (skip && skip(ring, deg)) continue;
            // Each block leans in with the curve, its outside face on the sphere.
            bp.Box(Numbered(name, ++number), {chord * 0.97f, course - Joint * 0.5f, depth}, bp.Vary(colorOf(ring)),
                   centre + Around(deg) * across + vec3(0, radius * std::sin(latitude), 0),
                   {glm::degrees(latitude), TangentYaw(deg), 0});
        }
    }
    return number;
}

// Sets blocks in a half circle from the +x end over the top to the -x end, before yaw. centre is
// the middle of the line between the arch's feet. An odd count puts a block at the crown (block 4
// of 7 is at 90 degrees); an even one puts a joint there.
int RecipeKit::Arch(Blueprint& bp, const std::string& name, const vec3& centre, float inner, float outer, int count,
                    float depth, float yaw, const std::function<vec3(int)>& colorOf) {
    const float mid = (inner + outer) * 0.5f;
    const float chord = 2.0f * mid * std::sin(glm::pi<float>() / static_cast<float>(2 * count));
    for (int i = 0; i < count; ++i) {
        const float a = 180.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
        const vec3 at(mid * std::cos(glm::radians(a)), mid * std::sin(glm::radians(a)), 0.0f);
        // Rolling the box by its own angle points its x side outward, so x carries the ring's
        // width and y the length along the curve.
        bp.Box(Numbered(name, i + 1), {outer - inner, chord - Joint, depth}, bp.Vary(colorOf(i)), centre + Yaw(at, yaw),
               {0, yaw, a});
    }
    return count;
}

// Stacks gallery, lamp room and roof on the y axis above height deck. Only the gallery's circles
// follow topRadius; plank sizes and the lantern are fixed. Heights interlock: planks end at deck +
// 0.1, where the floor starts; mullions run from 0.26 to 1.26, where the roof's base sits. Move
// one and its neighbours must follow.
void RecipeKit::LanternTop(Blueprint& bp, const Colors& c, float deck, float topRadius, const vec3& railing,
                           const vec3& roof) {
    for (int i = 0; i < 12; ++i) {
        const float deg = 30.0f * static_cast<float>(i);
        bp.Box(Numbered("Gallery plank", i + 1), {0.6f, 0.1f, 0.5f}, bp.Vary(c.Metal),
               Around(deg) * (topRadius + 0.05f) + vec3(0, deck + 0.05f, 0), {0, TangentYaw(deg), 0});
        bp.Box(Numbered("Railing post", i + 1), {0.05f, 0.55f, 0.05f}, railing, Around(deg) * (topRadius + 0.26f) + vec3(0, deck + 0.37f, 0));
        const vec3 a = Around(deg) * (topRadius + 0.26f), b = Around(deg + 30.0f) * (topRadius + 0.26f);
        bp.Box(Numbered("Railing", i + 1), {glm::length(b - a) + 0.04f, 0.05f, 0.05f}, railing,
               (a + b) * 0.5f + vec3(0, deck + 0.62f, 0), {0, TangentYaw(deg + 15.0f), 0});
    }
    bp.Round("Lantern floor", Shape::Cylinder, 1.3f, 0.16f, c.DarkStone, {0, deck + 0.18f, 0}, {}, 12);
    // The lamp stands on the lantern's floor.
    Blueprint::Part& lamp = bp.Round("Lamp", Shape::Sphere, 0.5f, 0, c.Lamp, {0, deck + 0.75f, 0}, {}, 10);
    Blueprint::Child(lamp, "Lamp stand", Shape::Cylinder, {0.14f, 0.26f, 0.14f}, c.DarkStone, {0, -0.37f, 0});
    for (int i = 0; i < 6; ++i) {
        const float deg = 60.0f * static_cast<float>(i) + 30.0f;
        // Side of a hexagon whose flats lie 0.55 from the axis, about 0.635, so the panes meet
        // edge to edge. The mullions stand half a pane's turn further on, at the corners.
        const float side = 2.0f * 0.55f * std::tan(glm::pi<float>() / 6.0f);
        bp.Box(Numbered("Lantern pane", i + 1), {side, 0.95f, 0.04f}, c.Glass, Around(deg) * 0.55f + vec3(0, deck + 0.74f, 0),
               {0, TangentYaw(deg), 0});
        bp.Round(Numbered("Mullion", i + 1), Shape::Cylinder, 0.06f, 1.0f, c.Metal,
                 Around(deg + 30.0f) * 0.6f + vec3(0, deck + 0.76f, 0), {}, 6);
    }
    bp.Round("Lantern roof", Shape::Cone, 1.45f, 0.75f, roof, {0, deck + 1.26f + 0.375f, 0}, {}, 12);
    bp.Round("Vent ball", Shape::Sphere, 0.22f, 0, c.Metal, {0, deck + 1.26f + 0.8f, 0}, {}, 8);
}

// Builds the tapering shaft with its door and two windows. The two window rings must differ, and
// the front one must be above the three door rings. Returns the radius one step above the top
// ring: radius 1.5, taper 0.05 and 12 rings give 0.9.
float RecipeKit::LighthouseTower(Blueprint& bp, const Colors& c, float base, float course, int rings, int perRing,
                                 float radius, float taper, const vec3& bandA, const vec3& bandB, int backWindowRing,
                                 int frontWindowRing, float doorHeight) {
    auto radiusOf = [&](int ring) { return radius - taper * static_cast<float>(ring); };
    // Leaves out a block only if it is centred on the window's direction, within a degree. At the
    // front that holds on even rings; at the back, on even rings when perRing is even.
    auto isWindow = [&](int ring, float deg) {
        const float at = ring == backWindowRing ? 90.0f : 270.0f;
        return (ring == backWindowRing || ring == frontWindowRing) && std::fabs(std::remainder(deg - at, 360.0f)) < 1.0f;
    };
    // Colour bands are two rings high: 0 and 1 take bandA, 2 and 3 bandB, then over again.
    const float doorW = TowerWall(bp, "Block", radiusOf, base, course, rings, perRing, 0.3f,
                                  [&](int ring) { return (ring / 2) % 2 ? bandB : bandA; }, 3, isWindow);
    Door(bp, c, "Door", Around(270.0f) * radiusOf(0) + vec3(0, base + doorHeight * 0.5f + 0.05f, 0), 0, doorW, doorHeight, 0.3f);
    const float step = 360.0f / static_cast<float>(perRing);
    // Same sum as a block's width in Ring, 0.15 being half the wall's 0.3 depth, so the window
    // fills the space of the missing block. Change the depth or the 0.97 there and it must change
    // here too.
    auto windowWidth = [&](int ring) { return 2.0f * (radiusOf(ring) + 0.15f) * std::sin(glm::radians(step * 0.5f)) * 0.97f; };
    const float back = static_cast<float>(backWindowRing) + 0.5f, front = static_cast<float>(frontWindowRing) + 0.5f;
    Window(bp, c, "Window back", Around(90.0f) * radiusOf(backWindowRing) + vec3(0, base + course * back, 0), 180,
           windowWidth(backWindowRing), course - 0.01f, 0.3f);
    Window(bp, c, "Window front", Around(270.0f) * radiusOf(frontWindowRing) + vec3(0, base + course * front, 0), 0,
           windowWidth(frontWindowRing), course - 0.01f, 0.3f);
    return radiusOf(rings);
}

} // namespace content_gen
