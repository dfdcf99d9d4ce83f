#include "game/ui/ShellSprites.h"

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

float Track(vec2 p) { return sdf::RoundedBox(p - vec2(0, 3), {82, 40}, 40); }

engine::SpriteAtlasBuilder::Paint Toggle(bool on) {
    return [on](engine::SpritePainter& p) {
        p.Shadow(Track, {0, -4}, 4, Shadow);
        p.FillOutlined(Track, on ? OnGreen : OffGrey, on ? OnEdge : OffEdge, 3);
        const vec2 knob(on ? 42.0f : -42.0f, 3.0f);
        auto shape = [knob](vec2 q) { return sdf::Circle(q - knob, 32); };
        p.Shadow(shape, {0, -3}, 3, Shadow);
        p.FillOutlined(shape, White, KnobEdge, 3);
    };
}

// An oval note head, tilted as printed notes are.
float Head(vec2 p, vec2 centre) {
    const vec2 q = sdf::Rotate(p - centre, 0.45f);
    return sdf::Circle(vec2(q.x / 1.35f, q.y), 15.0f);
}

// Two eighth notes joined by a beam.
float NoteShape(vec2 p) {
    float d = sdf::Union(Head(p, {-28, -30}), Head(p, {30, -22}));
    d = sdf::Union(d, sdf::Box(p - vec2(-10, 8), {5, 38}));
    d = sdf::Union(d, sdf::Box(p - vec2(48, 16), {5, 38}));
    d = sdf::Union(d, sdf::Polygon(p, {vec2(-15, 38), vec2(53, 48), vec2(53, 64), vec2(-15, 54)}));
    return d;
}

} // namespace

std::shared_ptr<const engine::SpriteAtlas> ShellSprites::Atlas() {
    static const std::shared_ptr<const engine::SpriteAtlas> atlas = [] {
        engine::SpriteAtlasBuilder builder;
        builder.Add(ToggleOn, {176, 96}, Toggle(true));
        builder.Add(ToggleOff, {176, 96}, Toggle(false));
        builder.Add(MusicNote, {128, 128}, [](engine::SpritePainter& p) { p.FillWithRim(NoteShape, White, Ink, 5); });
        return std::shared_ptr<const engine::SpriteAtlas>(builder.Build());
    }();
    return atlas;
}

} // namespace game
