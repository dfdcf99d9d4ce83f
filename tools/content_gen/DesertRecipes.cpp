/*
 * Builds the eight structures of a desert world as lists of coloured parts, taking every colour
 * from the palette passed in. Each recipe derives its colours, opens its own blueprint, lays down
 * tagged scenery, then adds the pieces from the ground up, and ends with an outline and Finish.
 * Heights are chained: the top of one layer is computed and becomes the foot of the next, so
 * changing a course height or count moves what stands on it. Parts hung on a parent count as one
 * piece with it, and the big structures are laid out small and enlarged at the end.
 */
#include "DesertRecipes.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace content_gen {

// Fills the desert colours and also rewrites part of the shared set they carry, so helpers that
// take plain Colors draw in desert tones as well. Colours not assigned here stay as ColorsOf made
// them.
DesertRecipes::Desert DesertRecipes::ColorsFor(const game::WorldInfo::Palette& palette) {
    Desert d;
    d.C = ColorsOf(palette);
    // A reference, not a copy: the assignments through it below end up in the returned struct.
    Colors& c = d.C;
    // Stone here is sandstone, warm between the sand and the terracotta;
    // the teal accent is paint and tiles, never stone.
    d.Sandstone = Mix(c.Ground, c.Trim, 0.3f);
    // Multiplies the sandstone by 0.82. Plinths, imposts and cornices use this tone so that they
    // stand apart from the blocks next to them.
    d.DarkSand = Darker(d.Sandstone, 0.18f);
    d.Teal = c.Accent;
    d.Canvas = Lighter(c.Road, 0.55f);
    d.Palm = c.Foliage;
    d.Clay = c.Trim;
    c.Stone = d.Sandstone;
    c.DarkStone = d.DarkSand;
    c.Cream = Lighter(c.Road, 0.6f);
    // 65 percent accent and 35 percent sky, then darkened to 70 percent of that brightness.
    c.Glass = Darker(Mix(c.Accent, c.Sky, 0.35f), 0.3f);
    c.Metal = Darker(c.Accent, 0.45f);
    return d;
}

// The position is the underside of the pot, and the height is that of the plant alone. The four
// parts form one piece, because everything hangs on the pot. With ignored set the whole plant
// becomes scenery, otherwise the crew has to place it.
void DesertRecipes::PottedCactus(Blueprint& bp, const Desert& d, const std::string& name, const vec3& at, float height,
                                 bool ignored) {
    Blueprint::Part& pot = bp.Round(name, Shape::Cylinder, 0.3f, 0.28f, d.Clay, at + vec3(0, 0.14f, 0), {}, 10);
    Blueprint::Child(pot, "Rim", Shape::Cylinder, {0.34f, 0.05f, 0.34f}, Darker(d.Clay, 0.12f), {0, 0.13f, 0});
    // The pot's rim is 0.14 above its centre. Placing the cactus centre at 0.45 of its height
    // above that, not at half, sinks it slightly into the pot: 0.025 for a plant 0.5 high.
    Blueprint::Child(pot, "Cactus", Shape::Capsule, {0.15f, height, 0.15f}, d.Palm, {0, 0.14f + height * 0.45f, 0});
    Blueprint::Child(pot, "Arm", Shape::Capsule, {0.09f, height * 0.45f, 0.09f}, Lighter(d.Palm, 0.08f),
                     {0.1f, 0.14f + height * 0.55f, 0}, {0, 0, -30});
    if (ignored) Blueprint::Ignored(pot);
}

// A palm is always scenery. The lowest trunk ring is the parent and all else hangs on it, so child
// positions count from that ring's centre, half a ring above the ground.
void DesertRecipes::Palm(Blueprint& bp, const Desert& d, const std::string& name, const vec3& at, float height) {
    const vec3 bark = Mix(d.C.DarkWood, d.Sandstone, 0.35f);
    const int rings = 5;
    const float ring = height / static_cast<float>(rings);
    // Each ring a little thinner and further over: the trunk leans.
    auto lean = [](float k) { return 0.025f * k * k; };
    Blueprint::Part& trunk = Blueprint::Ignored(
        bp.Round(name, Shape::Cylinder, 0.26f, ring, bark, at + vec3(0, ring * 0.5f, 0), {}, 7));
    // Ring k sits k ring heights above the first and is 0.02 thinner per step, from 0.26 down to
    // 0.18. The offset grows with the square of k, reaching 0.4 at the last ring, so the trunk
    // curves instead of tilting straight.
    for (int i = 1; i < rings; ++i) {
        const float k = static_cast<float>(i);
        Blueprint::Child(trunk, Numbered("Trunk", i), Shape::Cylinder, {0.26f - 0.02f * k, ring, 0.26f - 0.02f * k},
                         i % 2 ? Lighter(bark, 0.1f) : bark, {lean(k), ring * k, 0});
    }
    // The crown is half a ring above the last ring's centre. For a height of 2.3 a ring is 0.46,
    // so the crown lies 4.5 rings or 2.07 above the parent's centre, which is 2.3 above the
    // ground, and about 0.51 to the side.
    const float last = static_cast<float>(rings) - 0.5f;
    const vec3 top(lean(last), ring * last, 0);
    for (int f = 0; f < 7; ++f) {
        // Seven fronds share the full turn. The tilt of -24 degrees is applied before the yaw, so
        // each frond droops outward in its own direction. Its centre is 0.42 out and its half
        // length 0.475, which brings the inner end back to the crown.
        const float yaw = 360.0f / 7.0f * static_cast<float>(f) + 10.0f;
        Blueprint::Child(trunk, Numbered("Frond", f + 1), Shape::Box, {0.95f, 0.04f, 0.24f},
                         f % 2 ? d.Palm : Lighter(d.Palm, 0.1f), top + Yaw({0.42f, -0.12f, 0}, yaw), {0, yaw, -24});
    }
    for (int k = 0; k < 3; ++k)
        Blueprint::Child(trunk, Numbered("Date", k + 1), Shape::Sphere, glm::vec3(0.1f), Darker(d.Clay, 0.2f),
                         top + Yaw({0.1f, -0.12f, 0}, 120.0f * static_cast<float>(k)));
}

// Each recipe has its own blueprint and random generator, so reordering this list or dropping an
// entry leaves the shades within the other structures unchanged.
std::vector<game::StructureSource> DesertRecipes::All(const game::WorldInfo::Palette& palette) {
    return {GardenGate(palette), MarketStall(palette), CaravanTent(palette),   WaterTower(palette),
            DomeHouse(palette),  AdobeHouse(palette),  SandstoneArch(palette), Windcatcher(palette)};
}

game::StructureSource DesertRecipes::GardenGate(const game::WorldInfo::Palette& palette) {
    const Desert d = ColorsFor(palette);
    const Colors& c = d.C;
    Blueprint bp = Start("garden_gate", "Garden Gate", 101);
    // The paving's top is at 0.06, the same height as the base from which the pillars, walls and
    // pots below are measured.
    Blueprint::Ignored(bp.Box("Paving", {4.7f, 0.06f, 2.2f}, c.Road, {0, 0.03f, 0.1f}));
    Blueprint::Ignored(bp.Round("Pool", Shape::Cylinder, 0.8f, 0.05f, c.Water, {0.0f, 0.09f, 0.95f}, {}, 14));
    Palm(bp, d, "Palm", {2.0f, 0.0f, 1.15f}, 2.3f);
    PottedCactus(bp, d, "Cactus by the wall", {-2.3f, 0.06f, -0.6f}, 0.5f, true);

    // Two sandstone pillars, each course two blocks laid crosswise to the one below.
    const float base = 0.06f, course = 0.25f, side = 0.56f, px = 0.95f;
    // Runs on through both pillars, so the 24 blocks get distinct names: two pillars of six
    // courses with two blocks each.
    int block = 0;
    for (int s = -1; s <= 1; s += 2)
        for (int k = 0; k < 6; ++k) {
            // Centre of course k: 0.185 for the lowest and 1.435 for the sixth, whose upper edge
            // at 1.56 is where the imposts begin.
            const float y = base + course * (static_cast<float>(k) + 0.5f);
            for (int half = -1; half <= 1; half += 2) {
                const float o = static_cast<float>(half) * side * 0.25f;
                // Even courses are split along x and odd ones along z. The halves are offset by
                // 0.14, a quarter of the side, so both layouts fill the same 0.56 square and the
                // joints never line up from one course to the next.
                const bool alongX = k % 2 == 0;
                bp.Box(Numbered("Pillar block", ++block),
                       alongX ? vec3(side * 0.5f - Joint, course - Joint, side) : vec3(side, course - Joint, side * 0.5f - Joint),
                       bp.Vary(d.Sandstone), {static_cast<float>(s) * px + (alongX ? o : 0.0f), y, alongX ? 0.0f : o});
            }
        }
    // Top of the pillars, 1.56. The imposts add 0.1, so the arch and the slab over it are measured
    // from 1.66.
    const float spring = base + 6.0f * course;
    for (int s = -1; s <= 1; s += 2)
        bp.Box(s < 0 ? "Impost left" : "Impost right", {side + 0.1f, 0.1f, side + 0.1f}, d.DarkSand,
               {static_cast<float>(s) * px, spring + 0.05f, 0});

    // The arch over the opening, its keystone painted teal.
    const float inner = px - side * 0.5f, outer = px + side * 0.5f;
    // The odd count matters: with nine stones, index 4 is the exact middle and can be the
    // keystone. Another count needs another index here.
    Arch(bp, "Arch stone", {0, spring + 0.1f, 0}, inner, outer, 9, side - 0.04f, 0,
         [&](int i) { return i == 4 ? d.Teal : d.Sandstone; });
    // The slab's underside rests on the highest point of the arch, at 1.66 plus the outer radius
    // of 1.23. The finial is sunk 0.01 into it so that no gap shows.
    Blueprint::Part& crown = bp.Box("Top slab", {0.7f, 0.1f, side}, d.DarkSand, {0, spring + 0.1f + outer + 0.05f, 0});
    Blueprint::Child(crown, "Finial", Shape::Sphere, glm::vec3(0.18f), d.Teal, {0, 0.13f, 0});

    // Teal gate leaves standing open toward the camera.
    for (int s = -1; s <= 1; s += 2) {
        // The leaves swing by opposite angles about their outer edges. The offset of 0.31 is half
        // a leaf's width and is turned by the same yaw, so the edge stays on the hinge whatever
        // angle is chosen.
        const float yaw = s < 0 ? 60.0f : -60.0f;
        const vec3 hinge(static_cast<float>(s) * (inner - 0.02f), base + 0.72f, -side * 0.5f + 0.05f);
        Blueprint::Part& leaf = bp.Box(s < 0 ? "Gate leaf left" : "Gate leaf right", {0.62f, 1.36f, 0.06f}, d.Teal,
                                       hinge + Yaw({-static_cast<float>(s) * 0.31f, 0, 0}, yaw), {0, yaw, 0});
        // The slats are 0.08 deep against the leaf's 0.06, so they stand out by 0.01 on both
        // faces.
        for (int k = 0; k < 3; ++k)
            Blueprint::Child(leaf, Numbered("Slat", k + 1), Shape::Box, {0.54f, 0.06f, 0.08f}, Darker(d.Teal, 0.2f),
                             {0, -0.45f + 0.45f * static_cast<float>(k), 0});
    }

    // Low garden walls either side, capped, ending in posts.
    for (int s = -1; s <= 1; s += 2) {
        const float from = static_cast<float>(s) * (px + side * 0.5f);
        const float to = static_cast<float>(s) * 2.15f;
        // The wall is laid toward +x on both sides, so it must start at the smaller x. On the left
        // that is the far end, -2.15, and on the right the pillar's face, 1.23. Both walls are
        // 0.92 long.
        const vec3 start(std::min(from, to), base, 0.0f);
        const std::string n = s < 0 ? "Wall left" : "Wall right";
        CoursedWall(bp, n, start, 0, std::fabs(to - from), 0.75f, 0.3f, 0.42f, 0.25f, c.Main);
        for (int k = 0; k < 3; ++k) {
            const float len = std::fabs(to - from) / 3.0f;
            // Each cap covers a third of the wall. With its centre at 0.79 and a height of 0.08,
            // it rests on the wall's top at 0.75.
            bp.Box(Numbered(n + " cap", k + 1), {len - Joint, 0.08f, 0.38f}, bp.Vary(d.DarkSand),
                   start + vec3(len * (static_cast<float>(k) + 0.5f), 0.79f, 0));
        }
        // The post reaches in to x = 2.07, so it swallows the last 0.08 of the wall and hides its
        // end.
        Blueprint::Part& post = bp.Box(n + " end post", {0.36f, 0.95f, 0.36f}, bp.Vary(d.Sandstone),
                                       {static_cast<float>(s) * 2.25f, base + 0.475f, 0});
        Blueprint::Child(post, "Cap", Shape::Cone, {0.3f, 0.2f, 0.3f}, d.Teal, {0, 0.57f, 0});
    }

    // Flagstones through the gate, a ring of stones round the pool, potted cacti.
    for (int k = 0; k < 5; ++k)
        bp.Box(Numbered("Flagstone", k + 1), {0.6f, 0.05f, 0.34f}, bp.Vary(Lighter(d.Sandstone, 0.15f)),
               {0.03f * static_cast<float>(k % 2), 0.085f, -1.0f + 0.4f * static_cast<float>(k)}, {0, k % 2 ? 6.0f : -5.0f, 0});
    // The pool's radius is 0.4 and the ring's 0.45, so the stones, 0.16 deep, straddle the edge of
    // the water.
    Ring(bp, "Pool stone", {0.0f, 0.0f, 0.95f}, 0.45f, 0.06f, 9, 0.14f, 0.16f, 0.0f, d.DarkSand);
    const vec3 pots[4] = {{-1.5f, base, 0.6f}, {1.5f, base, 0.55f}, {-0.55f, base, 1.4f}, {0.6f, base, 1.45f}};
    for (int k = 0; k < 4; ++k)
        PottedCactus(bp, d, Numbered("Potted cactus", k + 1), pots[k], 0.4f + 0.1f * static_cast<float>(k % 2), false);
    for (int s = -1; s <= 1; s += 2) {
        // The lantern hangs 0.02 clear of the pillar's front face. Its bracket runs back far
        // enough to enter the block, so the lantern does not seem to float.
        Blueprint::Part& lamp = bp.Box(s < 0 ? "Lantern left" : "Lantern right", {0.16f, 0.22f, 0.16f}, c.Lamp,
                                       {static_cast<float>(s) * px, base + 1.05f, -side * 0.5f - 0.1f});
        Blueprint::Child(lamp, "Hood", Shape::Cone, {0.24f, 0.12f, 0.24f}, c.Metal, {0, 0.17f, 0});
        Blueprint::Child(lamp, "Bracket", Shape::Box, {0.04f, 0.04f, 0.14f}, c.Metal, {0, 0.05f, 0.1f});
    }

    bp.OutlineRectangle({2.55f, 1.5f}, c.Outline);
    return bp.Finish();
}

game::StructureSource DesertRecipes::MarketStall(const game::WorldInfo::Palette& palette) {
    const Desert d = ColorsFor(palette);
    const Colors& c = d.C;
    Blueprint bp = Start("market_stall", "Market Stall", 113);
    // The rug is 0.03 high and the border under it 0.02. The different tops keep the surfaces from
    // flickering, and the border shows only as a strip 0.1 wide around the rug.
    Blueprint::Ignored(bp.Box("Rug", {3.2f, 0.03f, 2.0f}, Darker(d.Clay, 0.1f), {0, 0.015f, 0.05f}));
    Blueprint::Ignored(bp.Box("Rug border", {3.4f, 0.02f, 2.2f}, d.Teal, {0, 0.01f, 0.05f}));
    PottedCactus(bp, d, "Cactus", {-1.95f, 0.0f, 0.6f}, 0.55f, true);

    // Adobe counters: a long one at the front and short ones at the sides.
    const float hx = 1.35f, front = -0.7f, back = 0.75f, t = 0.2f, counter = 0.8f;
    CoursedWall(bp, "Counter front", {-hx, 0, front}, 0, 2.0f * hx, counter, t, 0.5f, 0.2f, c.Main);
    // The side counters start half a thickness behind the front one's centre line, so they meet
    // its back face instead of running into it. The right one runs backward from z = -0.6, the
    // left one forward from 0.3, and both cover the same 0.9.
    CoursedWall(bp, "Counter right", {hx - t * 0.5f, 0, front + t * 0.5f}, -90, 0.9f, counter, t, 0.5f, 0.2f, c.Main);
    CoursedWall(bp, "Counter left", {-hx + t * 0.5f, 0, front + t * 0.5f + 0.9f}, 90, 0.9f, counter, t, 0.5f, 0.2f, c.Main);
    // The board overhangs the counter by 0.07 at front and back and by 0.05 at either end.
    bp.Box("Counter top", {2.0f * hx + 0.1f, 0.06f, t + 0.14f}, c.LightWood, {0, counter + 0.03f, front});
    bp.Box("Counter top right", {t + 0.14f, 0.06f, 0.9f}, c.LightWood, {hx - t * 0.5f, counter + 0.03f, front + 0.55f});
    bp.Box("Counter top left", {t + 0.14f, 0.06f, 0.9f}, c.LightWood, {-hx + t * 0.5f, counter + 0.03f, front + 0.55f});

    // Posts, beams and a striped awning sloping down to the front.
    const float lowY = 2.0f, highY = 2.5f;
    const vec3 posts[4] = {{-hx, 0, front - 0.05f}, {hx, 0, front - 0.05f}, {hx, 0, back}, {-hx, 0, back}};
    for (int k = 0; k < 4; ++k) {
        // The first two entries are the front posts and the last two the back ones. The half metre
        // between their heights gives the awning its fall, so the order of the array matters.
        const float h = k < 2 ? lowY : highY;
        bp.Box(Numbered("Post", k + 1), {0.1f, h, 0.1f}, c.DarkWood, posts[k] + vec3(0, h * 0.5f, 0));
    }
    bp.Box("Beam front", {2.0f * hx + 0.2f, 0.1f, 0.1f}, c.DarkWood, {0, lowY - 0.05f, front - 0.05f});
    bp.Box("Beam back", {2.0f * hx + 0.2f, 0.1f, 0.1f}, c.DarkWood, {0, highY - 0.05f, back});
    // The run of 1.8 and rise of 0.5 give strips about 1.87 long at about -15.5 degrees. A
    // negative pitch lifts the +z end, so the awning is high at the back and low toward the
    // camera.
    const float run = back - front + 0.35f, rise = highY - lowY;
    const float slope = std::sqrt(run * run + rise * rise);
    const float pitch = -glm::degrees(std::atan2(rise, run));
    const int strips = 8;
    // Eight strips share the beam span plus 0.15 at either end, 3.0 in all, so each takes 0.375.
    // Changing the number of strips keeps the awning's width.
    const float width = (2.0f * hx + 0.3f) / static_cast<float>(strips);
    for (int k = 0; k < strips; ++k) {
        const float x = -hx - 0.15f + width * (static_cast<float>(k) + 0.5f);
        bp.Box(Numbered("Awning strip", k + 1), {width - Joint, 0.04f, slope}, k % 2 ? d.Canvas : d.Teal,
               {x, (lowY + highY) * 0.5f + 0.03f, (front - 0.4f + back) * 0.5f}, {pitch, 0, 0});
        // The valance swaps the two colours, so each hanging flap contrasts with the strip above
        // it.
        bp.Box(Numbered("Valance", k + 1), {width - Joint, 0.2f, 0.03f}, k % 2 ? d.Teal : d.Canvas,
               {x, lowY - 0.08f, front - 0.42f});
    }
    for (int s = -1; s <= 1; s += 2)
        bp.Box(s < 0 ? "Rafter left" : "Rafter right", {0.08f, 0.08f, slope}, c.DarkWood,
               {static_cast<float>(s) * hx, (lowY + highY) * 0.5f - 0.04f, (front - 0.4f + back) * 0.5f}, {pitch, 0, 0});

    // A cloth back wall, shelves of jars, and goods on the counter.
    for (int k = 0; k < 3; ++k)
        bp.Box(Numbered("Back cloth", k + 1), {0.88f, 1.7f, 0.04f}, k == 1 ? d.Canvas : Darker(d.Teal, 0.1f),
               {-0.9f + 0.9f * static_cast<float>(k), 0.95f, back + 0.05f});
    for (int k = 0; k < 2; ++k) {
        // A jar's centre is 0.135 above the shelf's: half the shelf's thickness, 0.025, plus half
        // the jar's height, 0.11. Jars on the upper shelf are shifted 0.1 sideways so that they do
        // not stand in exact columns.
        const float y = 0.9f + 0.5f * static_cast<float>(k);
        bp.Box(Numbered("Shelf", k + 1), {2.4f, 0.05f, 0.3f}, c.LightWood, {0, y, back - 0.15f});
        for (int j = 0; j < 4; ++j) {
            Blueprint::Part& jar = bp.Round(Numbered("Jar", 4 * k + j + 1), Shape::Cylinder, 0.16f, 0.22f,
                                            j % 2 ? d.Clay : Lighter(d.Teal, 0.1f),
                                            {-0.9f + 0.6f * static_cast<float>(j) + 0.1f * static_cast<float>(k), y + 0.135f, back - 0.15f}, {}, 8);
            Blueprint::Child(jar, "Lid", Shape::Sphere, glm::vec3(0.1f), Darker(d.Clay, 0.2f), {0, 0.12f, 0});
        }
    }
    const vec3 fruit[3] = {Mix(c.Lamp, vec3(1.0f, 0.55f, 0.1f), 0.6f), Mix(c.Flower, vec3(0.8f, 0.15f, 0.2f), 0.5f), Lighter(d.Palm, 0.1f)};
    for (int k = 0; k < 4; ++k) {
        Blueprint::Part& basket = bp.Round(Numbered("Basket", k + 1), Shape::Cylinder, 0.34f, 0.14f, c.Hay,
                                           {-0.95f + 0.63f * static_cast<float>(k), counter + 0.13f, front}, {}, 10);
        // Adding the basket index rotates the colours, so every basket holds all three kinds but
        // neighbours differ in their order. The fourth basket repeats the first.
        for (int j = 0; j < 3; ++j)
            Blueprint::Child(basket, Numbered("Fruit", j + 1), Shape::Sphere, glm::vec3(0.13f), fruit[(k + j) % 3],
                             Yaw({0.08f, 0.08f, 0}, 120.0f * static_cast<float>(j)));
    }

    // Crates and sacks by the stall, lanterns on the beam, a sign on top.
    const vec3 crates[3] = {{1.75f, 0.2f, -0.35f}, {1.8f, 0.2f, 0.2f}, {1.78f, 0.6f, -0.1f}};
    for (int k = 0; k < 3; ++k) {
        Blueprint::Part& crate = bp.Box(Numbered("Crate", k + 1), glm::vec3(0.4f), bp.Vary(c.LightWood), crates[k],
                                        {0, k == 2 ? 12.0f : 0.0f, 0});
        Blueprint::Child(crate, "Band", Shape::Box, {0.42f, 0.06f, 0.42f}, c.DarkWood, {0, 0.1f, 0});
    }
    for (int k = 0; k < 2; ++k)
        bp.Add(Numbered("Sack", k + 1), Shape::Capsule, {0.34f, 0.46f, 0.34f}, bp.Vary(d.Canvas),
               {-1.75f, 0.23f, -0.4f + 0.42f * static_cast<float>(k)});
    for (int s = -1; s <= 1; s += 2) {
        // The chain reaches from 0.07 to 0.37 above the lantern's centre, which puts its upper end
        // at 1.97, within the height of the front beam.
        Blueprint::Part& lamp = bp.Round(s < 0 ? "Lantern left" : "Lantern right", Shape::Sphere, 0.18f, 0, c.Lamp,
                                         {static_cast<float>(s) * 0.8f, lowY - 0.4f, front - 0.1f}, {}, 8);
        Blueprint::Child(lamp, "Chain", Shape::Box, {0.02f, 0.3f, 0.02f}, c.Metal, {0, 0.22f, 0});
        Blueprint::Child(lamp, "Cap", Shape::Cone, {0.14f, 0.1f, 0.14f}, c.Metal, {0, 0.1f, 0});
    }
    // The border is larger by 0.04 on each side and set back by 0.03, away from the camera, so it
    // frames the sign without covering it.
    Blueprint::Part& sign = bp.Box("Sign", {1.1f, 0.3f, 0.05f}, d.Canvas, {0, highY + 0.3f, back});
    Blueprint::Child(sign, "Border", Shape::Box, {1.18f, 0.38f, 0.03f}, d.Clay, {0, 0, 0.03f});

    bp.OutlineRectangle({2.2f, 1.35f}, c.Outline);
    return bp.Finish();
}

game::StructureSource DesertRecipes::CaravanTent(const game::WorldInfo::Palette& palette) {
    const Desert d = ColorsFor(palette);
    const Colors& c = d.C;
    Blueprint bp = Start("caravan_tent", "Caravan Tent", 127);
    Blueprint::Ignored(bp.Box("Sand floor", {3.6f, 0.02f, 2.8f}, Lighter(c.Ground, 0.08f), {0, 0.01f, 0.1f}));
    Palm(bp, d, "Palm", {-2.0f, 0.0f, 1.2f}, 2.1f);

    // The tent: a long ridge tent of striped canvas, its poles standing proud.
    const float length = 2.8f, depth = 2.4f, rise = 1.7f, z0 = 0.35f;
    const vec3 stripes[3] = {d.Canvas, d.Clay, d.Teal};
    // The colour function repeats canvas, clay and teal every three indices.
    GableRoof(bp, "Canvas", {0, 0.03f, z0}, length, depth, rise, 7, 3, d.Canvas,
              [&](int i) { return stripes[i % 3]; }, c.DarkWood);
    for (int s = -1; s <= 1; s += 2) {
        // The poles stand 0.06 beyond the canvas with a radius of 0.04, so they clear its ends,
        // and rise to 2.05, well above the tent's ridge.
        Blueprint::Part& pole = bp.Round(s < 0 ? "Pole left" : "Pole right", Shape::Cylinder, 0.08f, 2.05f, c.DarkWood,
                                         {static_cast<float>(s) * (length * 0.5f + 0.06f), 1.025f, z0}, {}, 6);
        Blueprint::Child(pole, "Finial", Shape::Sphere, glm::vec3(0.16f), c.Lamp, {0, 1.08f, 0});
    }
    // Guy ropes from the pole tops to pegs in the sand.
    int rope = 0;
    for (int s = -1; s <= 1; s += 2)
        for (int f = -1; f <= 1; f += 2) {
            // The ropes are tied at 1.95, a little under the pole's tip, and run to pegs 0.64
            // further out and 0.7 to the front or back.
            const vec3 top(static_cast<float>(s) * (length * 0.5f + 0.06f), 1.95f, z0);
            const vec3 peg(static_cast<float>(s) * (length * 0.5f + 0.7f), 0.05f, z0 + static_cast<float>(f) * 0.7f);
            const vec3 along = top - peg;
            // A box lies along its own x axis, so two angles aim it from peg to pole: the tilt
            // lifts it and the yaw then turns it. For the right front rope the vector is (-0.64,
            // 1.9, 0.7), which gives a yaw of about -132 degrees, a tilt of about 63.5 and a
            // length of about 2.12.
            const float yaw = glm::degrees(std::atan2(-along.z, along.x));
            const float tilt = glm::degrees(std::atan2(along.y, glm::length(glm::vec2(along.x, along.z))));
            Blueprint::Part& line = bp.Box(Numbered("Guy rope", ++rope), {glm::length(along), 0.025f, 0.025f}, c.Hay,
                                           (top + peg) * 0.5f, {0, yaw, tilt});
            // The peg is attached to the rope's lower end. As a child it would lean with the rope,
            // so it is turned back by the same tilt and stands upright.
            Blueprint::Child(line, "Peg", Shape::Box, {0.06f, 0.16f, 0.06f}, c.DarkWood, {-glm::length(along) * 0.5f, 0, 0},
                             {0, 0, -tilt});
        }

    // The doorway on the front slope, with a shade canopy out over it.
    const float half = depth * 0.5f;
    // Steepness of the canvas, about 54.8 degrees for a rise of 1.7 over 1.2. The doorway panel is
    // tipped by it to lie along the front slope. At height h the slope has moved in by h * half /
    // rise from the front edge, 0.35 at a height of 0.5.
    const float angle = glm::degrees(std::atan2(rise, half));
    bp.Box("Doorway", {0.8f, 0.03f, 1.0f}, Darker(c.DarkWood, 0.35f), {0, 0.5f, z0 - half + 0.5f * half / rise + 0.06f},
           {-angle, 0, 0});
    const float canopyFront = z0 - half - 0.95f;
    for (int s = -1; s <= 1; s += 2)
        bp.Round(s < 0 ? "Canopy pole left" : "Canopy pole right", Shape::Cylinder, 0.06f, 1.25f, c.DarkWood,
                 {static_cast<float>(s) * 0.75f, 0.625f, canopyFront}, {}, 6);
    // The canopy's back edge is put where the front slope reaches a height of 1.3, about z = 0.07.
    // With the front edge at -1.8 the run is about 1.87, and a change in the tent's rise or depth
    // moves the join along with it.
    const float canopyBack = z0 - half + (1.3f / rise) * half;
    const float canopyRun = canopyBack - canopyFront;
    // The back edge ends up 0.05 higher than the front, just enough to make the canopy slope
    // forward.
    const float canopyPitch = -glm::degrees(std::atan2(0.05f, canopyRun));
    for (int k = 0; k < 4; ++k)
        bp.Box(Numbered("Canopy strip", k + 1), {0.42f - Joint, 0.03f, canopyRun}, k % 2 ? d.Teal : d.Canvas,
               {-0.63f + 0.42f * static_cast<float>(k), 1.27f, (canopyFront + canopyBack) * 0.5f}, {canopyPitch, 0, 0});
    for (int k = 0; k < 4; ++k)
        bp.Wedge(Numbered("Canopy fringe", k + 1), {0.42f - Joint, 0.14f, 0.03f}, k % 2 ? d.Clay : d.Teal,
                 {-0.63f + 0.42f * static_cast<float>(k), 1.19f, canopyFront - 0.02f});

    // Rugs, cushions and a tea table under the canopy.
    for (int k = 0; k < 2; ++k) {
        // The rugs lie under the canopy, and their stripe is slightly thicker and wider than the
        // rug so that it shows on top and at the edges.
        Blueprint::Part& rug = bp.Box(Numbered("Rug", k + 1), {0.75f, 0.025f, 0.95f}, k ? d.Clay : Darker(d.Teal, 0.15f),
                                      {-0.4f + 0.8f * static_cast<float>(k), 0.04f, canopyFront + 0.55f});
        Blueprint::Child(rug, "Stripe", Shape::Box, {0.77f, 0.03f, 0.12f}, c.Lamp, {0, 0, 0});
    }
    for (int k = 0; k < 3; ++k)
        bp.Add(Numbered("Cushion", k + 1), Shape::Capsule, {0.22f, 0.44f, 0.22f}, k == 1 ? d.Teal : c.Lamp,
               {-0.6f + 0.6f * static_cast<float>(k), 0.14f, canopyFront + 0.95f}, {0, 0, 90});
    // The stand and the teapot hang on the table top, so the crew places the whole table as one
    // piece.
    Blueprint::Part& table = bp.Round("Tea table", Shape::Cylinder, 0.5f, 0.06f, c.Metal, {0, 0.25f, canopyFront + 0.45f}, {}, 10);
    Blueprint::Child(table, "Stand", Shape::Cylinder, {0.1f, 0.2f, 0.1f}, c.DarkWood, {0, -0.11f, 0});
    Blueprint::Child(table, "Teapot", Shape::Sphere, glm::vec3(0.15f), c.Lamp, {0.05f, 0.1f, 0});
    Blueprint::Child(table, "Spout", Shape::Cone, {0.05f, 0.1f, 0.05f}, c.Lamp, {0.15f, 0.12f, 0}, {0, 0, -60});

    // A fire pit to the right: a ring of stones, logs and a flame.
    const vec3 fire(1.85f, 0.0f, -0.85f);
    // The stones, logs and flame all take their place from the one fire position, so moving that
    // moves the whole pit.
    Ring(bp, "Fire stone", fire, 0.3f, 0.0f, 8, 0.12f, 0.14f, 0.0f, d.DarkSand);
    for (int k = 0; k < 3; ++k)
        bp.Round(Numbered("Fire log", k + 1), Shape::Cylinder, 0.08f, 0.42f, c.DarkWood, fire + vec3(0, 0.07f, 0),
                 {0, 60.0f * static_cast<float>(k), 75}, 6);
    Blueprint::Part& flame = bp.Round("Flame", Shape::Cone, 0.26f, 0.4f, Mix(c.Lamp, vec3(1.0f, 0.45f, 0.1f), 0.5f),
                                      fire + vec3(0, 0.3f, 0), {}, 7);
    Blueprint::Child(flame, "Core", Shape::Cone, {0.14f, 0.26f, 0.14f}, c.Lamp, {0, -0.02f, 0});

    // Chests and water jars behind, a lantern on its post.
    for (int k = 0; k < 2; ++k) {
        // The second chest is raised by one chest height, 0.32, to stand on the first. A small
        // shift and a turn of 8 degrees keep the stack from looking like one block.
        Blueprint::Part& chest = bp.Box(Numbered("Chest", k + 1), {0.5f, 0.32f, 0.34f}, bp.Vary(c.DarkWood),
                                        {-1.85f + 0.05f * static_cast<float>(k), 0.16f + 0.32f * static_cast<float>(k), -0.3f},
                                        {0, k ? 8.0f : 0.0f, 0});
        Blueprint::Child(chest, "Band", Shape::Box, {0.52f, 0.05f, 0.36f}, c.Lamp, {0, 0.08f, 0});
    }
    for (int k = 0; k < 3; ++k) {
        Blueprint::Part& jar = bp.Round(Numbered("Water jar", k + 1), Shape::Sphere, 0.3f, 0, d.Clay,
                                        {1.75f + 0.2f * static_cast<float>(k % 2), 0.15f, 0.4f + 0.33f * static_cast<float>(k)}, {}, 8);
        Blueprint::Child(jar, "Neck", Shape::Cylinder, {0.12f, 0.12f, 0.12f}, Darker(d.Clay, 0.1f), {0, 0.17f, 0});
    }
    // The arm lies on the post's upper end, 0.65 above its centre, and the lantern's top meets the
    // arm's underside at that same height.
    Blueprint::Part& post = bp.Box("Lantern post", {0.07f, 1.3f, 0.07f}, c.DarkWood, {1.3f, 0.65f, -1.5f});
    Blueprint::Child(post, "Lantern", Shape::Box, {0.16f, 0.2f, 0.16f}, c.Lamp, {0, 0.55f, -0.12f});
    Blueprint::Child(post, "Arm", Shape::Box, {0.04f, 0.04f, 0.16f}, c.Metal, {0, 0.67f, -0.06f});

    bp.OutlineRectangle({2.35f, 1.85f}, c.Outline);
    return bp.Finish();
}

game::StructureSource DesertRecipes::WaterTower(const game::WorldInfo::Palette& palette) {
    const Desert d = ColorsFor(palette);
    const Colors& c = d.C;
    Blueprint bp = Start("water_tower", "Water Tower", 131);
    // All measures here are before scaling, and BigScale is applied once in Finish. A part added
    // to this structure must therefore be sized like its neighbours, not like the finished tower.
    bp.SetBig(true);
    Blueprint::Ignored(bp.Box("Footing", {2.5f, 0.12f, 2.5f}, d.DarkSand, {0, 0.06f, 0}));
    Palm(bp, d, "Palm", {-1.9f, 0.0f, 1.0f}, 2.4f);
    // The rocks' centres are only 0.1 above the ground, less than any of their radii, so they look
    // half buried.
    for (int k = 0; k < 3; ++k)
        Blueprint::Ignored(bp.Round(Numbered("Rock", k + 1), Shape::Sphere, 0.35f + 0.1f * static_cast<float>(k), 0,
                                    Darker(d.Sandstone, 0.1f), {1.7f - 0.3f * static_cast<float>(k), 0.1f, -1.4f + 0.25f * static_cast<float>(k)}, {}, 6));

    // Four adobe legs of stacked blocks, tied by timber girts and braces.
    const float base = 0.12f, leg = 0.8f, course = 0.3f;
    const int courses = 9;
    // Nine courses of 0.3 on the footing put the deck at 2.82. The ladder, the pipe, the railing
    // and the tank are all measured from it or made to reach it.
    const float deck = base + course * static_cast<float>(courses);
    int block = 0;
    for (int corner = 0; corner < 4; ++corner) {
        // The two tests walk round the square: left front, right front, right back, left back.
        const vec3 at(corner % 3 == 0 ? -leg : leg, 0, corner < 2 ? -leg : leg);
        for (int k = 0; k < courses; ++k)
            bp.Box(Numbered("Leg block", ++block), {0.34f - 0.01f * static_cast<float>(k), course - Joint, 0.34f - 0.01f * static_cast<float>(k)},
                   bp.Vary(c.Main), at + vec3(0, base + course * (static_cast<float>(k) + 0.5f), 0), {0, k % 2 ? 4.0f : -3.0f, 0});
    }
    // The counters run across all four sides, for eight girts and eight braces with distinct
    // names.
    int girt = 0, brace = 0;
    const float levels[2] = {base + 0.95f, base + 1.85f};
    for (int side = 0; side < 4; ++side) {
        const float yaw = 90.0f * static_cast<float>(side);
        // Centre of the side being built, found by turning the front side's centre. Girts run from
        // leg centre to leg centre, so their ends vanish inside the adobe.
        const vec3 out = Yaw({0, 0, -leg}, yaw);
        for (float y : levels)
            bp.Box(Numbered("Girt", ++girt), {2.0f * leg, 0.08f, 0.08f}, c.DarkWood, out + vec3(0, y, 0), {0, yaw, 0});
        const float span = 2.0f * leg, height = levels[1] - levels[0];
        // A brace spans 1.6 across and 0.9 up between the two girt levels, so it is about 1.84
        // long and rolled by about 29.4 degrees. The two signs of the roll make a cross.
        const float diagonal = std::sqrt(span * span + height * height);
        const float roll = glm::degrees(std::atan2(height, span));
        for (int s = -1; s <= 1; s += 2)
            bp.Box(Numbered("Brace", ++brace), {diagonal, 0.06f, 0.06f}, c.DarkWood,
                   out * 1.02f + vec3(0, (levels[0] + levels[1]) * 0.5f, 0), {0, yaw, static_cast<float>(s) * roll});
    }

    // The deck with a railing, then the tank of staves with its hoops and roof.
    for (int k = 0; k < 8; ++k)
        bp.Box(Numbered("Deck board", k + 1), {2.3f, 0.08f, 0.29f - Joint}, bp.Vary(c.LightWood),
               {0, deck + 0.04f, -1.015f + 0.29f * (static_cast<float>(k) + 0.5f)});
    int rail = 0;
    for (int side = 0; side < 4; ++side) {
        // Every side adds one rail and only the post at its first corner. The next side supplies
        // the post at the other end, so four posts serve four rails without doubling.
        const float yaw = 90.0f * static_cast<float>(side);
        bp.Box(Numbered("Rail post", side + 1), {0.06f, 0.45f, 0.06f}, c.DarkWood, Yaw({-1.1f, 0, -1.1f}, yaw) + vec3(0, deck + 0.3f, 0));
        bp.Box(Numbered("Rail", ++rail), {2.2f, 0.05f, 0.05f}, c.DarkWood, Yaw({0, 0, -1.1f}, yaw) + vec3(0, deck + 0.5f, 0), {0, yaw, 0});
    }
    // The tank's radius and stave height drive the hoops and the roof too. Three rows of 0.5 from
    // a foot of 2.9 put the tank's top at 4.4.
    const float tankR = 0.92f, stave = 0.5f;
    const float tankFoot = deck + 0.08f;
    // Eighteen staves stand 20 degrees apart, so turning the middle row by 10 sets its joints over
    // the middles of its neighbours.
    for (int row = 0; row < 3; ++row)
        Ring(bp, Numbered("Stave row", row + 1), {0, 0, 0}, tankR, tankFoot + stave * static_cast<float>(row), 18, stave, 0.09f,
             row % 2 ? 10.0f : 0.0f, row == 1 ? c.LightWood : c.Main);
    // Each hoop is a full disc at the mid-height of its row, and only the edge shows. Its radius
    // of 1.0 exceeds the staves' outer face at 0.965, so it must grow if the staves get thicker.
    for (int k = 0; k < 3; ++k)
        bp.Round(Numbered("Hoop", k + 1), Shape::Cylinder, 2.0f * tankR + 0.16f, 0.06f, c.Metal,
                 {0, tankFoot + 0.25f + 0.5f * static_cast<float>(k), 0}, {}, 18);
    const float tankTop = tankFoot + 3.0f * stave;
    bp.Round("Tank roof", Shape::Cone, 2.0f * tankR + 0.35f, 0.8f, d.Teal, {0, tankTop + 0.4f, 0}, {}, 18);
    bp.Round("Roof rim", Shape::Cylinder, 2.0f * tankR + 0.4f, 0.08f, Darker(d.Teal, 0.2f), {0, tankTop + 0.04f, 0}, {}, 18);
    // The roof's tip is 0.8 above the tank's top. The ball's centre at 0.88 with a radius of 0.09
    // makes it just overlap the tip.
    bp.Round("Finial", Shape::Sphere, 0.18f, 0, c.Lamp, {0, tankTop + 0.88f, 0}, {}, 8);

    // A ladder up the front leg, the pipe down and a trough at its foot.
    for (int k = 0; k < 3; ++k) {
        // Three sections of 0.9 reach from the footing to the deck. Rungs are 0.3 apart within a
        // section and the same across the joins, so the ladder reads as one.
        Blueprint::Part& ladder = bp.Box(Numbered("Ladder", k + 1), {0.05f, 0.9f, 0.05f}, c.DarkWood,
                                         {0.2f, base + 0.45f + 0.9f * static_cast<float>(k), -leg - 0.25f});
        Blueprint::Child(ladder, "Rail", Shape::Box, {0.05f, 0.9f, 0.05f}, c.DarkWood, {0.34f, 0, 0});
        for (int r = 0; r < 3; ++r)
            Blueprint::Child(ladder, Numbered("Rung", r + 1), Shape::Box, {0.34f, 0.04f, 0.04f}, c.LightWood,
                             {0.17f, -0.3f + 0.3f * static_cast<float>(r), 0});
    }
    bp.Round("Pipe", Shape::Cylinder, 0.1f, deck - base, c.Metal, {-0.25f, base + (deck - base) * 0.5f, -0.2f}, {}, 8);
    // The spout starts at the pipe's centre line, z = -0.2, and runs 0.5 toward the camera.
    Blueprint::Part& spout = bp.Box("Spout", {0.1f, 0.1f, 0.5f}, c.Metal, {-0.25f, base + 0.5f, -0.45f});
    Blueprint::Child(spout, "Tap", Shape::Cylinder, {0.08f, 0.1f, 0.08f}, c.Lamp, {0, 0.08f, -0.18f});
    Blueprint::Part& trough = bp.Box("Trough", {0.9f, 0.3f, 0.4f}, c.Main, {-0.25f, base + 0.15f, -0.95f});
    Blueprint::Child(trough, "Water", Shape::Box, {0.8f, 0.02f, 0.3f}, c.Water, {0, 0.14f, 0});

    bp.OutlineRectangle({1.65f, 1.65f}, c.Outline);
    return bp.Finish(BigScale);
}

game::StructureSource DesertRecipes::AdobeHouse(const game::WorldInfo::Palette& palette) {
    const Desert d = ColorsFor(palette);
    // A copy on purpose: the doors and windows get the altered DarkWood through c, while beams,
    // posts and the ladder keep the original wood by reading d.C.
    Colors c = d.C;
    c.DarkWood = Darker(d.Teal, 0.15f); // doors are painted teal
    Blueprint bp = Start("adobe_house", "Adobe House", 139);
    const float hx = 1.3f, hz = 1.0f, base = 0.15f, height = 1.65f, t = 0.22f;
    Blueprint::Ignored(bp.Box("Plinth", {2.0f * hx + 0.5f, base, 2.0f * hz + 0.5f}, d.DarkSand, {0, base * 0.5f, 0}));
    PottedCactus(bp, d, "Cactus left", {-1.95f, 0.0f, -1.2f}, 0.55f, true);
    PottedCactus(bp, d, "Cactus back", {1.85f, 0.0f, 1.25f}, 0.45f, true);

    // Thick adobe walls with small deep windows.
    const float front = 2.0f * hx + t, sideLength = 2.0f * hz - t;
    // Positions along a wall are measured from that wall's start and heights from its foot. The
    // front and back walls are 2.82 long and take in the corners, while the side walls are 1.78
    // and fit between them.
    const float doorU = 0.95f, doorW = 0.6f, doorTop = 1.1f;
    const float winW = 0.45f, winLow = 0.6f, winHigh = 1.05f;
    const float win1 = 2.1f, sideU = sideLength * 0.5f;
    // An opening is given as start, end, bottom and top. The door takes 0.65 to 1.25 from the
    // floor up, and the window 1.875 to 2.325 between 0.6 and 1.05.
    const std::vector<Opening> frontOpenings = {{doorU - doorW / 2, doorU + doorW / 2, 0.0f, doorTop},
                                                {win1 - winW / 2, win1 + winW / 2, winLow, winHigh}};
    const std::vector<Opening> sideOpening = {{sideU - winW / 2, sideU + winW / 2, winLow, winHigh}};
    const std::vector<Opening> backOpening = {{front * 0.5f - winW / 2, front * 0.5f + winW / 2, winLow, winHigh}};
    // Openings are passed in the order front, right, back, left. The starts that come back are
    // needed to put doors and windows into those same holes.
    const Walls w = FourWalls(bp, "Adobe", {0, base, 0}, hx, hz, height, t, 0.45f, 0.275f, c.Main, frontOpenings,
                              sideOpening, backOpening, sideOpening);
    // The door is 1.0 high with its centre at 0.5, so it stands on the floor and stays 0.1 below
    // the top of its opening.
    Door(bp, c, "Door", w.Front + Yaw({doorU, doorTop * 0.5f - 0.05f, 0}, 0), 0, doorW, doorTop - 0.1f, t);
    const float winY = (winLow + winHigh) * 0.5f;
    Window(bp, c, "Front window", w.Front + Yaw({win1, winY, 0}, 0), 0, winW, winHigh - winLow, t);
    // The offset must be turned by the wall's own yaw and the window given the same yaw. Changing
    // only one would move the window out of its hole or set it crosswise.
    Window(bp, c, "Right window", w.Right + Yaw({sideU, winY, 0}, -90), -90, winW, winHigh - winLow, t);
    Window(bp, c, "Back window", w.Back + Yaw({front * 0.5f, winY, 0}, 180), 180, winW, winHigh - winLow, t);
    Window(bp, c, "Left window", w.Left + Yaw({sideU, winY, 0}, 90), 90, winW, winHigh - winLow, t);

    // A flat roof of boards, a parapet round it and roof beams poking through the front.
    const float top = base + height;
    // The five boards divide the full outer depth of 2.22, so they cover the tops of the walls as
    // well. The parapet then stands on the boards, 0.08 higher.
    for (int k = 0; k < 5; ++k)
        bp.Box(Numbered("Roof board", k + 1), {2.0f * hx + t, 0.08f, (2.0f * hz + t) / 5.0f - Joint}, bp.Vary(c.LightWood),
               {0, top + 0.04f, -hz - t * 0.5f + (2.0f * hz + t) * (static_cast<float>(k) + 0.5f) / 5.0f});
    FourWalls(bp, "Parapet", {0, top + 0.08f, 0}, hx, hz, 0.24f, t, 0.5f, 0.24f, Lighter(c.Main, 0.06f));
    // Turned 90 degrees about x, the beams run front to back. Their centre is just inside the
    // wall's outer face at z = -1.11, so about 0.2 of each shows.
    for (int k = 0; k < 6; ++k)
        bp.Round(Numbered("Roof beam", k + 1), Shape::Cylinder, 0.12f, 0.42f, d.C.DarkWood,
                 {-hx + 0.2f + (2.0f * hx - 0.4f) * static_cast<float>(k) / 5.0f, top - 0.12f, -hz - 0.1f}, {90, 0, 0}, 6);
    // The lowest block's centre is 0.18 above the roof line: 0.08 for the boards and 0.1 for half
    // a block.
    for (int k = 0; k < 3; ++k)
        bp.Box(Numbered("Chimney block", k + 1), {0.32f, 0.2f, 0.32f}, bp.Vary(d.Sandstone),
               {0.8f, top + 0.18f + 0.2f * static_cast<float>(k), 0.5f}, {0, k % 2 ? 90.0f : 0.0f, 0});
    bp.Box("Chimney cap", {0.42f, 0.06f, 0.42f}, d.DarkSand, {0.8f, top + 0.71f, 0.5f}); // on the last block
    for (int k = 0; k < 2; ++k) {
        // The jar's centre is a radius of 0.15 above the roof boards, whose upper face is 0.08
        // over the wall top.
        Blueprint::Part& jar = bp.Round(Numbered("Roof jar", k + 1), Shape::Sphere, 0.3f, 0, d.Clay,
                                        {-0.7f + 0.35f * static_cast<float>(k), top + 0.23f, 0.45f}, {}, 8);
        Blueprint::Child(jar, "Neck", Shape::Cylinder, {0.12f, 0.1f, 0.12f}, Darker(d.Clay, 0.1f), {0, 0.17f, 0});
    }

    // A shade of poles on posts beside the door, a ladder up to the roof.
    const float shadeX = 1.75f;
    for (int k = 0; k < 2; ++k)
        bp.Box(Numbered("Shade post", k + 1), {0.1f, 1.5f, 0.1f}, d.C.DarkWood, {shadeX, base + 0.75f, -hz - 0.75f + 0.7f * static_cast<float>(k)});
    for (int k = 0; k < 5; ++k)
        bp.Round(Numbered("Shade pole", k + 1), Shape::Cylinder, 0.07f, 1.3f, Lighter(d.C.DarkWood, 0.2f),
                 {shadeX - 0.55f + 0.14f * static_cast<float>(k), base + 1.53f, -hz - 0.4f}, {90, 0, 0}, 6);
    // The roll of -10 degrees leans the top toward the house. Over half the ladder's length that
    // is about 0.18, which brings the upper end to x = -1.42, right at the wall's outer face of
    // -1.41.
    Blueprint::Part& ladder = bp.Box("Ladder", {0.06f, 2.1f, 0.06f}, d.C.DarkWood, {-hx - 0.3f, base + 1.0f, -0.35f}, {0, 0, -10});
    Blueprint::Child(ladder, "Rail", Shape::Box, {0.06f, 2.1f, 0.06f}, d.C.DarkWood, {0, 0, 0.4f});
    // Six rungs 0.32 apart, centred between the two rails, which are 0.4 apart in z.
    for (int r = 0; r < 6; ++r)
        Blueprint::Child(ladder, Numbered("Rung", r + 1), Shape::Box, {0.04f, 0.04f, 0.4f}, Lighter(d.C.DarkWood, 0.2f),
                         {0, -0.8f + 0.32f * static_cast<float>(r), 0.2f});

    // A beehive oven out front on the left.
    const vec3 oven(-1.35f, base, -1.45f);
    Ring(bp, "Oven base", oven, 0.36f, 0.0f, 8, 0.2f, 0.14f, 0.0f, d.Sandstone);
    // The last function picks the oven's mouth: lowest ring only, within 20 degrees of 270, the
    // side toward the camera. The remainder wraps the difference, so -90 and 270 count as the same
    // direction. Nine blocks stand 40 degrees apart, so at most one matches.
    Dome(bp, "Oven dome", oven + vec3(0, 0.2f, 0), 0.4f, 3, 9, 0.12f, 70.0f, [&](int) { return c.Main; },
         [](int ring, float deg) { return ring == 0 && std::fabs(std::remainder(deg - 270.0f, 360.0f)) < 20.0f; });
    bp.Round("Oven top", Shape::Sphere, 0.28f, 0, Lighter(c.Main, 0.05f), oven + vec3(0, 0.56f, 0), {}, 8);

    bp.OutlineRectangle({2.2f, 1.9f}, c.Outline);
    return bp.Finish();
}

game::StructureSource DesertRecipes::DomeHouse(const game::WorldInfo::Palette& palette) {
    const Desert d = ColorsFor(palette);
    // A copy again, so that the teal wood colour reaches only the door and windows.
    Colors c = d.C;
    c.DarkWood = Darker(d.Teal, 0.15f);
    Blueprint bp = Start("dome_house", "Dome House", 149);
    bp.SetBig(true);
    // The plinth has 16 sides of 22.5 degrees and is turned by half a side, 11.25.
    Blueprint::Ignored(bp.Round("Plinth", Shape::Cylinder, 3.5f, 0.2f, d.DarkSand, {0, 0.1f, 0}, {0, 11.25f, 0}, 16));
    Palm(bp, d, "Palm left", {-2.1f, 0.0f, 0.6f}, 2.6f);
    Palm(bp, d, "Palm right", {2.05f, 0.0f, 1.2f}, 2.2f);

    // A round adobe drum with three windows, a teal band under the dome.
    const float base = 0.2f, radius = 1.3f, course = 0.3f;
    const int rings = 7, perRing = 16;
    const float step = 360.0f / perRing;
    // Two windows sit three blocks to either side of the door at 270, at 202.5 and 337.5 degrees,
    // and one at the back at 90. All are multiples of the 22.5 degree step, which the window
    // fitting below depends on.
    const float windowAngles[3] = {270.0f - 3.0f * step, 270.0f + 3.0f * step, 90.0f};
    auto isWindow = [&](int ring, float deg) {
        if (ring != 3 && ring != 4) return false;
        for (float a : windowAngles)
            if (std::fabs(std::remainder(deg - a, 360.0f)) < step * 0.5f + 0.5f) return true;
        return false;
    };
    // The constant radius makes a straight drum. The wall reports the width of its doorway, which
    // the door then uses, so the two always fit. The doorway is four courses high, and the sixth
    // course is lighter as a band.
    const float doorW = TowerWall(bp, "Adobe", [&](int) { return radius; }, base, course, rings, perRing, 0.26f,
                                  [&](int ring) { return ring == 5 ? Lighter(c.Main, 0.1f) : c.Main; }, 4, isWindow);
    Door(bp, c, "Door", Around(270.0f) * radius + vec3(0, base + 0.58f, 0), 0, doorW, 4.0f * course - 0.1f, 0.26f);
    // Width of one block at the drum's outer face: radius 1.43 and half a step of 11.25 degrees
    // give 0.558, reduced by 5 percent to about 0.53 so that the window fits between its
    // neighbours.
    const float chord = 2.0f * (radius + 0.13f) * std::sin(glm::radians(step * 0.5f)) * 0.95f;
    for (int k = 0; k < 3; ++k) {
        // Ring 3 has a block centred on each window angle, ring 4 a joint: the
        // window fills one block of ring 3 and the gap above it.
        Window(bp, c, Numbered("Window", k + 1), Around(windowAngles[k]) * radius + vec3(0, base + course * 4.0f, 0),
               TangentYaw(windowAngles[k]), chord, 2.0f * course - 0.02f, 0.26f);
    }
    // Top of the seven courses, 2.3. The teal band adds 0.14, and the dome starts on that.
    const float rim = base + course * static_cast<float>(rings);
    Ring(bp, "Band", {0, 0, 0}, radius + 0.06f, rim, perRing, 0.14f, 0.36f, step * 0.5f, d.Teal);

    // The dome: rings of tiles narrowing up to a small lantern.
    Dome(bp, "Dome tile", {0, rim + 0.14f, 0}, radius + 0.05f, 5, perRing, 0.2f, 75.0f,
         [&](int ring) { return ring % 2 ? Lighter(d.Teal, 0.12f) : d.Teal; });
    // The dome's rings stop at 75 degrees, so its top edge is 1.35 * sin(75), about 1.30, above
    // its foot, or 3.74 in all. The lantern begins 0.05 below that edge to close the opening, and
    // the cap and finial are stacked on it.
    const float crown = rim + 0.14f + (radius + 0.05f) * std::sin(glm::radians(75.0f));
    bp.Round("Lantern", Shape::Cylinder, 0.5f, 0.3f, d.Canvas, {0, crown + 0.1f, 0}, {}, 10);
    bp.Round("Lantern cap", Shape::Cone, 0.6f, 0.35f, Darker(d.Teal, 0.2f), {0, crown + 0.42f, 0}, {}, 10);
    bp.Round("Finial", Shape::Sphere, 0.16f, 0, c.Lamp, {0, crown + 0.68f, 0}, {}, 8);

    // Steps up to the door and potted cacti beside them.
    for (int k = 0; k < 2; ++k)
        bp.Box(Numbered("Step", k + 1), {1.0f - 0.15f * static_cast<float>(k), 0.1f, 0.3f}, bp.Vary(d.Sandstone),
               {0, 0.05f + 0.1f * static_cast<float>(k), -radius - 0.5f + 0.22f * static_cast<float>(k)});
    PottedCactus(bp, d, "Cactus left", {-0.75f, 0.2f, -radius - 0.35f}, 0.5f, false);
    PottedCactus(bp, d, "Cactus right", {0.75f, 0.2f, -radius - 0.35f}, 0.45f, false);

    bp.OutlineCircle(2.0f, c.Outline);
    return bp.Finish(BigScale);
}

game::StructureSource DesertRecipes::SandstoneArch(const game::WorldInfo::Palette& palette) {
    const Desert d = ColorsFor(palette);
    const Colors& c = d.C;
    Blueprint bp = Start("sandstone_arch", "Sandstone Arch", 157);
    // Laid out at the small size like the other big structures, with the enlargement left to
    // Finish.
    bp.SetBig(true);
    Blueprint::Ignored(bp.Box("Plinth", {4.5f, 0.16f, 1.9f}, d.DarkSand, {0, 0.08f, 0}));
    Palm(bp, d, "Palm", {-1.9f, 0.0f, 1.3f}, 2.2f);
    for (int k = 0; k < 3; ++k)
        Blueprint::Ignored(bp.Round(Numbered("Rock", k + 1), Shape::Sphere, 0.3f + 0.12f * static_cast<float>(k), 0,
                                    d.Sandstone, {1.6f + 0.25f * static_cast<float>(k), 0.1f, 1.3f - 0.35f * static_cast<float>(k)}, {}, 6));

    // Two piers of blocks, four to a course, every other course turned.
    const float base = 0.16f, course = 0.27f, px = 1.3f, pw = 0.9f, pd = 1.0f;
    const int courses = 11;
    // Numbers the blocks of both piers in one run: two piers, eleven courses and four blocks a
    // course make 88.
    int block = 0;
    for (int s = -1; s <= 1; s += 2)
        for (int k = 0; k < courses; ++k) {
            const float y = base + course * (static_cast<float>(k) + 0.5f);
            // The sign changes with each course, which moves the upright joint from side to side
            // so that it never runs straight up the pier.
            const float shift = k % 2 ? 0.12f : -0.12f;
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j) {
                    // The blocks of a course have unequal widths that always add up to 0.9. With a
                    // shift of 0.12 the first is 0.57 wide from -0.45 and the second 0.33 from
                    // 0.12, ending at 0.45. With -0.12 the widths swap, and the pier's outline
                    // stays the same.
                    const float wx = i == 0 ? pw * 0.5f + shift : pw * 0.5f - shift;
                    const float x0 = i == 0 ? -pw * 0.5f : -pw * 0.5f + pw * 0.5f + shift;
                    bp.Box(Numbered("Pier block", ++block), {wx - Joint, course - Joint, pd * 0.5f - Joint},
                           bp.Vary(d.Sandstone), {static_cast<float>(s) * px + x0 + wx * 0.5f, y, (static_cast<float>(j) - 0.5f) * pd * 0.5f});
                }
        }

    // The arch, two rings deep, and courses of blocks filling the spandrels.
    const float spring = base + course * static_cast<float>(courses);
    // The inner radius of 0.85 is the inner face of the pier, so the arch continues the opening
    // without a step. The stones are 0.5 deep.
    const float inner = px - pw * 0.5f, outer = inner + 0.5f;
    // The two rings stand one behind the other and share the pier's depth. Of eleven stones, index
    // 5 is the middle one and becomes the teal keystone.
    for (int j = 0; j < 2; ++j)
        Arch(bp, Numbered("Voussoir row", j + 1), {0, spring, (static_cast<float>(j) - 0.5f) * pd * 0.5f}, inner, outer, 11,
             pd * 0.5f - Joint, 0, [&](int i) { return i == 5 ? d.Teal : Lighter(d.Sandstone, 0.05f); });
    const float halfWidth = px + pw * 0.5f;
    const float fill = 0.3f;
    for (int k = 0; k < 7; ++k) {
        // Height of the course's foot above the point where the arch starts. The arch is widest at
        // the foot of a course, so that is where the cut is measured.
        const float v0 = fill * static_cast<float>(k);
        // The block's foot must clear the arch's back; each course is a wall
        // of its own, so the cut is in that course's own height.
        const float clear = v0 < outer ? std::sqrt(outer * outer - v0 * v0) : 0.0f;
        const std::vector<Opening> archCut = {{halfWidth - clear, halfWidth + clear, 0.0f, fill}};
        for (int j = 0; j < 2; ++j)
            CoursedWall(bp, Numbered("Spandrel", 2 * k + j + 1), {-halfWidth, spring + v0, (static_cast<float>(j) - 0.5f) * pd * 0.5f}, 0,
                        2.0f * halfWidth, fill, pd * 0.5f - Joint, 0.5f, fill,
                        k == 6 ? Darker(d.Sandstone, 0.06f) : d.Sandstone, archCut);
    }

    // A cornice, a band of teal tiles under it and stepped merlons on top.
    const float top = spring + 7.0f * fill;
    // The tiles are set on the front face only, eight across the full width of 3.5 with a gap of
    // 0.04 between them.
    for (int k = 0; k < 8; ++k)
        bp.Box(Numbered("Tile", k + 1), {2.0f * halfWidth / 8.0f - 0.04f, 0.16f, 0.04f}, k % 2 ? d.Teal : Lighter(d.Teal, 0.25f),
               {-halfWidth + 2.0f * halfWidth * (static_cast<float>(k) + 0.5f) / 8.0f, top - 0.15f, -pd * 0.5f - 0.02f});
    // The cornice is 0.14 high on the wall's top and 0.08 deeper than the piers at front and back.
    // The merlons stand on it.
    for (int k = 0; k < 4; ++k)
        bp.Box(Numbered("Cornice", k + 1), {2.0f * halfWidth / 4.0f + 0.04f - Joint, 0.14f, pd + 0.16f}, bp.Vary(d.DarkSand),
               {-halfWidth + 2.0f * halfWidth * (static_cast<float>(k) + 0.5f) / 4.0f, top + 0.07f, 0});
    for (int k = 0; k < 7; ++k) {
        // Seven merlons spread from -1.5 to 1.5, so they are 0.5 apart with gaps of 0.2, and the
        // outer ones stay inside the cornice.
        Blueprint::Part& merlon = bp.Box(Numbered("Merlon", k + 1), {0.3f, 0.3f, 0.5f}, bp.Vary(d.Sandstone),
                                         {-halfWidth + 0.25f + (2.0f * halfWidth - 0.5f) * static_cast<float>(k) / 6.0f, top + 0.29f, 0});
        Blueprint::Child(merlon, "Step", Shape::Box, {0.16f, 0.14f, 0.5f}, d.Sandstone, {0, 0.22f, 0});
    }

    // Low walls running out from the piers, steps, and lamps on the piers.
    for (int s = -1; s <= 1; s += 2) {
        const float x0 = static_cast<float>(s) * halfWidth;
        const float x1 = static_cast<float>(s) * 2.3f;
        // As with the garden gate, the wall is laid toward +x and so starts at the smaller x on
        // either side. It fills the 0.55 between the pier's outer face and 2.3.
        CoursedWall(bp, s < 0 ? "Side wall left" : "Side wall right", {std::min(x0, x1), base, 0.0f}, 0, std::fabs(x1 - x0),
                    0.8f, 0.32f, 0.3f, 0.27f, c.Main);
        bp.Box(s < 0 ? "Side cap left" : "Side cap right", {std::fabs(x1 - x0), 0.08f, 0.4f}, d.DarkSand,
               {(x0 + x1) * 0.5f, base + 0.84f, 0});
        Blueprint::Part& lamp = bp.Box(s < 0 ? "Lamp left" : "Lamp right", {0.2f, 0.26f, 0.2f}, c.Lamp,
                                       {static_cast<float>(s) * px, base + 1.6f, -pd * 0.5f - 0.14f});
        Blueprint::Child(lamp, "Hood", Shape::Cone, {0.3f, 0.14f, 0.3f}, c.Metal, {0, 0.2f, 0});
        // The bracket reaches back past the pier's front face, joining the lamp to the stone.
        Blueprint::Child(lamp, "Bracket", Shape::Box, {0.04f, 0.04f, 0.16f}, c.Metal, {0, 0.06f, 0.12f});
    }
    // Each step is 0.08 lower, 0.4 nearer the camera and 0.1 narrower than the one before. The
    // first rests on the plinth with its centre at 0.20, and the last lies on the ground at 0.04.
    for (int k = 0; k < 3; ++k)
        bp.Box(Numbered("Step", k + 1), {2.0f * inner - 0.1f * static_cast<float>(k), 0.08f, 0.4f}, bp.Vary(Lighter(d.Sandstone, 0.1f)),
               {0, base + 0.04f - 0.08f * static_cast<float>(k) + 0.08f * 2.0f - 0.16f, -pd * 0.5f - 0.2f - 0.4f * static_cast<float>(k)});

    bp.OutlineRectangle({2.45f, 1.4f}, c.Outline);
    return bp.Finish(BigScale);
}

game::StructureSource DesertRecipes::Windcatcher(const game::WorldInfo::Palette& palette) {
    const Desert d = ColorsFor(palette);
    // A copy, so the palm's bark, taken from d.C, keeps its wood colour when the door and windows
    // turn teal.
    Colors c = d.C;
    c.DarkWood = Darker(d.Teal, 0.15f);
    Blueprint bp = Start("windcatcher", "Windcatcher Tower", 163);
    bp.SetBig(true);
    const float base = 0.15f;
    Blueprint::Ignored(bp.Box("Plinth", {3.4f, base, 2.5f}, d.DarkSand, {-0.2f, base * 0.5f, 0}));
    Palm(bp, d, "Palm", {-2.15f, 0.0f, 1.05f}, 2.4f);
    PottedCactus(bp, d, "Cactus", {1.25f, 0.0f, -1.45f}, 0.5f, true);

    // The house: coursed walls with a door and windows, a flat roof and parapet.
    const vec3 house(-0.35f, base, 0.0f);
    // Half extents run to the walls' centre lines, so the outer size is one thickness more: 2.6
    // across the front. The side walls are shortened to 1.7 to fit between front and back.
    const float hx = 1.2f, hz = 0.95f, wall = 1.5f, t = 0.2f;
    const float front = 2.0f * hx + t, sideLength = 2.0f * hz - t;
    const float doorU = 0.7f, doorW = 0.56f, doorTop = 1.05f;
    const float winW = 0.42f, winLow = 0.55f, winHigh = 1.0f;
    // The door cuts 0.42 to 0.98 along the front and the window 1.64 to 2.06. The same centres,
    // 0.7 and 1.85, are used again below to place the fittings, so both must change together.
    const std::vector<Opening> frontOpenings = {{doorU - doorW / 2, doorU + doorW / 2, 0.0f, doorTop},
                                                {1.85f - winW / 2, 1.85f + winW / 2, winLow, winHigh}};
    const std::vector<Opening> side = {{sideLength * 0.5f - winW / 2, sideLength * 0.5f + winW / 2, winLow, winHigh}};
    // The right and back walls get no openings, so only the front and left ones receive fittings.
    const Walls w = FourWalls(bp, "House", house, hx, hz, wall, t, 0.45f, 0.3f, c.Main, frontOpenings, {}, {}, side);
    Door(bp, c, "Door", w.Front + vec3(doorU, doorTop * 0.5f - 0.05f, 0), 0, doorW, doorTop - 0.1f, t);
    Window(bp, c, "Front window", w.Front + vec3(1.85f, (winLow + winHigh) * 0.5f, 0), 0, winW, winHigh - winLow, t);
    // The front offsets need no turn, since that wall has yaw 0. On the left wall the offset must
    // be turned by 90 like the window itself.
    Window(bp, c, "Left window", w.Left + Yaw({sideLength * 0.5f, (winLow + winHigh) * 0.5f, 0}, 90), 90, winW, winHigh - winLow, t);
    // Top of the house walls, 1.65. The tower starts 0.08 higher, on the roof boards.
    const float roof = base + wall;
    for (int k = 0; k < 5; ++k)
        bp.Box(Numbered("Roof board", k + 1), {front, 0.08f, (2.0f * hz + t) / 5.0f - Joint}, bp.Vary(c.LightWood),
               house + vec3(0, wall + 0.04f, -hz - t * 0.5f + (2.0f * hz + t) * (static_cast<float>(k) + 0.5f) / 5.0f));
    FourWalls(bp, "Parapet", house + vec3(0, wall + 0.08f, 0), hx, hz, 0.22f, t, 0.5f, 0.22f, Lighter(c.Main, 0.06f));

    // The tower rises from the back right of the roof, its top open on all
    // four sides behind slats to catch the wind.
    const vec3 tower(0.35f, roof + 0.08f, 0.4f);
    const float th = 0.5f, tt = 0.18f, rise = 3.5f, course = 0.25f;
    const float towerFront = 2.0f * th + tt, towerSide = 2.0f * th - tt;
    // The vents end 0.2 below the tower's top, leaving a strip of wall over them to carry the cap.
    const float ventLow = rise - 0.9f, ventHigh = rise - 0.2f;
    // Two openings of 0.3 with a pier of 0.12 between them, placed from the middle of the wall.
    // That makes one rule fit both wall lengths: 0.23 to 0.53 and 0.65 to 0.95 on the 1.18 front,
    // 0.05 to 0.35 and 0.47 to 0.77 on the 0.82 side.
    auto vents = [&](float length) {
        return std::vector<Opening>{{length * 0.5f - 0.36f, length * 0.5f - 0.06f, ventLow, ventHigh},
                                    {length * 0.5f + 0.06f, length * 0.5f + 0.36f, ventLow, ventHigh}};
    };
    const Walls tw = FourWalls(bp, "Tower", tower, th, th, rise, tt, 0.4f, course, Lighter(d.Sandstone, 0.04f), vents(towerFront),
                               vents(towerSide), vents(towerFront), vents(towerSide));
    const float ventY = (ventLow + ventHigh) * 0.5f;
    // These three arrays run in step: front, right, back, left, each with its own yaw and length.
    // An entry moved in one must move in all.
    const vec3 starts[4] = {tw.Front, tw.Right, tw.Back, tw.Left};
    const float yaws[4] = {0, -90, 180, 90};
    const float lengths[4] = {towerFront, towerSide, towerFront, towerSide};
    for (int sideIndex = 0; sideIndex < 4; ++sideIndex)
        for (int v = -1; v <= 1; v += 2) {
            // 0.21 is the distance from the wall's middle to the middle of an opening, halfway
            // between 0.06 and 0.36. The panel is 0.28 wide, so it fits the 0.3 hole.
            const float u = lengths[sideIndex] * 0.5f + static_cast<float>(v) * 0.21f;
            Blueprint::Part& slats = bp.Box(Numbered("Vent", 2 * sideIndex + (v > 0 ? 2 : 1)), {0.28f, ventHigh - ventLow, 0.06f},
                                            Darker(c.DarkWood, 0.45f), starts[sideIndex] + Yaw({u, ventY, 0}, yaws[sideIndex]),
                                            {0, yaws[sideIndex], 0});
            // Four slats 0.18 apart are tilted by 20 degrees like louvres and move with their
            // panel, so each vent is one piece.
            for (int k = 0; k < 4; ++k)
                Blueprint::Child(slats, Numbered("Slat", k + 1), Shape::Box, {0.3f, 0.04f, 0.1f}, d.Teal,
                                 {0, -0.27f + 0.18f * static_cast<float>(k), -0.02f}, {-20, 0, 0});
        }
    // Top of the tower walls, 5.23. The cap adds 0.12, and the finial's foot comes just above
    // that.
    const float crown = tower.y + rise;
    // The boards overhang the tower by 0.1 on every side and share that widened depth of 1.38
    // equally.
    for (int k = 0; k < 4; ++k)
        bp.Box(Numbered("Cap", k + 1), {towerFront + 0.2f, 0.12f, (towerFront + 0.2f) / 4.0f - Joint}, bp.Vary(d.DarkSand),
               tower + vec3(0, rise + 0.06f, -(towerFront + 0.2f) * 0.5f + (towerFront + 0.2f) * (static_cast<float>(k) + 0.5f) / 4.0f));
    // One band is laid out for the front and turned in quarter turns, which works because the
    // tower is square.
    for (int k = 0; k < 4; ++k)
        bp.Box(Numbered("Cap band", k + 1), {towerFront + 0.24f, 0.08f, 0.04f}, d.Teal,
               tower + Yaw({0, rise - 0.06f, -(towerFront + 0.24f) * 0.5f}, 90.0f * static_cast<float>(k)), {0, 90.0f * static_cast<float>(k), 0});
    Blueprint::Part& finial = bp.Round("Finial", Shape::Cone, 0.3f, 0.35f, d.Teal, {tower.x, crown + 0.3f, tower.z}, {}, 8);
    Blueprint::Child(finial, "Ball", Shape::Sphere, glm::vec3(0.14f), c.Lamp, {0, 0.22f, 0});

    // Steps up the left side to the roof.
    for (int k = 0; k < 5; ++k)
        bp.Box(Numbered("Stair", k + 1), {0.36f, 0.3f * static_cast<float>(k + 1), 0.5f}, bp.Vary(d.Sandstone),
               house + vec3(-hx - 0.28f, 0.15f * static_cast<float>(k + 1), -0.5f + 0.3f * static_cast<float>(k)));
    for (int k = 0; k < 2; ++k)
        PottedCactus(bp, d, Numbered("Potted cactus", k + 1), house + vec3(-0.15f + 0.55f * static_cast<float>(k), 0, -hz - 0.42f),
                     0.4f + 0.1f * static_cast<float>(k), false);

    // The outline is drawn around the origin, while the house is set 0.35 to the left, so a change
    // in its width has to be checked against the left side first.
    bp.OutlineRectangle({2.25f, 1.55f}, c.Outline);
    return bp.Finish(BigScale);
}

} // namespace content_gen
