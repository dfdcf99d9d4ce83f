/*
 * Registers the interface's sprites with an atlas builder, each as a name, a size and a function
 * that paints it. Shapes are signed distance functions, negative inside, in pixels from the
 * sprite's centre with y up; they are joined with Union, cut with Intersect or Subtract, and grown
 * by subtracting a number. AddTo pairs the shapes with colours, and some sprites also get 9-slice
 * borders or a pivot. Within one sprite the paint calls run in order, so later layers cover
 * earlier ones.
 */
#include "engine/ui/InterfaceSprites.h"

#include "engine/ui/Sdf.h"
#include "engine/ui/SpriteAtlasBuilder.h"

#include <glm/gtc/constants.hpp>

#include <cmath>

namespace engine {

namespace {

using glm::vec2;
using glm::vec4;

const vec4 White{1.0f, 1.0f, 1.0f, 1.0f};
// Rims of icons: dark enough to read over a bright scene, not pure black.
const vec4 Ink{0.17f, 0.15f, 0.22f, 1.0f};
// Outlines of tintable panels: a mid grey multiplies into a darker shade of the tint.
const vec4 PanelEdge{0.60f, 0.60f, 0.64f, 1.0f};
// Black stays black under any tint, so the same shadow serves a button of any colour.
const vec4 DropShadow{0.0f, 0.0f, 0.0f, 0.28f};
const vec4 Gold{1.0f, 0.76f, 0.16f, 1.0f};
const vec4 GoldLight{1.0f, 0.89f, 0.48f, 1.0f};
const vec4 GoldDark{0.85f, 0.55f, 0.05f, 1.0f};
const vec4 GoldEdge{0.64f, 0.42f, 0.05f, 1.0f};
const vec4 HatYellow{1.0f, 0.78f, 0.12f, 1.0f};
const vec4 HatRidge{0.90f, 0.62f, 0.06f, 1.0f};

constexpr float OutlineWidth = 3.0f;
constexpr float RimWidth = 5.0f;
const glm::ivec2 Icon{128, 128};

float Radians(float degrees) { return degrees * glm::pi<float>() / 180.0f; }

using Shape = SpritePainter::Shape;

// A raised rounded rectangle: shadow below, then the body with its outline.
SpriteAtlasBuilder::Paint Raised(Shape body, vec2 shadowOffset, float shadowSoftness) {
    // The painter runs after this function has returned, so it owns its copy of the shape.
    return [body = std::move(body), shadowOffset, shadowSoftness](SpritePainter& p) {
        p.Shadow(body, shadowOffset, shadowSoftness, DropShadow);
        p.FillOutlined(body, White, PanelEdge, OutlineWidth);
    };
}

SpriteAtlasBuilder::Paint RimmedIcon(Shape shape, vec4 fill = White) {
    return [shape = std::move(shape), fill](SpritePainter& p) { p.FillWithRim(shape, fill, Ink, RimWidth); };
}

// Points along +x. The shaft ends at x = 16, well inside the head that starts at 2, so no seam
// shows. Taking 2 off the distance grows the head by 2 px and rounds its corners.
float Arrow(vec2 p) {
    const float shaft = sdf::RoundedBox(p - vec2(-14, 0), {30, 11}, 4);
    const float head = sdf::Polygon(p, {vec2(2, -34), vec2(2, 34), vec2(46, 0)}) - 2.0f;
    return sdf::Union(shaft, head);
}

// Stays left of the centre, leaving the right half free for the sound waves or the cross.
float SpeakerBody(vec2 p) {
    return sdf::Polygon(p, {vec2(-48, -14), vec2(-30, -14), vec2(-6, -36), vec2(-6, 36), vec2(-30, 14), vec2(-48, 14)}) - 2.0f;
}

// A piece of ring round `center`, between -halfAngle and +halfAngle from +x.
float Arc(vec2 p, vec2 center, float radius, float width, float halfAngleDegrees) {
    const float a = Radians(halfAngleDegrees);
    const float ring = sdf::Ring(sdf::Circle(p - center, radius), width);
    // Each half plane keeps the side its normal points away from, and the two together leave a
    // wedge around +x. Such a wedge cannot open past 180 degrees, so the half angle must stay at
    // or below 90.
    const float above = sdf::HalfPlane(p, center, {-std::sin(a), std::cos(a)});
    const float below = sdf::HalfPlane(p, center, {-std::sin(a), -std::cos(a)});
    return sdf::Intersect(ring, sdf::Intersect(above, below));
}

float Star(vec2 p) {
    vec2 points[10];
    for (int i = 0; i < 10; ++i) {
        const float angle = Radians(90.0f + 36.0f * static_cast<float>(i));
        const float radius = i % 2 == 0 ? 54.0f : 24.0f;
        // Outer and inner points alternate every 36 degrees, starting at the top. Moving all of
        // them down by 3 evens the margins: the top tip is at 51 and the lowest ones near -47,
        // where they would be at 54 and -44.
        points[i] = vec2(std::cos(angle), std::sin(angle)) * radius + vec2(0, -3);
    }
    return sdf::Polygon(p, points);
}

float Gear(vec2 p) {
    float d = sdf::Circle(p, 36);
    // Turning the sample point lets one box serve as all eight teeth. It spans 34 to 54 from the
    // centre, so it overlaps the disc of radius 36 and leaves no gap.
    for (int k = 0; k < 8; ++k) d = sdf::Union(d, sdf::RoundedBox(sdf::Rotate(p, Radians(45.0f * static_cast<float>(k))) - vec2(44, 0), {10, 11}, 3));
    return sdf::Subtract(d, sdf::Circle(p, 14));
}

float Lock(vec2 p) {
    const float body = sdf::RoundedBox(p - vec2(0, -16), {42, 34}, 10);
    // The upper half of a ring. The legs stand at its radius, x = -26 and 26, with the same half
    // width of 8, so they carry on from its ends down into the body, whose top is at 18.
    const float bow = sdf::Intersect(sdf::Ring(sdf::Circle(p - vec2(0, 16), 26), 8), sdf::HalfPlane(p, {0, 16}, {0, -1}));
    const float legs = sdf::Union(sdf::Capsule(p, {-26, 16}, {-26, 0}, 8), sdf::Capsule(p, {26, 16}, {26, 0}, 8));
    return sdf::Union(body, sdf::Union(bow, legs));
}

float Keyhole(vec2 p) { return sdf::Union(sdf::Circle(p - vec2(0, -8), 9), sdf::RoundedBox(p - vec2(0, -24), {4, 12}, 2)); }

float Zigzag(vec2 p, float side) {
    // A distance larger than any in the sprite, so the first Union simply takes the first segment.
    float d = 1e9f;
    for (int i = 0; i < 4; ++i) {
        // Each segment starts where the last one ended, with x swinging between 32 and 42; side is
        // -1 or 1 and mirrors the line.
        const vec2 a(side * (i % 2 == 0 ? 32.0f : 42.0f), -24.0f + 12.0f * static_cast<float>(i));
        const vec2 b(side * (i % 2 == 0 ? 42.0f : 32.0f), -12.0f + 12.0f * static_cast<float>(i));
        d = sdf::Union(d, sdf::Capsule(p, a, b, 3.5f));
    }
    return d;
}

float Pin(vec2 p) {
    const float head = sdf::Circle(p - vec2(0, 14), 36);
    // The tip at y = -54 is the point the map_pin pivot in AddTo is worked out from; move both
    // together.
    const float tail = sdf::Polygon(p, {vec2(-31, -4), vec2(31, -4), vec2(0, -54)});
    return sdf::Union(head, tail);
}

float Screen(vec2 p) {
    const float screen = sdf::RoundedBox(p - vec2(0, 8), {50, 36}, 10);
    // Reaches from -35 to -27, just into the screen above (bottom at -28) and the foot below (top
    // at -33), so the three read as one outline.
    const float neck = sdf::Box(p - vec2(0, -31), {5, 4});
    const float foot = sdf::RoundedBox(p - vec2(0, -38), {20, 5}, 3);
    return sdf::Union(screen, sdf::Union(neck, foot));
}

float Head(vec2 p) { return sdf::Circle(p - vec2(0, -14), 32); }

float HardHat(vec2 p) {
    // The upper half of a circle cut at y = 4; the brim spans 0 to 12 and hides the cut.
    const float dome = sdf::Intersect(sdf::Circle(p - vec2(0, 4), 36), sdf::HalfPlane(p, {0, 4}, {0, -1}));
    return sdf::Union(dome, sdf::RoundedBox(p - vec2(0, 6), {48, 6}, 4));
}

float Bolt(vec2 p) {
    return sdf::Polygon(p, {vec2(11, 50), vec2(-31, -5), vec2(-5, -5), vec2(-14, -50), vec2(31, 7), vec2(5, 7)});
}

float Dumbbell(vec2 p) {
    // The parts are laid out along x and tilted together by turning the sample point.
    const vec2 q = sdf::Rotate(p, Radians(30));
    float d = sdf::Box(q, {30, 5});
    for (float side : {-1.0f, 1.0f}) {
        d = sdf::Union(d, sdf::RoundedBox(q - vec2(side * 30, 0), {7, 24}, 3));
        d = sdf::Union(d, sdf::RoundedBox(q - vec2(side * 42, 0), {5, 16}, 2));
    }
    return d;
}

float Stopwatch(vec2 p) {
    const float face = sdf::Circle(p - vec2(0, -6), 42);
    const float crown = sdf::RoundedBox(p - vec2(0, 44), {9, 6}, 2);
    // Bridges the face, whose top is at 36, and the crown, which starts at 38.
    const float neck = sdf::Box(p - vec2(0, 38), {4, 4});
    return sdf::Union(face, sdf::Union(crown, neck));
}

float Hand(vec2 p) {
    // The fingertip is at x = -6, y = 43 + 11 = 54. In a 128 px sprite that is (58 / 128, 118 /
    // 128), about the (0.45, 0.92) pivot AddTo gives the hand, so a moved finger needs a new
    // pivot.
    const float index = sdf::Capsule(p, {-6, 5}, {-6, 43}, 11);
    const float palm = sdf::RoundedBox(p - vec2(6, -27), {28, 26}, 14);
    const float thumb = sdf::Capsule(p, {-22, -21}, {-38, -1}, 10);
    return sdf::Union(index, sdf::Union(palm, thumb));
}

} // namespace

// Sprites are found by these names: InlineSpriteSet's default list asks for eight of them, so a
// rename has to be made there as well.
void InterfaceSprites::AddTo(SpriteAtlasBuilder& b) {
    // A distance of -1 everywhere puts every pixel inside, so the square is filled to its edges.
    b.Add("white", {8, 8}, [](SpritePainter& p) { p.Fill([](vec2) { return -1.0f; }, White); });

    // Buttons and panels: the body sits a little high so its shadow fits
    // below. Borders reach past where the body's and the shadow's corners
    // curve, so the middle stretches without bending them.
    b.Add("button", {128, 128}, Raised([](vec2 p) { return sdf::RoundedBox(p - vec2(0, 3), {58, 57}, 30); }, {0, -4}, 5),
          {38, 42, 38, 40});
    // The body's bottom is at -66 and its shadow's at -72, which leaves 8 px to the sprite's edge
    // for a softness of 8. The left border of 50 clears the corner, which ends 8 + 40 = 48 px in.
    b.Add("panel", {160, 160}, Raised([](vec2 p) { return sdf::RoundedBox(p - vec2(0, 4), {72, 70}, 40); }, {0, -6}, 8),
          {50, 56, 50, 54});
    // Round ends all the way: it stretches sideways only.
    b.Add("pill", {160, 96}, Raised([](vec2 p) { return sdf::RoundedBox(p - vec2(0, 3), {74, 42}, 42); }, {0, -4}, 4),
          {50, 48, 50, 48});
    b.Add("circle_button", Icon, Raised([](vec2 p) { return sdf::Circle(p - vec2(0, 3), 56); }, {0, -4}, 4));
    b.Add("circle", Icon, [](SpritePainter& p) { p.FillOutlined([](vec2 q) { return sdf::Circle(q, 58); }, White, Ink, 4); });
    b.Add("disc", Icon, [](SpritePainter& p) { p.Fill([](vec2 q) { return sdf::Circle(q, 63); }, White); });
    b.Add("ring", Icon, [](SpritePainter& p) { p.Fill([](vec2 q) { return sdf::Ring(sdf::Circle(q, 56), 6); }, White); });
    // Progress bars: a frame and the fill that runs inside it.
    b.Add("bar", {64, 64}, [](SpritePainter& p) { p.FillOutlined([](vec2 q) { return sdf::RoundedBox(q, {30, 30}, 18); }, White, PanelEdge, OutlineWidth); },
          {24, 24, 24, 24});
    // Corners end 20 px in, both here (1 + 19) and in the frame (2 + 18), inside the 24 px
    // borders.
    b.Add("bar_fill", {64, 64}, [](SpritePainter& p) { p.Fill([](vec2 q) { return sdf::RoundedBox(q, {31, 31}, 19); }, White); },
          {24, 24, 24, 24});
    b.Add("glow", Icon, [](SpritePainter& p) { p.RadialGlow(64, White); });

    // The coin, outside in: a darker edge, the lighter rim, the gold face and
    // a darker ring inside it (radii 60, 56.5, 47 and 37 +- 3.5).
    b.Add("coin", Icon, [](SpritePainter& p) {
        // Each smaller disc covers the middle of the one before, so this order is what leaves the
        // rings showing.
        p.Fill([](vec2 q) { return sdf::Circle(q, 60); }, GoldEdge);
        p.Fill([](vec2 q) { return sdf::Circle(q, 56.5f); }, GoldLight);
        p.Fill([](vec2 q) { return sdf::Circle(q, 47); }, Gold);
        p.Fill([](vec2 q) { return sdf::Ring(sdf::Circle(q, 37), 3.5f); }, GoldDark);
    });

    // The pointing hand is pinned by its fingertip.
    b.Add("hand", Icon, [](SpritePainter& p) {
        p.FillWithRim(Hand, White, Ink, RimWidth);
        // Creases of the folded fingers.
        for (float x : {8.0f, 22.0f}) p.Fill([x](vec2 q) { return sdf::Capsule(q, {x, -2}, {x, -16}, 2.0f); }, Ink);
    }, {}, {0.45f, 0.92f});
    b.Add("plus", Icon, RimmedIcon([](vec2 p) { return sdf::Union(sdf::RoundedBox(p, {46, 14}, 7), sdf::RoundedBox(p, {14, 46}, 7)); }));
    // Both strokes share the point (-12, -24), so the bend comes out round.
    b.Add("check", Icon, RimmedIcon([](vec2 p) { return sdf::Union(sdf::Capsule(p, {-38, 2}, {-12, -24}, 12), sdf::Capsule(p, {-12, -24}, {40, 30}, 12)); }));
    b.Add("cross", Icon, RimmedIcon([](vec2 p) { return sdf::Union(sdf::Capsule(p, {-34, -34}, {34, 34}, 12), sdf::Capsule(p, {-34, 34}, {34, -34}, 12)); }));
    b.Add("lock", Icon, [](SpritePainter& p) {
        p.FillWithRim(Lock, White, Ink, RimWidth);
        p.Fill(Keyhole, Ink);
    });
    b.Add("star", Icon, RimmedIcon(Star, Gold));
    b.Add("arrow_right", Icon, RimmedIcon(Arrow));
    // All four arrows are the same shape with the sample point turned, so a change to Arrow
    // reaches each of them.
    b.Add("arrow_up", Icon, RimmedIcon([](vec2 p) { return Arrow(sdf::Rotate(p, Radians(90))); }));
    b.Add("arrow_left", Icon, RimmedIcon([](vec2 p) { return Arrow(sdf::Rotate(p, Radians(180))); }));
    b.Add("arrow_down", Icon, RimmedIcon([](vec2 p) { return Arrow(sdf::Rotate(p, Radians(270))); }));
    b.Add("gear", Icon, RimmedIcon(Gear));
    b.Add("speaker_on", Icon, RimmedIcon([](vec2 p) {
        return sdf::Union(SpeakerBody(p), sdf::Union(Arc(p, {-6, 0}, 22, 4.5f, 50), Arc(p, {-6, 0}, 40, 4.5f, 50)));
    }));
    b.Add("speaker_off", Icon, RimmedIcon([](vec2 p) {
        const float cross = sdf::Union(sdf::Capsule(p, {14, -18}, {46, 18}, 6), sdf::Capsule(p, {14, 18}, {46, -18}, 6));
        return sdf::Union(SpeakerBody(p), cross);
    }));
    b.Add("vibration", Icon, [](SpritePainter& p) {
        // Joined before painting, so the body and both zigzags get their fill and rim in one pass.
        p.FillWithRim([](vec2 q) { return sdf::Union(sdf::RoundedBox(q, {20, 38}, 8), sdf::Union(Zigzag(q, -1), Zigzag(q, 1))); },
                      White, Ink, RimWidth);
        p.Fill([](vec2 q) { return sdf::RoundedBox(q - vec2(0, 2), {12, 26}, 3); }, Ink);
    });
    b.Add("map_pin", Icon, [](SpritePainter& p) {
        p.FillWithRim(Pin, White, Ink, RimWidth);
        p.Fill([](vec2 q) { return sdf::Circle(q - vec2(0, 14), 13); }, Ink);
    }, {}, {0.5f, (64.0f - 54.0f) / 128.0f});
    // The corners average to x of about -0.3, so the triangle balances on the centre although it
    // reaches further right than left.
    b.Add("play", Icon, RimmedIcon([](vec2 p) { return sdf::Polygon(p, {vec2(-25, -42), vec2(-25, 42), vec2(49, 0)}) - 4.0f; }));
    b.Add("ad", Icon, [](SpritePainter& p) {
        p.FillWithRim(Screen, White, Ink, RimWidth);
        p.Fill([](vec2 q) { return sdf::Polygon(q, {vec2(-11, -8), vec2(-11, 24), vec2(17, 8)}) - 2.0f; }, Ink);
    });
    b.Add("worker", Icon, [](SpritePainter& p) {
        p.FillWithRim(Head, White, Ink, RimWidth);
        // Painted after the head so that the hat and its rim cover the top of it.
        p.FillWithRim(HardHat, HatYellow, Ink, RimWidth);
        p.Fill([](vec2 q) { return sdf::Capsule(q, {0, 12}, {0, 34}, 3); }, HatRidge);
    });
    b.Add("bolt", Icon, RimmedIcon(Bolt));
    b.Add("dumbbell", Icon, RimmedIcon(Dumbbell));
    b.Add("stopwatch", Icon, [](SpritePainter& p) {
        p.FillWithRim(Stopwatch, White, Ink, RimWidth);
        p.Fill([](vec2 q) { return sdf::Capsule(q, {0, -6}, {0, 22}, 3.5f); }, Ink);
        p.Fill([](vec2 q) { return sdf::Capsule(q, {0, -6}, {15, 4}, 3.5f); }, Ink);
        // Both hands start at the face's centre, (0, -6); this hub of radius 5 covers the joint of
        // their 3.5 px round ends.
        p.Fill([](vec2 q) { return sdf::Circle(q - vec2(0, -6), 5); }, Ink);
    });
}

} // namespace engine
