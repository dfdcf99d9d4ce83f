/*
 * Draws the game's own pictures from signed distance functions, which are negative inside a shape,
 * so a union keeps the smaller value and an intersection the larger. Coordinates count pixels from
 * the middle of the sprite, y up. Shape functions return distances; paint functions hand them to a
 * SpritePainter from back to front, later fills covering earlier ones. ShellSprites::Atlas
 * registers each paint function under a name and size and keeps the built atlas, and the lookups
 * fall back from it to the interface's.
 */
#include "game/ui/ShellSprites.h"

#include "engine/ui/Image.h"
#include "engine/ui/Sdf.h"
#include "engine/ui/SpriteAtlasBuilder.h"

namespace game {

namespace {

using glm::vec2;
using glm::vec4;
namespace sdf = engine::sdf;

const vec4 White{1.0f, 1.0f, 1.0f, 1.0f};
const vec4 Ink{0.17f, 0.15f, 0.22f, 1.0f};
const vec4 Shadow{0.0f, 0.0f, 0.0f, 0.28f};
const vec4 OnGreen{0.36f, 0.77f, 0.37f, 1.0f};
const vec4 OnEdge{0.22f, 0.55f, 0.25f, 1.0f};
const vec4 OffGrey{0.72f, 0.74f, 0.78f, 1.0f};
const vec4 OffEdge{0.50f, 0.52f, 0.57f, 1.0f};
const vec4 KnobEdge{0.62f, 0.63f, 0.67f, 1.0f};

// The box is given by half its size, so 82 by 40 with a corner radius of 40 makes a pill 164 wide
// and 80 high. Raising it by 3 leaves room for the shadow: the lower edge is at -37, the shadow's
// at -41, and the 96-high sprite ends at -48.
float Track(vec2 p) { return sdf::RoundedBox(p - vec2(0, 3), {82, 40}, 40); }

// A switch's track; its knob is a picture of its own that slides over it.
engine::SpriteAtlasBuilder::Paint Toggle(bool on) {
    return [on](engine::SpritePainter& p) {
        p.Shadow(Track, {0, -4}, 4, Shadow);
        p.FillOutlined(Track, on ? OnGreen : OffGrey, on ? OnEdge : OffEdge, 3);
    };
}

void Knob(engine::SpritePainter& p) {
    auto shape = [](vec2 q) { return sdf::Circle(q - vec2(0, 3), 32); };
    p.Shadow(shape, {0, -3}, 3, Shadow);
    p.FillOutlined(shape, White, KnobEdge, 3);
}

// An oval note head, tilted as printed notes are.
float Head(vec2 p, vec2 centre) {
    // The sample point is turned, not the shape. Dividing x by 1.35 then stretches the circle to
    // about 20 by 15 from its centre; along the long axis the result is no longer a true distance,
    // so a rim measured from it comes out somewhat wider there.
    const vec2 q = sdf::Rotate(p - centre, 0.45f);
    return sdf::Circle(vec2(q.x / 1.35f, q.y), 15.0f);
}

// Two eighth notes joined by a beam.
float NoteShape(vec2 p) {
    float d = sdf::Union(Head(p, {-28, -30}), Head(p, {30, -22}));
    // Each stem starts at the height of its head's centre: 8 - 38 = -30 here and 16 - 38 = -22 for
    // the next. Both end inside the beam, whose ends at x -15 and 53 are the stems' outer edges.
    d = sdf::Union(d, sdf::Box(p - vec2(-10, 8), {5, 38}));
    d = sdf::Union(d, sdf::Box(p - vec2(48, 16), {5, 38}));
    d = sdf::Union(d, sdf::Polygon(p, {vec2(-15, 38), vec2(53, 48), vec2(53, 64), vec2(-15, 54)}));
    return d;
}

// World emblems: a little landscape inside a round frame with a dark rim.
// Colours are the worlds' own (their ground, sky and props), not tints.
constexpr float EmblemRadius = 90.0f;
constexpr float EmblemRim = 5.0f;
const glm::ivec2 EmblemSize{192, 192};

// Takes 0xRRGGBB and returns an opaque colour: 0xF6D6A8 gives 246, 214 and 168 over 255, about
// 0.96, 0.84 and 0.66.
vec4 Hex(unsigned rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f};
}

using Shape = engine::SpritePainter::Shape;

// Paints the frame in the sky's colour, then each layer cut to the inside of the rim.
struct Emblem {
    engine::SpritePainter& Painter;

    void Sky(vec4 sky) {
        Painter.FillOutlined([](vec2 p) { return sdf::Circle(p, EmblemRadius); }, sky, Ink, EmblemRim);
    }
    // The circle of radius 90 - 5 = 85 keeps a layer off the rim however far its shape reaches,
    // which is why big circles can serve as hills. The lambda holds the shape by reference and may
    // be used only until this call returns.
    void Layer(const Shape& shape, vec4 color) {
        Painter.Fill([&shape](vec2 p) { return sdf::Intersect(shape(p), sdf::Circle(p, EmblemRadius - EmblemRim)); }, color);
    }
};

float Cloud(vec2 p, vec2 at) {
    const vec2 q = p - at;
    return sdf::Union(sdf::Union(sdf::Circle(q - vec2(-14, 0), 12), sdf::Circle(q - vec2(2, 6), 15)),
                      sdf::Union(sdf::Circle(q - vec2(17, 0), 11), sdf::RoundedBox(q - vec2(2, -5), {26, 7}, 7)));
}

// A pine of three stacked tiers on a short trunk, its foot at `foot`.
float Pine(vec2 p, vec2 foot, float height) {
    // The point is scaled into a design for a height of 60, so height must not be zero. The tip is
    // really at 40 + 24 = 64 units: a height of 110 puts it about 117 above the foot.
    const vec2 q = (p - foot) / (height / 60.0f);
    float d = sdf::Box(q - vec2(0, 4), {3, 5});
    for (int tier = 0; tier < 3; ++tier) {
        const float base = 8.0f + 16.0f * static_cast<float>(tier);
        // Half widths run 17, 13 and 9 on bases at 8, 24 and 40; each tier is 24 high, so it
        // overlaps the next by 8 and no gap shows.
        const float half = 17.0f - 4.0f * static_cast<float>(tier);
        d = sdf::Union(d, sdf::Polygon(q, {vec2(-half, base), vec2(half, base), vec2(0, base + 24.0f)}));
    }
    // Scales the distance back to sprite pixels; without this, edge widths would vary with the
    // tree's size.
    return d * (height / 60.0f);
}

void Meadow(engine::SpritePainter& painter) {
    Emblem e{painter};
    e.Sky(Hex(0x9ED8F5));
    e.Layer([](vec2 p) { return Cloud(p, {32, 44}); }, White);
    e.Layer([](vec2 p) { return sdf::Circle(p - vec2(70, -128), 112); }, Hex(0xA9D672)); // the far hill
    // Its crest is at -150 + 128 = -22, a little above the foot of the trunk at -28, so the tree
    // looks rooted in the hill.
    e.Layer([](vec2 p) { return sdf::Circle(p - vec2(-20, -150), 128); }, Hex(0x8BC34A));
    // A round tree on the near hill's top.
    e.Layer([](vec2 p) { return sdf::RoundedBox(p - vec2(-22, -8), {6, 20}, 2); }, Hex(0x8D5A3B));
    e.Layer([](vec2 p) { return sdf::Circle(p - vec2(-22, 26), 27); }, Hex(0x4E9A3E));
    e.Layer([](vec2 p) { return sdf::Circle(p - vec2(-30, 34), 11); }, Hex(0x6DB552));
}

void Desert(engine::SpritePainter& painter) {
    Emblem e{painter};
    e.Sky(Hex(0xF6D6A8));
    e.Layer([](vec2 p) { return sdf::Circle(p - vec2(26, 30), 30); }, Hex(0xFFE08A)); // the sun's glow
    e.Layer([](vec2 p) { return sdf::Circle(p - vec2(26, 30), 23); }, Hex(0xFFB734));
    e.Layer([](vec2 p) { return sdf::Circle(p - vec2(-70, -132), 122); }, Hex(0xD9B384)); // the far dune
    e.Layer([](vec2 p) { return sdf::Circle(p - vec2(64, -166), 140); }, Hex(0xE8C170));
    // A cactus on the near dune.
    e.Layer(
        [](vec2 p) {
            float d = sdf::Capsule(p, {-40, -36}, {-40, 12}, 7);
            d = sdf::Union(d, sdf::Capsule(p, {-40, -12}, {-55, -12}, 5));
            d = sdf::Union(d, sdf::Capsule(p, {-55, -12}, {-55, 2}, 5));
            d = sdf::Union(d, sdf::Capsule(p, {-40, -20}, {-27, -20}, 5));
            return sdf::Union(d, sdf::Capsule(p, {-27, -20}, {-27, -6}, 5));
        },
        Hex(0x3FA7A3));
}

void North(engine::SpritePainter& painter) {
    Emblem e{painter};
    e.Sky(Hex(0xCFE3F2));
    e.Layer([](vec2 p) { return sdf::Polygon(p, {vec2(10, -60), vec2(58, 22), vec2(106, -60)}); }, Hex(0xB3C4D4));
    e.Layer([](vec2 p) { return sdf::Polygon(p, {vec2(-86, -60), vec2(-6, 58), vec2(74, -60)}); }, Hex(0x8FA3B8));
    // The snowy peak, ragged where the snow ends.
    e.Layer(
        [](vec2 p) {
            // The snow starts at the front peak's tip, and its left corner lies on that peak's
            // slope: 55 right of the foot, -60 + 55 * 118 / 80 is about 21.
            return sdf::Polygon(p, {vec2(-6, 58), vec2(-31, 21), vec2(-20, 14), vec2(-11, 23), vec2(-1, 11),
                                    vec2(10, 21), vec2(19, 15)});
        },
        Hex(0xF2F6FA));
    e.Layer([](vec2 p) { return sdf::Circle(p - vec2(0, -196), 146); }, Hex(0xF2F6FA));
    e.Layer([](vec2 p) { return Pine(p, {-52, -52}, 56); }, Hex(0x2E7D5B));
    e.Layer([](vec2 p) { return Pine(p, {52, -56}, 40); }, Hex(0x2E7D5B));
}

// The map's scenery, white to be tinted with a world's foliage: a soft
// shadow at the foot and a darker side, so one tint gives two tones.
const vec4 PropShade{0.78f, 0.78f, 0.78f, 1.0f};
const vec4 PropTrunk{0.55f, 0.50f, 0.46f, 1.0f};

void PaintMapTree(engine::SpritePainter& p) {
    p.Shadow([](vec2 q) { return sdf::RoundedBox(q - vec2(0, -52), {34, 8}, 8); }, {0, 0}, 6, Shadow);
    p.Fill([](vec2 q) { return sdf::RoundedBox(q - vec2(0, -34), {7, 22}, 3); }, PropTrunk);
    p.Fill([](vec2 q) { return sdf::Circle(q - vec2(0, 10), 38); }, PropShade);
    // The lit circle's radius is 7 smaller but its centre is about 9 away, up and to the left, so
    // it passes the darker one's edge there by about 2 and leaves a crescent on the lower right.
    p.Fill([](vec2 q) { return sdf::Circle(q - vec2(-7, 16), 31); }, White);
}

void PaintMapPine(engine::SpritePainter& p) {
    p.Shadow([](vec2 q) { return sdf::RoundedBox(q - vec2(0, -54), {30, 7}, 7); }, {0, 0}, 6, Shadow);
    p.Fill([](vec2 q) { return Pine(q, {0, -56}, 110); }, PropShade);
    // The same tree cut to x from -60 to 0, which lights the left half; both calls need the same
    // foot and height to stay aligned.
    p.Fill([](vec2 q) { return sdf::Intersect(Pine(q, {0, -56}, 110), sdf::Box(q - vec2(-30, 0), {30, 60})); }, White);
}

void PaintMapCactus(engine::SpritePainter& p) {
    auto shape = [](vec2 q) {
        float d = sdf::Capsule(q, {0, -48}, {0, 40}, 12);
        d = sdf::Union(d, sdf::Capsule(q, {0, -4}, {-24, -4}, 8));
        d = sdf::Union(d, sdf::Capsule(q, {-24, -4}, {-24, 22}, 8));
        d = sdf::Union(d, sdf::Capsule(q, {0, -18}, {22, -18}, 8));
        return sdf::Union(d, sdf::Capsule(q, {22, -18}, {22, 8}, 8));
    };
    p.Shadow([](vec2 q) { return sdf::RoundedBox(q - vec2(0, -54), {26, 6}, 6); }, {0, 0}, 5, Shadow);
    p.Fill(shape, PropShade);
    p.Fill([shape](vec2 q) { return sdf::Intersect(shape(q), sdf::Box(q - vec2(-34, 0), {34, 64})); }, White);
}

} // namespace

std::shared_ptr<const engine::SpriteAtlas> ShellSprites::Atlas() {
    static const std::shared_ptr<const engine::SpriteAtlas> atlas = [] {
        engine::SpriteAtlasBuilder builder;
        builder.Add(ToggleOn, {176, 96}, Toggle(true));
        builder.Add(ToggleOff, {176, 96}, Toggle(false));
        builder.Add(ToggleKnob, {80, 80}, Knob);
        builder.Add(MusicNote, {128, 128}, [](engine::SpritePainter& p) { p.FillWithRim(NoteShape, White, Ink, 5); });
        builder.Add(WorldMeadow, EmblemSize, Meadow);
        builder.Add(WorldDesert, EmblemSize, Desert);
        builder.Add(WorldNorth, EmblemSize, North);
        builder.Add(MapTree, {96, 128}, PaintMapTree);
        builder.Add(MapPine, {96, 128}, PaintMapPine);
        builder.Add(MapCactus, {96, 128}, PaintMapCactus);
        return std::shared_ptr<const engine::SpriteAtlas>(builder.Build());
    }();
    return atlas;
}

std::shared_ptr<const engine::SpriteAtlas> ShellSprites::AtlasWith(std::string_view name) {
    if (Atlas()->Find(name)) return Atlas();
    std::shared_ptr<const engine::SpriteAtlas> interface = engine::SpriteAtlas::Default();
    return interface->Find(name) ? interface : nullptr;
}

bool ShellSprites::SetSprite(engine::Image& image, std::string_view name) { return image.SetSprite(AtlasWith(name), name); }

const char* ShellSprites::MapPropFor(std::string_view emblem) {
    // A string_view compares the characters, not the pointers, so the name may come from any
    // buffer.
    if (emblem == WorldDesert) return MapCactus;
    if (emblem == WorldNorth) return MapPine;
    return MapTree;
}

} // namespace game
