/*
 * Builds eight snow-country structures from simple shapes, each coloured from the palette it is
 * given. ColorsFor first turns that palette into one set of colours, which the recipe and its
 * helpers then share. A recipe starts a Blueprint, adds walls, roof and props in loops, and
 * returns what Finish gives back, so no recipe depends on another having run. Positions use one
 * frame: y is up, the front faces negative z, and 270 degrees is the front on round plans. Wall
 * openings and the doors or windows that fill them are given separately, so a change to one needs
 * the same change to the other.
 */
#include "NorthRecipes.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace content_gen {

// Works in two passes: the snow-country colours are mixed from the palette's base colours first,
// then several of the shared building colours in n.C are replaced. Helpers that take a Colors,
// such as Door and Window, are handed n.C and so get the replaced ones.
NorthRecipes::North NorthRecipes::ColorsFor(const game::WorldInfo::Palette& palette) {
    North n;
    n.C = ColorsOf(palette);
    // This has to be a reference. The assignments to c further down must land in n.C, and with a
    // copy they would be lost on return.
    Colors& c = n.C;
    n.Snow = Lighter(c.Ground, 0.5f);
    n.Ice = c.Accent;
    n.DeepIce = Darker(c.Accent, 0.15f);
    // Granite has to be mixed before the stone colours below, since both Stone and DarkStone are
    // derived from it.
    n.Granite = Mix(c.Trim, c.Road, 0.45f);
    n.Log = c.Main;
    n.Slate = c.Trim;
    n.Pine = c.Foliage;
    // Timber is painted red here; stone is granite, trim white, doors brown.
    c.Stone = n.Granite;
    c.DarkStone = Darker(n.Granite, 0.2f);
    c.Cream = Lighter(c.Road, 0.75f);
    // Main is the red of the timber here, so it is pulled 60 percent toward a fixed brown before
    // darkening. Posts, doors and other dark wood then stand apart from the n.Log walls, which use
    // Main unchanged.
    c.DarkWood = Darker(Mix(c.Main, vec3(0.35f, 0.25f, 0.18f), 0.6f), 0.1f);
    c.LightWood = Mix(c.Road, vec3(0.75f, 0.6f, 0.42f), 0.6f);
    c.Metal = Darker(c.Trim, 0.25f);
    c.Glass = Darker(Mix(c.Sky, c.Accent, 0.5f), 0.25f);
    return n;
}

// Stands a tree on the point at, with every size a fraction of height. The trunk is the parent and
// the tiers and snow hang from its centre, which lies height * 0.125 above the ground. The snow
// cone's tip is the highest point, at 0.125 + 0.78 + 0.08 = 0.985 of height, so a tree of height 2
// reaches 1.97.
void NorthRecipes::Pine(Blueprint& bp, const North& n, const std::string& name, const vec3& at, float height) {
    Blueprint::Part& trunk = Blueprint::Ignored(
        bp.Round(name, Shape::Cylinder, 0.16f, height * 0.25f, Darker(n.C.DarkWood, 0.1f), at + vec3(0, height * 0.125f, 0), {}, 6));
    for (int t = 0; t < 3; ++t) {
        // Tiers narrow by 0.14 of height each: 0.62, 0.48, 0.34. Their centres climb by 0.22 while
        // each is 0.38 tall, so neighbouring tiers overlap and no trunk shows between them.
        const float w = height * (0.62f - 0.14f * static_cast<float>(t));
        Blueprint::Child(trunk, Numbered("Tier", t + 1), Shape::Cone, {w, height * 0.38f, w}, t % 2 ? Lighter(n.Pine, 0.08f) : n.Pine,
                         {0, height * (0.2f + 0.22f * static_cast<float>(t)), 0});
    }
    Blueprint::Child(trunk, "Snow", Shape::Cone, {height * 0.2f, height * 0.16f, height * 0.2f}, n.Snow,
                     {0, height * 0.78f, 0});
}

// Lays flat slabs of snow on both slopes of a gable roof. The point centre is the middle of the
// roof at eave height, depth runs from eave to eave, and rise is eave to ridge. Depth and rise
// must equal those given to GableRoof, or the slabs sink into the slates or hover over them.
// Callers pass a length 0.1 shorter than the roof's, which leaves a little slate bare at each end.
void NorthRecipes::SnowOnRoof(Blueprint& bp, const North& n, const std::string& name, const vec3& centre, float length,
                              float depth, float rise, int sections) {
    const float half = depth * 0.5f;
    // Depth covers both slopes, so the pitch comes from half of it. The sled shed has half = 1.0
    // and rise = 0.7, giving a pitch of about 35 degrees and a slope about 1.22 long.
    const float angle = std::atan2(rise, half);
    const float slope = std::sqrt(rise * rise + half * half);
    const float section = length / static_cast<float>(sections);
    // Runs on across both sides so that names stay distinct: with three sections the front slope
    // gets 1 to 3 and the back slope 4 to 6.
    int count = 0;
    for (int side = 0; side < 2; ++side) {
        // Side 0 is the front slope, where moving toward the ridge means moving toward positive z.
        // The sign flips for the back slope, and so does the z part of the normal, which keeps it
        // pointing out of the roof on both sides.
        const float towardRidge = side == 0 ? 1.0f : -1.0f;
        const vec3 normal(0.0f, std::cos(angle), -towardRidge * std::sin(angle));
        // Snow on the upper part of each slope: slate shows at the eaves.
        const float t = slope * 0.62f;
        // Each slab is centred 0.62 of the way up the slope and is 0.66 of the slope deep, so it
        // covers from 0.29 to 0.95. The lowest 29 percent stays bare slate, and the slabs of the
        // two sides stop short of meeting at the ridge.
        for (int i = 0; i < sections; ++i) {
            const float x = centre.x - length * 0.5f + (static_cast<float>(i) + 0.5f) * section;
            const vec3 onSlope(x, centre.y + t * std::sin(angle), centre.z - towardRidge * (half - t * std::cos(angle)));
            // The 0.09 along the normal lifts the slab clear of the roof plane. The same negative
            // pitch serves both slopes because the back slabs are also turned by 180 degrees.
            bp.Box(Numbered(name, ++count), {section - 0.02f, 0.07f, slope * 0.66f}, bp.Vary(n.Snow), onSlope + normal * 0.09f,
                   {-glm::degrees(angle), side == 0 ? 0.0f : 180.0f, 0});
        }
    }
}

// Builds a sled standing on the point at, with its curled nose toward positive x before yaw is
// applied. The other parts are children of the bed and so follow its turn. The bed is returned so
// that a caller can hang more on it.
Blueprint::Part& NorthRecipes::Sled(Blueprint& bp, const North& n, const std::string& name, const vec3& at, float yaw) {
    // The bed's centre is 0.22 up, and the runner offset of -0.19 below is measured from there.
    // That puts the runners' undersides 0.01 above the point at, so the two heights have to change
    // together.
    Blueprint::Part& bed = bp.Box(name, {0.9f, 0.05f, 0.4f}, n.C.LightWood, at + vec3(0, 0.22f, 0), {0, yaw, 0});
    for (int s = -1; s <= 1; s += 2) {
        const float z = static_cast<float>(s) * 0.17f;
        // The runners sit on what the sled stands on.
        Blueprint::Child(bed, s < 0 ? "Runner front" : "Runner back", Shape::Box, {1.05f, 0.04f, 0.04f}, n.Log, {0.02f, -0.19f, z});
        // A cylinder's axis is upright by default. The 90 degree pitch lays it along z, so the
        // disc stands on edge at the runner's front end, which is at 0.02 + 0.525 = 0.545.
        Blueprint::Child(bed, s < 0 ? "Curl front" : "Curl back", Shape::Cylinder, {0.14f, 0.04f, 0.14f}, n.Log, {0.55f, -0.1f, z},
                         {90, 0, 0});
        Blueprint::Child(bed, s < 0 ? "Stanchion front" : "Stanchion back", Shape::Box, {0.04f, 0.14f, 0.04f}, n.Log, {-0.3f, -0.09f, z});
        Blueprint::Child(bed, s < 0 ? "Stanchion front 2" : "Stanchion back 2", Shape::Box, {0.04f, 0.14f, 0.04f}, n.Log, {0.3f, -0.09f, z});
    }
    return bed;
}

// Stacks logs in rows that alternate between columns and columns - 1, each row centred on at, so a
// log rests in the groove between two below. Three columns and three rows give 3 + 2 + 3 = 8 logs.
// Columns should be at least 2, because with 1 the odd rows hold no logs.
void NorthRecipes::Woodpile(Blueprint& bp, const North& n, const std::string& name, const vec3& at, int columns, int rows) {
    int count = 0;
    for (int row = 0; row < rows; ++row) {
        const int across = row % 2 ? columns - 1 : columns;
        for (int col = 0; col < across; ++col) {
            // With three columns the bottom row sits at -0.17, 0 and 0.17, and the next at -0.085
            // and 0.085, half a step over. The row height of 0.145 below is less than a log's 0.16
            // thickness because the logs settle into the grooves.
            const float x = (static_cast<float>(col) - static_cast<float>(across - 1) * 0.5f) * 0.17f;
            bp.Round(Numbered(name, ++count), Shape::Cylinder, 0.16f, 0.5f, bp.Vary(Mix(n.C.LightWood, n.C.DarkWood, 0.4f)),
                     at + vec3(x, 0.08f + 0.145f * static_cast<float>(row), 0), {90, 0, 0}, 7);
        }
    }
}

// Calls the recipes in a fixed order and returns their results in that same order. Each recipe
// derives its own colours, so reordering the list changes only the order of the result.
std::vector<game::StructureSource> NorthRecipes::All(const game::WorldInfo::Palette& palette) {
    return {SledShed(palette),  Igloo(palette),    FishingPier(palette),   SaunaHut(palette),
            PineLodge(palette), LogCabin(palette), IceWatchtower(palette), SnowLighthouse(palette)};
}

// Sets four board walls on a footing, then a gable roof whose slopes pass exactly through the tops
// of the front and back walls. The heights are therefore worked out from the roof before any wall
// is laid.
game::StructureSource NorthRecipes::SledShed(const game::WorldInfo::Palette& palette) {
    const North n = ColorsFor(palette);
    const Colors& c = n.C;
    Blueprint bp = Start("sled_shed", "Sled Shed", 201);
    const float hx = 1.0f, hz = 0.8f, base = 0.12f, wall = 1.2f, rise = 0.7f, t = 0.08f, board = 0.2f;
    Blueprint::Ignored(bp.Box("Footing", {2.0f * hx + 0.2f, base, 2.0f * hz + 0.2f}, c.DarkStone, {0, base * 0.5f, 0}));
    Pine(bp, n, "Pine", {-1.9f, 0.0f, 1.1f}, 1.8f);

    // Board walls: the front and back square, the sides gabled to the roof.
    const float overhang = 0.2f;
    const float half = hz + overhang;
    // The roof reaches past the walls by the overhang, so its eaves must hang lower than the wall
    // top. Here that is 0.7 * 0.2 / 1.0 = 0.14, which puts the roof foot at 1.06. Over the wall
    // line the slope is back at 1.06 + 0.7 * 0.2 = 1.2, the wall height.
    const float eaveDrop = rise * overhang / half;
    const float roofFoot = wall - eaveDrop;
    // The side walls fit between the front and back ones, so they lose one thickness at each end:
    // 1.6 - 0.16 = 1.44.
    const float sideLength = 2.0f * hz - 2.0f * t;
    // Gives the height of a side wall at distance u from its start. It is symmetric in z, so it
    // serves both the right wall, which runs front to back, and the left, which runs back to
    // front. The 0.04 taken off keeps board tops under the roof: the middle reaches 1.72 where the
    // roof plane is at 1.76.
    auto gable = [&](float u) {
        const float z = -hz + t + u;
        return roofFoot + rise * (1.0f - std::fabs(z) / half) - 0.04f;
    };
    auto flat = [&](float) { return wall; };
    const float doorW = 1.3f, doorH = 1.0f;
    // Openings are in the wall's own terms, as start and end along it, then bottom and top. The
    // front starts at -hx, so a centred door 1.3 wide runs from 0.35 to 1.65.
    const std::vector<Opening> front = {{hx - doorW / 2, hx + doorW / 2, 0.0f, doorH}};
    const std::vector<Opening> window = {{sideLength / 2 - 0.22f, sideLength / 2 + 0.22f, 0.55f, 0.95f}};
    // The four walls follow one another round the plan, each starting at the corner where the last
    // one ended and turned to match. Distance along a wall is counted from that start, so it runs
    // toward negative x on the back wall.
    BoardWall(bp, "Front board", {-hx, base, -hz + t / 2}, 0, 2.0f * hx, flat, t, board, n.Log, front);
    BoardWall(bp, "Back board", {hx, base, hz - t / 2}, 180, 2.0f * hx, flat, t, board, n.Log);
    BoardWall(bp, "Right board", {hx - t / 2, base, -hz + t}, -90, sideLength, gable, t, board, n.Log, window);
    BoardWall(bp, "Left board", {-hx + t / 2, base, hz - t}, 90, sideLength, gable, t, board, n.Log);
    // Fills the opening cut in the right wall: 0.75 is halfway between 0.55 and 0.95, and 0.44 by
    // 0.4 is the opening's size.
    Window(bp, c, "Window", vec3(hx - t / 2, base + 0.75f, 0), -90, 0.44f, 0.4f, t);
    const vec3 corners[4] = {{-hx, 0, -hz}, {hx, 0, -hz}, {hx, 0, hz}, {-hx, 0, hz}};
    for (int i = 0; i < 4; ++i)
        bp.Box(Numbered("Corner board", i + 1), {0.12f, wall, 0.12f}, c.Cream, corners[i] + vec3(0, base + wall * 0.5f, 0));

    // Doors standing open, a slate roof and snow on it.
    for (int s = -1; s <= 1; s += 2) {
        const float yaw = s < 0 ? 70.0f : -70.0f;
        // The leaf turns about its hinge at the door's edge, but a box is placed by its centre.
        // The offset of a quarter of the door's width, from hinge to leaf centre, is therefore
        // turned by the same yaw before it is added. Opposite signs of yaw swing both leaves out
        // to the front.
        const vec3 hinge(static_cast<float>(s) * doorW * 0.5f, base + doorH * 0.5f, -hz - 0.02f);
        Blueprint::Part& leaf = bp.Box(s < 0 ? "Door left" : "Door right", {doorW * 0.5f - 0.02f, doorH - 0.04f, 0.05f}, n.Log,
                                       hinge + Yaw({-static_cast<float>(s) * doorW * 0.25f, 0, 0}, yaw), {0, yaw, 0});
        Blueprint::Child(leaf, "Brace", Shape::Box, {0.06f, doorH * 0.9f, 0.03f}, c.Cream, {0, 0, -0.035f},
                         {0, 0, static_cast<float>(s) * 35.0f});
    }
    // The roof is placed by its eave height, so this uses roofFoot and not the wall height.
    // GableRoof and SnowOnRoof share the point, which keeps the snow on the slates.
    const vec3 roof(0, base + roofFoot, 0);
    GableRoof(bp, "Roof", roof, 2.0f * hx + 0.4f, 2.0f * half, rise, 3, 2, n.Slate, n.Slate, Darker(n.Slate, 0.3f));
    SnowOnRoof(bp, n, "Roof snow", roof, 2.0f * hx + 0.3f, 2.0f * half, rise, 3);

    // A sled inside and one outside, skis by the wall, a woodpile, a lantern.
    Sled(bp, n, "Sled inside", {0, base, 0.1f}, 0);
    Sled(bp, n, "Sled", {1.55f, 0.0f, -1.25f}, 25);
    for (int k = 0; k < 2; ++k) {
        Blueprint::Part& ski = bp.Box(Numbered("Ski", k + 1), {0.08f, 1.5f, 0.03f}, k ? n.Ice : c.Flower,
                                      {-hx - 0.12f, 0.76f, -0.3f + 0.16f * static_cast<float>(k)}, {0, 90, -12});
        Blueprint::Child(ski, "Tip", Shape::Box, {0.08f, 0.12f, 0.03f}, k ? n.Ice : c.Flower, {0.02f, 0.78f, 0}, {0, 0, -25});
    }
    Woodpile(bp, n, "Log", {hx + 0.35f, 0.0f, 0.35f}, 3, 3);
    Blueprint::Part& lantern = bp.Box("Lantern", {0.14f, 0.2f, 0.14f}, c.Lamp, {hx - 0.15f, base + 1.0f, -hz - 0.12f});
    Blueprint::Child(lantern, "Hood", Shape::Cone, {0.22f, 0.1f, 0.22f}, c.Metal, {0, 0.15f, 0});

    bp.OutlineRectangle({1.85f, 1.6f}, c.Outline);
    return bp.Finish();
}

// Builds a dome with two gaps, one for the tunnel and one for a single ice block used as a window.
// The window's place is not known beforehand: the dome's own block layout settles it, and the ice
// block is sized and turned to match.
game::StructureSource NorthRecipes::Igloo(const game::WorldInfo::Palette& palette) {
    const North n = ColorsFor(palette);
    const Colors& c = n.C;
    Blueprint bp = Start("igloo", "Igloo", 211);
    Blueprint::Ignored(bp.Round("Packed snow", Shape::Cylinder, 3.4f, 0.05f, Darker(n.Snow, 0.04f), {0, 0.025f, 0.1f}, {}, 18));
    Pine(bp, n, "Pine left", {-1.95f, 0.0f, 1.0f}, 1.7f);
    Pine(bp, n, "Pine right", {2.0f, 0.0f, 1.25f}, 2.0f);

    // The dome of snow blocks, an ice window in it, and the tunnel out front.
    const vec3 centre(0, 0.05f, 0.25f);
    const float radius = 1.15f;
    const int rings = 6, perRing = 18;
    // The window takes the place of the ring-2 block nearest 330 degrees.
    const float latitude = glm::radians(80.0f / rings * 2.5f);
    // Rings hold fewer blocks as they shrink toward the top. For ring 2 this gives 18 * cos(33.3)
    // = 15.04, rounded to 15 blocks spaced 24 degrees apart. It has to agree with the number Dome
    // lays, or the gap and the ice block differ in width.
    const float windowCount = std::round(static_cast<float>(perRing) * std::cos(latitude));
    // Filled in by the skip test while Dome runs, so the ice window below must come after the Dome
    // call.
    float windowDeg = 0.0f;
    Dome(bp, "Snow block", centre, radius, rings, perRing, 0.24f, 80.0f,
         [&](int ring) { return ring % 2 ? n.Snow : Darker(n.Snow, 0.03f); },
         [&](int ring, float deg) {
             // The two lowest rings stay open for the tunnel within 24 degrees of the front. The
             // remainder wraps the difference into -180 to 180, so an angle of -90 counts as 270
             // too.
             if (ring < 2 && std::fabs(std::remainder(deg - 270.0f, 360.0f)) < 24.0f) return true;
             // Half a block spacing, 180 / 15 = 12 degrees, is the widest a block can be off and
             // still be the nearest one to 330. A tighter limit could match no block and leave
             // windowDeg at 0.
             if (ring == 2 && std::fabs(std::remainder(deg - 330.0f, 360.0f)) <= 180.0f / windowCount) {
                 windowDeg = deg;
                 return true;
             }
             return false;
         });
    const float across = radius * std::cos(latitude);
    // The width of one block at its outer face, 0.12 beyond the ring's middle: across is 0.96, so
    // the chord is 2 * 1.08 * sin(12) = 0.45. The window takes 95 percent of it to leave a joint
    // on each side.
    const float chord = 2.0f * (across + 0.12f) * std::sin(glm::pi<float>() / windowCount);
    bp.Box("Ice window", {chord * 0.95f, radius * glm::radians(80.0f / rings) - 0.01f, 0.26f}, n.Ice,
           centre + Around(windowDeg) * across + vec3(0, radius * std::sin(latitude), 0),
           {glm::degrees(latitude), TangentYaw(windowDeg), 0});
    // The dome stops at 80 degrees and leaves a hole of radius 1.15 * cos(80) = 0.2 at the top.
    // The cap's radius of 0.25 covers it.
    bp.Round("Cap", Shape::Cylinder, 0.5f, 0.14f, n.Snow, centre + vec3(0, radius * std::sin(glm::radians(80.0f)) + 0.04f, 0), {}, 10);
    for (int k = 0; k < 3; ++k)
        Arch(bp, Numbered("Tunnel ring", k + 1), {0, 0.05f, centre.z - radius + 0.05f - 0.3f * static_cast<float>(k)}, 0.34f,
             0.56f, 5, 0.28f, 0, [&](int i) { return (i + k) % 2 ? n.Snow : Darker(n.Snow, 0.04f); });

    // Snow blocks stacked ready, a sled, fishing spears, a lamp and a snowman.
    for (int k = 0; k < 6; ++k) {
        // Stacks the six blocks as a pyramid of 3, 2 and 1. Each row shifts by 0.21, half the 0.42
        // spacing, so the last block sits at 1.45 + 0.42 = 1.87, right above the middle of the
        // bottom row.
        const int row = k < 3 ? 0 : k < 5 ? 1 : 2;
        const int col = k < 3 ? k : k < 5 ? k - 3 : 0;
        bp.Box(Numbered("Spare block", k + 1), {0.4f, 0.24f, 0.3f}, bp.Vary(n.Snow),
               {1.45f + 0.42f * static_cast<float>(col) + 0.21f * static_cast<float>(row), 0.12f + 0.24f * static_cast<float>(row), -0.75f});
    }
    Sled(bp, n, "Sled", {-1.6f, 0.0f, -0.9f}, -20);
    for (int k = 0; k < 2; ++k) {
        Blueprint::Part& spear = bp.Round(Numbered("Spear", k + 1), Shape::Cylinder, 0.05f, 1.4f, c.LightWood,
                                          {-1.35f + 0.15f * static_cast<float>(k), 0.7f, 0.55f}, {0, 0, 8.0f - 16.0f * static_cast<float>(k)}, 6);
        Blueprint::Child(spear, "Point", Shape::Cone, {0.08f, 0.2f, 0.08f}, c.Metal, {0, 0.78f, 0});
    }
    Blueprint::Part& lamp = bp.Box("Lamp post", {0.07f, 1.1f, 0.07f}, c.DarkWood, {0.75f, 0.55f, -1.55f});
    Blueprint::Child(lamp, "Lamp", Shape::Box, {0.16f, 0.2f, 0.16f}, c.Lamp, {0, 0.62f, 0});
    Blueprint::Child(lamp, "Hood", Shape::Cone, {0.24f, 0.1f, 0.24f}, c.Metal, {0, 0.77f, 0});
    // The bottom ball is the parent, so the heights of the other parts count from its centre at
    // 0.25 and not from the ground. The head's 0.64 is thus 0.89 up.
    Blueprint::Part& snowman = bp.Round("Snowman", Shape::Sphere, 0.5f, 0, n.Snow, {-0.95f, 0.25f, -1.55f}, {}, 10);
    Blueprint::Child(snowman, "Middle", Shape::Sphere, glm::vec3(0.36f), n.Snow, {0, 0.36f, 0});
    Blueprint::Child(snowman, "Head", Shape::Sphere, glm::vec3(0.26f), n.Snow, {0, 0.64f, 0});
    Blueprint::Child(snowman, "Nose", Shape::Cone, {0.05f, 0.14f, 0.05f}, Mix(c.Lamp, vec3(1.0f, 0.5f, 0.1f), 0.6f),
                     {0, 0.64f, -0.16f}, {-90, 0, 0});
    Blueprint::Child(snowman, "Scarf", Shape::Cylinder, {0.3f, 0.06f, 0.3f}, c.Main, {0, 0.52f, 0});

    bp.OutlineCircle(1.9f, c.Outline);
    return bp.Finish();
}

// Lays a deck on two rows of posts from the shore at negative x out to a hut at positive x.
// Heights build on deck, the top of the posts, so raising it lifts the boards, rails, hut and
// props together.
game::StructureSource NorthRecipes::FishingPier(const game::WorldInfo::Palette& palette) {
    const North n = ColorsFor(palette);
    const Colors& c = n.C;
    Blueprint bp = Start("fishing_pier", "Fishing Pier", 227);
    Blueprint::Ignored(bp.Box("Frozen lake", {4.8f, 0.04f, 3.2f}, Lighter(n.Ice, 0.35f), {0.2f, 0.02f, 0.1f}));
    Blueprint::Ignored(bp.Box("Shore", {0.7f, 0.2f, 3.2f}, n.Snow, {-2.45f, 0.1f, 0.1f}));
    for (int k = 0; k < 2; ++k)
        Blueprint::Ignored(bp.Round(Numbered("Fishing hole", k + 1), Shape::Cylinder, 0.4f, 0.02f, c.Water,
                                    {-0.6f + 1.2f * static_cast<float>(k), 0.045f, -1.1f}, {}, 10));
    Pine(bp, n, "Pine", {-2.45f, 0.2f, 1.2f}, 1.6f);

    // Posts and stringers carry a deck of boards from the shore out to the hut.
    const float x0 = -2.05f, x1 = 2.05f, hz = 0.55f, deck = 0.45f;
    for (int row = -1; row <= 1; row += 2)
        for (int k = 0; k < 6; ++k) {
            // Six posts stand at five equal spans of (4.1 - 0.2) / 5 = 0.78, from -1.95 to 1.95,
            // set in by 0.1 from the deck's ends.
            const float x = x0 + 0.1f + (x1 - x0 - 0.2f) * static_cast<float>(k) / 5.0f;
            bp.Round(Numbered(row < 0 ? "Post front" : "Post back", k + 1), Shape::Cylinder, 0.14f, deck, c.DarkWood,
                     {x, deck * 0.5f, static_cast<float>(row) * (hz - 0.08f)}, {}, 7);
            // Stringers bridge the gap from one post to the next, so the last post starts none.
            // The rails below end in the same way.
            if (k == 5) continue;
            const float span = (x1 - x0 - 0.2f) / 5.0f;
            bp.Box(Numbered(row < 0 ? "Stringer front" : "Stringer back", k + 1), {span + 0.04f, 0.1f, 0.1f}, c.DarkWood,
                   {x + span * 0.5f, deck - 0.09f, static_cast<float>(row) * (hz - 0.08f)});
        }
    const int boards = 27;
    const float boardW = (x1 - x0) / static_cast<float>(boards);
    for (int k = 0; k < boards; ++k)
        bp.Box(Numbered("Deck board", k + 1), {boardW - Joint, 0.05f, 2.0f * hz + 0.1f}, bp.Vary(c.LightWood),
               {x0 + boardW * (static_cast<float>(k) + 0.5f), deck + 0.01f, 0});

    // Railings along both sides as far as the hut.
    const float railEnd = 0.9f;
    for (int row = -1; row <= 1; row += 2) {
        const float z = static_cast<float>(row) * (hz - 0.02f);
        for (int k = 0; k < 5; ++k) {
            const float x = x0 + 0.1f + (railEnd - x0 - 0.1f) * static_cast<float>(k) / 4.0f;
            bp.Box(Numbered(row < 0 ? "Rail post front" : "Rail post back", k + 1), {0.07f, 0.6f, 0.07f}, n.Log,
                   {x, deck + 0.33f, z});
            if (k == 4) continue;
            const float span = (railEnd - x0 - 0.1f) / 4.0f;
            bp.Box(Numbered(row < 0 ? "Rail front" : "Rail back", k + 1), {span + 0.05f, 0.06f, 0.07f}, c.Cream,
                   {x + span * 0.5f, deck + 0.6f, z});
        }
    }

    // The fishing hut at the far end, with its door toward the shore.
    const vec3 hut(1.5f, deck + 0.04f, 0.0f);
    const float hx = 0.5f, hz2 = 0.45f, wall = 1.1f, t = 0.06f;
    auto flat = [&](float) { return wall; };
    const float sideLength = 2.0f * hz2 - 2.0f * t;
    BoardWall(bp, "Hut front", hut + vec3(-hx, 0, -hz2 + t / 2), 0, 2.0f * hx, flat, t, 0.18f, n.Log,
              {{hx - 0.2f, hx + 0.2f, 0.5f, 0.85f}});
    BoardWall(bp, "Hut back", hut + vec3(hx, 0, hz2 - t / 2), 180, 2.0f * hx, flat, t, 0.18f, n.Log);
    BoardWall(bp, "Hut right", hut + vec3(hx - t / 2, 0, -hz2 + t), -90, sideLength, flat, t, 0.18f, n.Log);
    BoardWall(bp, "Hut left", hut + vec3(-hx + t / 2, 0, hz2 - t), 90, sideLength, flat, t, 0.18f, n.Log,
              {{sideLength / 2 - 0.24f, sideLength / 2 + 0.24f, 0.0f, 0.9f}});
    // The left wall faces the shore, and its opening is centred in that wall, which puts the door
    // at the hut's own z. The 0.86 door runs from 0.01 to 0.87 and so clears the opening's 0.9
    // top.
    Door(bp, c, "Hut door", hut + vec3(-hx + t / 2, 0.44f, 0), 90, 0.46f, 0.86f, t);
    Window(bp, c, "Hut window", hut + vec3(0, 0.675f, -hz2 + t / 2), 0, 0.38f, 0.33f, t);
    const vec3 roof = hut + vec3(0, wall, 0);
    GableRoof(bp, "Hut roof", roof, 2.0f * hx + 0.3f, 2.0f * hz2 + 0.3f, 0.5f, 2, 2, n.Slate, n.Slate, Darker(n.Slate, 0.3f));
    SnowOnRoof(bp, n, "Hut snow", roof, 2.0f * hx + 0.2f, 2.0f * hz2 + 0.3f, 0.5f, 2);
    Blueprint::Part& pipe = bp.Round("Stove pipe", Shape::Cylinder, 0.1f, 0.6f, c.Metal, hut + vec3(0.25f, wall + 0.45f, 0.22f), {}, 8);
    Blueprint::Child(pipe, "Cap", Shape::Cone, {0.18f, 0.1f, 0.18f}, c.Metal, {0, 0.34f, 0});

    // Rods over the rail, barrels, a fish rack, a lantern and steps to the shore.
    for (int k = 0; k < 3; ++k) {
        const float x = -1.3f + 0.75f * static_cast<float>(k);
        Blueprint::Part& rod = bp.Round(Numbered("Rod", k + 1), Shape::Cylinder, 0.035f, 1.3f, c.DarkWood,
                                        {x, deck + 0.65f, -hz - 0.25f}, {-55, 0, 0}, 5);
        // The 55 degree pitch cancels the rod's -55, so the line hangs straight down although the
        // rod leans out over the water side.
        Blueprint::Child(rod, "Line", Shape::Box, {0.01f, 0.7f, 0.01f}, c.Cream, {0, 0.55f, -0.35f}, {55, 0, 0});
    }
    for (int k = 0; k < 2; ++k) {
        Blueprint::Part& barrel = bp.Round(Numbered("Barrel", k + 1), Shape::Cylinder, 0.36f, 0.5f, bp.Vary(c.LightWood),
                                           {0.55f - 0.42f * static_cast<float>(k), deck + 0.29f, 0.25f}, {}, 10);
        Blueprint::Child(barrel, "Hoop", Shape::Cylinder, {0.38f, 0.04f, 0.38f}, c.Metal, {0, 0.12f, 0});
        Blueprint::Child(barrel, "Hoop 2", Shape::Cylinder, {0.38f, 0.04f, 0.38f}, c.Metal, {0, -0.12f, 0});
    }
    Blueprint::Part& bucket = bp.Round("Fish bucket", Shape::Cylinder, 0.26f, 0.24f, c.Metal, {-0.6f, deck + 0.16f, 0.2f}, {}, 10);
    Blueprint::Child(bucket, "Fish", Shape::Capsule, {0.08f, 0.26f, 0.08f}, n.Ice, {0.03f, 0.14f, 0}, {0, 0, 60});
    for (int s = -1; s <= 1; s += 2)
        bp.Box(s < 0 ? "Rack post left" : "Rack post right", {0.07f, 1.0f, 0.07f}, c.DarkWood,
               {-1.1f + 0.45f * static_cast<float>(s), deck + 0.53f, 0.3f});
    Blueprint::Part& bar = bp.Box("Rack bar", {1.0f, 0.05f, 0.05f}, c.DarkWood, {-1.1f, deck + 1.0f, 0.3f});
    for (int k = 0; k < 4; ++k)
        Blueprint::Child(bar, Numbered("Fish", k + 1), Shape::Capsule, {0.09f, 0.3f, 0.09f}, k % 2 ? n.Ice : n.DeepIce,
                         {-0.33f + 0.22f * static_cast<float>(k), -0.17f, 0});
    Blueprint::Part& lantern = bp.Box("Lantern post", {0.07f, 1.0f, 0.07f}, c.DarkWood, {x0 + 0.1f, deck + 0.55f, -hz - 0.02f});
    Blueprint::Child(lantern, "Lantern", Shape::Box, {0.15f, 0.2f, 0.15f}, c.Lamp, {0, 0.58f, 0});
    Blueprint::Child(lantern, "Hood", Shape::Cone, {0.22f, 0.1f, 0.22f}, c.Metal, {0, 0.73f, 0});
    for (int k = 0; k < 2; ++k)
        bp.Box(Numbered("Step", k + 1), {0.3f, 0.15f, 1.0f}, bp.Vary(c.LightWood),
               {x0 - 0.15f - 0.3f * static_cast<float>(k), deck - 0.075f - 0.15f * static_cast<float>(k), 0});

    bp.OutlineRectangle({2.45f, 1.45f}, c.Outline);
    return bp.Finish();
}

// Lays log walls about a centre set 0.15 back, which leaves room for the porch in front. The walls
// come from FourWalls, and the door and windows are placed from the corner points it returns.
game::StructureSource NorthRecipes::SaunaHut(const game::WorldInfo::Palette& palette) {
    const North n = ColorsFor(palette);
    const Colors& c = n.C;
    Blueprint bp = Start("sauna_hut", "Sauna Hut", 223);
    const float hx = 1.05f, hz = 0.85f, base = 0.2f, wall = 1.4f, t = 0.16f;
    const vec3 centre(0, base, 0.15f);
    Blueprint::Ignored(bp.Box("Footing", {2.0f * hx + 0.3f, base, 2.0f * hz + 0.3f}, c.DarkStone, {0, base * 0.5f, 0.15f}));
    Pine(bp, n, "Pine left", {-1.95f, 0.0f, 1.2f}, 2.0f);
    Pine(bp, n, "Pine right", {1.95f, 0.0f, 1.3f}, 1.6f);

    // Log walls with a low door and a small window to keep the heat in.
    const float front = 2.0f * hx + t, sideLength = 2.0f * hz - t;
    const float doorU = 0.75f, doorW = 0.55f, doorTop = 1.1f;
    const std::vector<Opening> frontOpenings = {{doorU - doorW / 2, doorU + doorW / 2, 0.0f, doorTop},
                                                {1.65f - 0.2f, 1.65f + 0.2f, 0.6f, 0.95f}};
    const std::vector<Opening> side = {{sideLength / 2 - 0.2f, sideLength / 2 + 0.2f, 0.6f, 0.95f}};
    // Openings are passed in the order front, right, back, left. The last two are left out here,
    // so those walls stay whole.
    const Walls w = FourWalls(bp, "Log", centre, hx, hz, wall, t, 0.6f, 0.2f, n.Log, frontOpenings, side);
    Door(bp, c, "Door", w.Front + vec3(doorU, doorTop * 0.5f - 0.05f, 0), 0, doorW, doorTop - 0.1f, t);
    Window(bp, c, "Front window", w.Front + vec3(1.65f, 0.775f, 0), 0, 0.4f, 0.35f, t);
    // Side wall offsets are written along the wall and then turned by its yaw, so x stays the
    // distance from the wall's start. The 0.775 is the middle of the opening's 0.6 to 0.95.
    Window(bp, c, "Side window", w.Right + Yaw({sideLength / 2, 0.775f, 0}, -90), -90, 0.4f, 0.35f, t);
    (void)front;
    const vec3 corners[4] = {{-hx, 0, -hz}, {hx, 0, -hz}, {hx, 0, hz}, {-hx, 0, hz}};
    for (int i = 0; i < 4; ++i)
        bp.Box(Numbered("Corner post", i + 1), {t + 0.08f, wall, t + 0.08f}, c.Cream, centre + corners[i] + vec3(0, wall * 0.5f, 0));

    // A slate roof under snow and a stove pipe.
    const vec3 roof = centre + vec3(0, wall, 0);
    GableRoof(bp, "Roof", roof, 2.0f * hx + 0.5f, 2.0f * hz + 0.5f, 0.8f, 3, 2, n.Slate, n.Slate, Darker(n.Slate, 0.3f));
    SnowOnRoof(bp, n, "Roof snow", roof, 2.0f * hx + 0.4f, 2.0f * hz + 0.5f, 0.8f, 1);
    // At 0.35 behind the ridge the roof plane is about 0.55 above the wall top. The lower section
    // spans 0.3 to 0.7 and so passes through the slates, and the upper one carries on to 1.1,
    // where the cap begins.
    for (int k = 0; k < 2; ++k)
        bp.Round(Numbered("Stove pipe", k + 1), Shape::Cylinder, 0.16f, 0.4f, c.Metal,
                 centre + vec3(0.6f, wall + 0.5f + 0.4f * static_cast<float>(k), 0.35f), {}, 8);
    bp.Round("Pipe cap", Shape::Cone, 0.3f, 0.16f, c.Metal, centre + vec3(0.6f, wall + 1.18f, 0.35f), {}, 8);

    // A small porch with a bench, a bucket and ladle, and a woodpile.
    const float porchZ = centre.z - hz - 0.1f;
    for (int k = 0; k < 4; ++k)
        bp.Box(Numbered("Porch board", k + 1), {2.0f * hx + 0.2f, 0.06f, 0.2f - Joint}, bp.Vary(c.LightWood),
               {0, base - 0.03f, porchZ - 0.1f - 0.2f * static_cast<float>(k)});
    Blueprint::Part& bench = bp.Box("Bench", {0.8f, 0.06f, 0.3f}, c.LightWood, {-0.55f, base + 0.4f, porchZ - 0.45f});
    Blueprint::Child(bench, "Leg left", Shape::Box, {0.06f, 0.36f, 0.26f}, c.DarkWood, {-0.33f, -0.2f, 0});
    Blueprint::Child(bench, "Leg right", Shape::Box, {0.06f, 0.36f, 0.26f}, c.DarkWood, {0.33f, -0.2f, 0});
    Blueprint::Part& bucket = bp.Round("Bucket", Shape::Cylinder, 0.26f, 0.24f, c.LightWood, {0.5f, base + 0.12f, porchZ - 0.45f}, {}, 10);
    Blueprint::Child(bucket, "Hoop", Shape::Cylinder, {0.28f, 0.04f, 0.28f}, c.Metal, {0, 0.05f, 0});
    Blueprint::Child(bucket, "Ladle", Shape::Box, {0.04f, 0.4f, 0.04f}, c.DarkWood, {0.06f, 0.2f, 0}, {0, 0, -20});
    Woodpile(bp, n, "Firewood", {hx + 0.45f, 0.0f, -0.2f}, 3, 3);

    bp.OutlineRectangle({1.85f, 1.75f}, c.Outline);
    return bp.Finish();
}

// Follows the sauna's plan with more openings: the positions along the front are fractions of its
// full length, so the door stays centred and the windows stay even when hx changes.
game::StructureSource NorthRecipes::LogCabin(const game::WorldInfo::Palette& palette) {
    const North n = ColorsFor(palette);
    const Colors& c = n.C;
    Blueprint bp = Start("log_cabin", "Log Cabin", 233);
    const float hx = 1.5f, hz = 1.1f, base = 0.2f, wall = 1.6f, t = 0.18f;
    const vec3 centre(0, base, 0.2f);
    Blueprint::Ignored(bp.Box("Footing", {2.0f * hx + 0.3f, base, 2.0f * hz + 0.3f}, c.DarkStone, {0, base * 0.5f, 0.2f}));
    Pine(bp, n, "Pine", {-2.1f, 0.0f, 1.35f}, 2.1f);

    // Red log walls: a door between two windows at the front, one a side.
    const float front = 2.0f * hx + t, sideLength = 2.0f * hz - t;
    const float doorU = front * 0.5f, doorW = 0.62f, doorTop = 1.2f;
    const float winW = 0.56f, winLow = 0.6f, winHigh = 1.15f;
    // With a front 3.18 long the windows centre on 0.64 and 2.54 and the door on 1.59. The left
    // window ends at 0.92 and the door starts at 1.28, and a shutter has to fit between them.
    const float win1 = front * 0.2f, win2 = front * 0.8f;
    const std::vector<Opening> frontOpenings = {{doorU - doorW / 2, doorU + doorW / 2, 0.0f, doorTop},
                                                {win1 - winW / 2, win1 + winW / 2, winLow, winHigh},
                                                {win2 - winW / 2, win2 + winW / 2, winLow, winHigh}};
    const std::vector<Opening> side = {{sideLength / 2 - winW / 2, sideLength / 2 + winW / 2, winLow, winHigh}};
    const std::vector<Opening> back = {{front * 0.5f - winW / 2, front * 0.5f + winW / 2, winLow, winHigh}};
    // The same side openings serve the right and left walls. They are centred, so it makes no
    // difference that the two walls count their distance from opposite ends.
    const Walls w = FourWalls(bp, "Log", centre, hx, hz, wall, t, 0.8f, 0.2f, n.Log, frontOpenings, side, back, side);
    const float winY = (winLow + winHigh) * 0.5f;
    Door(bp, c, "Door", w.Front + vec3(doorU, doorTop * 0.5f - 0.05f, 0), 0, doorW, doorTop - 0.1f, t);
    Window(bp, c, "Front window left", w.Front + vec3(win1, winY, 0), 0, winW, winHigh - winLow, t);
    Window(bp, c, "Front window right", w.Front + vec3(win2, winY, 0), 0, winW, winHigh - winLow, t);
    Window(bp, c, "Right window", w.Right + Yaw({sideLength / 2, winY, 0}, -90), -90, winW, winHigh - winLow, t);
    Window(bp, c, "Left window", w.Left + Yaw({sideLength / 2, winY, 0}, 90), 90, winW, winHigh - winLow, t);
    Window(bp, c, "Back window", w.Back + Yaw({front * 0.5f, winY, 0}, 180), 180, winW, winHigh - winLow, t);
    // Numbers come out as 1 and 2 for the left window and 3 and 4 for the right. A shutter is half
    // a window wide and centred 0.78 of a window out, so its inner edge is at 0.53 and clears the
    // glass edge at 0.5.
    for (int k = 0; k < 2; ++k)
        for (int s = -1; s <= 1; s += 2)
            bp.Box(Numbered("Shutter", 2 * k + (s > 0 ? 2 : 1)), {winW * 0.5f, winHigh - winLow, 0.04f}, n.Pine,
                   w.Front + vec3((k ? win2 : win1) + static_cast<float>(s) * winW * 0.78f, winY, -t * 0.5f - 0.03f));
    const vec3 corners[4] = {{-hx, 0, -hz}, {hx, 0, -hz}, {hx, 0, hz}, {-hx, 0, hz}};
    for (int i = 0; i < 4; ++i)
        bp.Box(Numbered("Corner post", i + 1), {t + 0.08f, wall, t + 0.08f}, c.Cream, centre + corners[i] + vec3(0, wall * 0.5f, 0));

    // A slate roof with snow, and a granite chimney up the right end.
    const vec3 roof = centre + vec3(0, wall, 0);
    const float roofLength = 2.0f * hx + 0.6f, roofDepth = 2.0f * hz + 0.7f, rise = 1.1f;
    GableRoof(bp, "Roof", roof, roofLength, roofDepth, rise, 4, 3, n.Slate, n.Slate, Darker(n.Slate, 0.3f));
    SnowOnRoof(bp, n, "Roof snow", roof, roofLength - 0.1f, roofDepth, rise, 4);
    // The chimney is two stacks. This one stands outside the end wall and stops 0.2 above the wall
    // top, still under the roof's overhang; the next is set 0.25 further in and goes on up through
    // the slates.
    for (int k = 0; k < 9; ++k)
        bp.Box(Numbered("Chimney stone", k + 1), {0.4f, 0.2f, 0.4f}, bp.Vary(n.Granite),
               centre + vec3(hx + 0.2f, 0.1f + 0.2f * static_cast<float>(k), 0.1f), {0, k % 2 ? 90.0f : 0.0f, 0});
    for (int k = 0; k < 5; ++k)
        bp.Box(Numbered("Chimney top", k + 1), {0.36f, 0.2f, 0.36f}, bp.Vary(n.Granite),
               centre + vec3(hx - 0.05f, wall + 0.2f + 0.2f * static_cast<float>(k), 0.1f));
    bp.Box("Chimney cap", {0.46f, 0.08f, 0.46f}, c.DarkStone, centre + vec3(hx - 0.05f, wall + 1.24f, 0.1f));

    // A porch before the door under its own small roof, firewood by it.
    const float porchZ = centre.z - hz;
    for (int k = 0; k < 5; ++k)
        bp.Box(Numbered("Porch board", k + 1), {1.6f, 0.06f, 0.16f - Joint}, bp.Vary(c.LightWood),
               {0, base - 0.03f, porchZ - 0.08f - 0.16f * static_cast<float>(k)});
    for (int s = -1; s <= 1; s += 2)
        bp.Box(s < 0 ? "Porch post left" : "Porch post right", {0.1f, 1.45f, 0.1f}, c.Cream,
               {static_cast<float>(s) * 0.7f, base + 0.72f, porchZ - 0.75f});
    // The pitch of -14 degrees raises the edge at the house and lowers the front one, so the roof
    // sheds forward. Its snow is a child 0.07 above, half of both thicknesses added together, and
    // so lies on the surface at the same tilt.
    Blueprint::Part& porchRoof = bp.Box("Porch roof", {1.7f, 0.08f, 0.95f}, n.Slate, {0, base + 1.52f, porchZ - 0.42f}, {-14, 0, 0});
    Blueprint::Child(porchRoof, "Snow", Shape::Box, {1.6f, 0.06f, 0.8f}, n.Snow, {0, 0.07f, 0});
    Woodpile(bp, n, "Firewood", {-hx - 0.45f, 0.0f, -0.25f}, 3, 3);
    Blueprint::Part& lantern = bp.Box("Lantern", {0.14f, 0.2f, 0.14f}, c.Lamp, {0.5f, base + 1.25f, porchZ - 0.05f});
    Blueprint::Child(lantern, "Hood", Shape::Cone, {0.22f, 0.1f, 0.22f}, c.Metal, {0, 0.15f, 0});

    bp.OutlineRectangle({2.3f, 1.9f}, c.Outline);
    return bp.Finish();
}

// Builds an A-frame whose two roof slopes are also its side walls. The front glass and the back
// boards both take their height from heightAt, so they follow the slopes if halfWidth or rise
// changes.
game::StructureSource NorthRecipes::PineLodge(const game::WorldInfo::Palette& palette) {
    const North n = ColorsFor(palette);
    const Colors& c = n.C;
    Blueprint bp = Start("pine_lodge", "Pine Lodge", 239);
    // The big structures mark the blueprint here and also pass BigScale to Finish. Sizes in
    // between are written unscaled.
    bp.SetBig(true);
    Pine(bp, n, "Pine left", {-2.2f, 0.0f, 1.0f}, 2.4f);
    Pine(bp, n, "Pine right", {2.1f, 0.0f, 1.5f}, 2.0f);

    // A granite foundation, two courses high.
    const float hx = 1.5f, hz = 1.25f, found = 0.4f;
    FourWalls(bp, "Foundation", {0, 0, 0}, hx, hz, found, 0.25f, 0.5f, 0.2f, n.Granite);
    for (int k = 0; k < 5; ++k)
        bp.Box(Numbered("Floor board", k + 1), {2.0f * hx, 0.05f, (2.0f * hz) / 5.0f - Joint}, bp.Vary(c.LightWood),
               {0, found + 0.025f, -hz + 2.0f * hz * (static_cast<float>(k) + 0.5f) / 5.0f});

    // The A-frame: two steep slopes of slate shingles meeting at the ridge.
    const float halfWidth = 1.65f, rise = 3.2f, zFront = -hz - 0.15f, zBack = hz + 0.15f;
    const float slope = std::sqrt(halfWidth * halfWidth + rise * rise);
    // With a rise of 3.2 over 1.65 the slopes stand at about 62.7 degrees and are 3.6 long. Seven
    // rows are then 0.51 each.
    const float angle = std::atan2(rise, halfWidth);
    const int rows = 7, segments = 5;
    const float row = slope / static_cast<float>(rows);
    const float segment = (zBack - zFront) / static_cast<float>(segments);
    int tile = 0;
    for (int s = -1; s <= 1; s += 2) {
        const float side = static_cast<float>(s);
        const vec3 outward(side * std::sin(angle), std::cos(angle), 0);
        for (int r = 0; r < rows; ++r) {
            // Distance is measured up the slope from the foot to the middle of the row. Its cosine
            // part moves the shingle in toward the ridge and its sine part lifts it.
            const float along = row * (static_cast<float>(r) + 0.5f);
            for (int k = 0; k < segments; ++k) {
                const vec3 at(side * (halfWidth - along * std::cos(angle)), found + along * std::sin(angle),
                              zFront + segment * (static_cast<float>(k) + 0.5f));
                // A shingle is 0.03 longer than its row, so rows overlap, and 0.03 narrower than
                // its segment, so joints show. The counter runs over both slopes and numbers 2 * 7
                // * 5 = 70 tiles.
                bp.Box(Numbered("Shingle", ++tile), {row + 0.03f, 0.07f, segment - 0.03f},
                       bp.Vary(r == rows - 1 ? Darker(n.Slate, 0.1f) : n.Slate), at + outward * 0.04f,
                       {0, 0, -side * glm::degrees(angle)});
            }
        }
        // Snow lies on the lower, gentler-looking half of each slope.
        for (int k = 0; k < 2; ++k) {
            // Centred at 0.3 of the slope and 0.35 long, the snow covers from 0.125 to 0.475. The
            // 0.11 outward offset puts it on the shingles, whose outer face is at 0.04 + 0.035 =
            // 0.075.
            const float along = slope * 0.3f;
            bp.Box(Numbered(s < 0 ? "Snow left" : "Snow right", k + 1), {slope * 0.35f, 0.08f, (zBack - zFront) * 0.5f - 0.05f},
                   bp.Vary(n.Snow),
                   vec3(side * (halfWidth - along * std::cos(angle)), found + along * std::sin(angle),
                        zFront + (zBack - zFront) * (0.25f + 0.5f * static_cast<float>(k))) + outward * 0.11f,
                   {0, 0, -side * glm::degrees(angle)});
        }
    }
    bp.Box("Ridge", {0.2f, 0.14f, zBack - zFront + 0.06f}, Darker(n.Slate, 0.3f), {0, found + rise + 0.04f, 0});

    // The glass gable at the front: panes in timber frames, the door below.
    auto heightAt = [&](float x) { return rise * (1.0f - std::fabs(x) / halfWidth) - 0.12f; };
    const int columns = 7;
    const float colW = 2.0f * (halfWidth - 0.15f) / static_cast<float>(columns);
    const float bands[4] = {0.0f, 1.1f, 2.2f, rise};
    int pane = 0;
    for (int k = 0; k < columns; ++k) {
        const float x = -halfWidth + 0.15f + colW * (static_cast<float>(k) + 0.5f);
        // Takes the height at the column's outer edge, where the slope is lowest, so a
        // square-topped pane fits under it. The outermost column has 0.17 there, the next 1.0,
        // then 1.83, and the middle one 2.66.
        const float h = heightAt(std::fabs(x) + colW * 0.5f);
        for (int b = 0; b < 3; ++b) {
            if (k == columns / 2 && b == 0) continue; // the door
            const float top = std::min(bands[b + 1], h);
            // Bands that lie above the slope give a negative height and drop out here, along with
            // slivers too thin for a pane. The column with 1.83 gets one pane of the full 1.1 band
            // and one cut to 0.73, and the seven columns make ten panes in all.
            if (top - bands[b] < 0.15f) continue;
            bp.Box(Numbered("Glass pane", ++pane), {colW - 0.08f, top - bands[b] - 0.06f, 0.05f}, c.Glass,
                   {x, found + (bands[b] + top) * 0.5f, -hz});
        }
    }
    Door(bp, c, "Door", {0, found + 0.52f, -hz}, 0, colW - 0.06f, 1.0f, 0.1f);
    for (int k = 0; k <= columns; ++k) {
        const float x = -halfWidth + 0.15f + colW * static_cast<float>(k);
        const float h = heightAt(x);
        // The two outer frames, at 1.5 from the middle, would be just 0.17 tall and are left out.
        // Numbers follow k, so the mullions are named 2 to 7.
        if (h < 0.2f) continue;
        bp.Box(Numbered("Mullion", k + 1), {0.07f, h, 0.09f}, c.LightWood, {x, found + h * 0.5f, -hz});
    }
    for (int b = 1; b < 3; ++b) {
        // The width between the slopes at the height of the band, solved from heightAt with the
        // same 0.12. It comes to about 2.04 for the lower bar and 0.91 for the upper, and a change
        // to that margin must be made in both places.
        const float width = 2.0f * halfWidth * (1.0f - (bands[b] + 0.12f) / rise);
        bp.Box(Numbered("Transom", b), {width, 0.07f, 0.09f}, c.LightWood, {0, found + bands[b], -hz});
    }
    // The wall starts at the right end and runs toward negative x, so the distance u is turned
    // back into x before asking for the height.
    BoardWall(bp, "Back gable", {halfWidth - 0.15f, found, hz}, 180, 2.0f * (halfWidth - 0.15f),
              [&](float u) { return heightAt(halfWidth - 0.15f - u); }, 0.1f, 0.26f, n.Log);

    // A balcony deck before the glass, with its rail and steps.
    const float deckY = found;
    for (int k = 0; k < 5; ++k)
        bp.Box(Numbered("Deck board", k + 1), {2.8f, 0.06f, 0.15f - Joint}, bp.Vary(c.LightWood),
               {0, deckY - 0.03f, -hz - 0.22f - 0.15f * static_cast<float>(k)});
    const float deckFront = -hz - 0.95f;
    // Each post runs from the ground past the deck up to the rail, 0.4 + 0.7 = 1.1 tall, so the
    // same four posts carry both.
    for (int k = 0; k < 4; ++k)
        bp.Box(Numbered("Deck post", k + 1), {0.1f, deckY + 0.7f, 0.1f}, n.Log,
               {-1.35f + 0.9f * static_cast<float>(k), (deckY + 0.7f) * 0.5f, deckFront});
    bp.Box("Deck rail", {2.8f, 0.07f, 0.08f}, c.Cream, {0, deckY + 0.7f, deckFront});
    for (int s = -1; s <= 1; s += 2)
        bp.Box(s < 0 ? "Deck rail left" : "Deck rail right", {0.08f, 0.07f, 0.8f}, c.Cream,
               {static_cast<float>(s) * 1.4f, deckY + 0.7f, deckFront + 0.4f});
    for (int k = 0; k < 2; ++k)
        bp.Box(Numbered("Step", k + 1), {0.5f, 0.13f, 0.3f}, bp.Vary(n.Granite),
               {1.9f, 0.065f + 0.13f * static_cast<float>(k), deckFront + 0.6f - 0.3f * static_cast<float>(1 - k)});

    // A granite chimney through the right slope.
    for (int k = 0; k < 10; ++k)
        bp.Box(Numbered("Chimney stone", k + 1), {0.42f, 0.26f, 0.42f}, bp.Vary(n.Granite),
               {0.75f, found + 0.13f + 0.26f * static_cast<float>(k), 0.5f}, {0, k % 2 ? 90.0f : 0.0f, 0});
    bp.Box("Chimney cap", {0.52f, 0.08f, 0.52f}, c.DarkStone, {0.75f, found + 2.64f, 0.5f});

    bp.OutlineRectangle({2.1f, 2.0f}, c.Outline);
    return bp.Finish(BigScale);
}

// Stacks the tower from the ground up, each height derived from the one below: granite, ice rings,
// rim, lookout floor, eave. A change to the course height or ring count therefore carries through
// to the flag.
game::StructureSource NorthRecipes::IceWatchtower(const game::WorldInfo::Palette& palette) {
    const North n = ColorsFor(palette);
    const Colors& c = n.C;
    Blueprint bp = Start("ice_watchtower", "Ice Watchtower", 241);
    bp.SetBig(true);
    Blueprint::Ignored(bp.Round("Snow mound", Shape::Cylinder, 4.0f, 0.12f, Darker(n.Snow, 0.03f), {0, 0.06f, 0}, {}, 16));
    Pine(bp, n, "Pine left", {-2.2f, 0.0f, 0.5f}, 2.2f);
    Pine(bp, n, "Pine right", {2.1f, 0.0f, 0.9f}, 1.8f);

    // A granite base ring, then ice block rings with arrow slits and a door.
    const float base = 0.12f, radius = 1.3f;
    TowerWall(bp, "Granite", [&](int) { return radius + 0.1f; }, base, 0.3f, 2, 16, 0.36f, [&](int) { return n.Granite; }, 2);
    const int rings = 11, perRing = 14;
    // The ice begins where the two granite courses of 0.3 end.
    const float course = 0.32f, iceBase = base + 0.6f;
    const float step = 360.0f / perRing;
    // The angles lie whole block steps apart, at about 218.6, 321.4 and 90 degrees, the last being
    // seven steps round from the front. The test below allows one degree for rounding, far less
    // than the 25.7 degrees of a step.
    const float slits[3] = {270.0f - 2.0f * step, 270.0f + 2.0f * step, 90.0f};
    auto isSlit = [&](int ring, float deg) {
        if (ring != 5 && ring != 8) return false;
        for (float a : slits)
            if (std::fabs(std::remainder(deg - a, 360.0f)) < 1.0f) return true;
        return false;
    };
    // The returned width sizes the door, so the wall has to be laid first. The door's height of
    // 1.24 is the two granite courses and two ice courses together, 0.6 + 0.64.
    const float doorW = TowerWall(bp, "Ice", [&](int) { return radius; }, iceBase, course, rings, perRing, 0.3f,
                                  [&](int ring) { return ring % 2 ? n.Ice : Lighter(n.Ice, 0.2f); }, 2, isSlit);
    Door(bp, c, "Door", Around(270.0f) * (radius + 0.05f) + vec3(0, base + 0.64f, 0), 0, doorW, 1.24f, 0.36f);
    const float slitChord = 2.0f * (radius + 0.15f) * std::sin(glm::radians(step * 0.5f)) * 0.97f;
    int slit = 0;
    for (int ring : {5, 8})
        for (float deg : slits) {
            Blueprint::Part& frame = bp.Box(Numbered("Slit", ++slit), {slitChord, course - Joint * 0.5f, 0.3f}, n.DeepIce,
                                            Around(deg) * radius + vec3(0, iceBase + course * (static_cast<float>(ring) + 0.5f), 0),
                                            {0, TangentYaw(deg), 0});
            // The dark strip is 0.34 deep against the frame's 0.3, so it stands 0.02 proud on both
            // faces. At equal depth or less it would be hidden inside the ice.
            Blueprint::Child(frame, "Dark", Shape::Box, {0.08f, course - 0.1f, 0.34f}, Darker(c.Metal, 0.4f), {0, 0, 0});
        }

    // Corbels with icicles, then a timber lookout with a snowy roof and a flag.
    const float rim = iceBase + course * static_cast<float>(rings);
    Ring(bp, "Corbel", {0, 0, 0}, radius + 0.12f, rim, perRing, 0.26f, 0.5f, step * 0.5f, n.DeepIce);
    for (int k = 0; k < 8; ++k) {
        const float deg = 45.0f * static_cast<float>(k) + 10.0f;
        // The half turn points the cones downward. Their broad ends reach 0.03 above the rim, into
        // the corbels, so no gap shows where they hang.
        bp.Round(Numbered("Icicle", k + 1), Shape::Cone, 0.12f, 0.34f, Lighter(n.Ice, 0.3f),
                 Around(deg) * (radius + 0.3f) + vec3(0, rim - 0.14f, 0), {180, 0, 0}, 6);
    }
    const float floorY = rim + 0.26f;
    for (int k = 0; k < 12; ++k) {
        const float deg = 30.0f * static_cast<float>(k);
        bp.Box(Numbered("Lookout plank", k + 1), {0.75f, 0.08f, 0.8f}, bp.Vary(c.LightWood),
               Around(deg) * (radius - 0.05f) + vec3(0, floorY + 0.04f, 0), {0, TangentYaw(deg), 0});
    }
    for (int k = 0; k < 6; ++k) {
        const float deg = 60.0f * static_cast<float>(k) + 30.0f;
        bp.Box(Numbered("Lookout post", k + 1), {0.12f, 1.3f, 0.12f}, n.Log, Around(deg) * (radius + 0.2f) + vec3(0, floorY + 0.73f, 0));
        // A rail joins this post to the next, 60 degrees on, and the last one wraps round to the
        // first. Its middle faces 30 degrees past the post, hence the yaw. On a hexagon the side
        // equals the radius, so each rail is 1.5 long.
        const vec3 a = Around(deg) * (radius + 0.2f), b = Around(deg + 60.0f) * (radius + 0.2f);
        bp.Box(Numbered("Lookout rail", k + 1), {glm::length(b - a), 0.08f, 0.08f}, c.Cream, (a + b) * 0.5f + vec3(0, floorY + 0.55f, 0),
               {0, TangentYaw(deg + 30.0f), 0});
    }
    // The posts stand on the planks at 0.08 and are 1.3 tall, so their tops meet the roof at 1.38
    // above the floor.
    const float eave = floorY + 1.38f;
    bp.Round("Roof", Shape::Cone, 2.0f * radius + 0.9f, 1.4f, n.Slate, {0, eave + 0.7f, 0}, {0, 30, 0}, 6);
    // The snow cap runs just proud of the roof's upper half.
    bp.Round("Roof snow", Shape::Cone, 1.9f, 0.78f, n.Snow, {0, eave + 1.09f, 0}, {0, 30, 0}, 6);
    bp.Round("Flag pole", Shape::Cylinder, 0.06f, 0.9f, c.Metal, {0, eave + 1.75f, 0}, {}, 6);
    Blueprint::Part& flag = bp.Box("Flag", {0.5f, 0.3f, 0.03f}, c.Main, {0.27f, eave + 2.02f, 0});
    Blueprint::Child(flag, "Stripe", Shape::Box, {0.5f, 0.08f, 0.035f}, c.Cream, {0, 0, 0});

    // Torches either side of the door.
    for (int s = -1; s <= 1; s += 2) {
        Blueprint::Part& torch = bp.Round(s < 0 ? "Torch left" : "Torch right", Shape::Cylinder, 0.07f, 0.4f, c.DarkWood,
                                          Around(270.0f + static_cast<float>(s) * 24.0f) * (radius + 0.3f) + vec3(0, base + 1.2f, 0), {}, 6);
        Blueprint::Child(torch, "Flame", Shape::Cone, {0.14f, 0.22f, 0.14f}, c.Lamp, {0, 0.3f, 0});
    }

    bp.OutlineCircle(2.15f, c.Outline);
    return bp.Finish(BigScale);
}

// Stands a tower on a two-course plinth and a hut beside it. The radius at the top comes back from
// LighthouseTower and sizes the lantern room, so the tower must be built first.
game::StructureSource NorthRecipes::SnowLighthouse(const game::WorldInfo::Palette& palette) {
    const North n = ColorsFor(palette);
    const Colors& c = n.C;
    Blueprint bp = Start("snow_lighthouse", "Snow Lighthouse", 251);
    bp.SetBig(true);
    const vec3 rocks[6] = {{-1.8f, 0.2f, -0.4f}, {-1.5f, 0.15f, 1.1f}, {1.3f, 0.22f, -1.3f}, {0.5f, 0.12f, 1.85f}, {-0.7f, 0.1f, -1.8f}, {2.3f, 0.15f, 1.6f}};
    for (int i = 0; i < 6; ++i) {
        Blueprint::Part& rock = Blueprint::Ignored(bp.Round(Numbered("Rock", i + 1), Shape::Sphere, 0.6f + 0.12f * static_cast<float>(i % 3), 0,
                                                            Darker(n.Granite, 0.1f + 0.05f * static_cast<float>(i % 2)), rocks[i], {}, 8));
        // The snow ball is smaller than the rock but sits 0.12 higher, so just its top shows. For
        // the smallest rock it reaches 0.345 above the centre against the rock's 0.3.
        Blueprint::Child(rock, "Snow", Shape::Sphere, glm::vec3(0.45f + 0.1f * static_cast<float>(i % 3)), n.Snow, {0, 0.12f, 0});
    }

    // A granite plinth, then a tall tower of red and white bands.
    const float base = 0.0f, plinth = 0.5f;
    // Shared by both courses through the pointer, so names run on from the first course to the
    // second. The 12 degree turn of the second course is nearly half the 25.7 degree stone spacing
    // and staggers the joints.
    int stone = 0;
    for (int k = 0; k < 2; ++k)
        Ring(bp, "Plinth stone", {0, 0, 0}, 1.45f, base + 0.25f * static_cast<float>(k), 14, 0.25f, 0.4f,
             k % 2 ? 12.0f : 0.0f, n.Granite, {}, &stone);
    const int rings = 14, perRing = 13;
    const float course = 0.45f;
    const float topRadius = LighthouseTower(bp, c, plinth, course, rings, perRing, 1.15f, 0.028f, c.Main, n.Snow, 7, 10, 1.2f);

    // The gallery, the lantern room and its roof under snow.
    const float deck = plinth + course * static_cast<float>(rings);
    LanternTop(bp, c, deck, topRadius, c.Cream, c.Main);
    bp.Round("Roof snow", Shape::Cone, 0.9f, 0.45f, n.Snow, {0, deck + 1.26f + 0.56f, 0}, {}, 12);

    // The keeper's hut against the tower's right side.
    const vec3 hut(2.2f, plinth, 0.35f);
    const float hx = 0.5f, hz = 0.55f, wall = 1.0f, t = 0.14f;
    const float hutSide = 2.0f * hz - t;
    // The two empty lists hold the places of the right and back walls, so that the window opening
    // reaches the left wall.
    const Walls w = FourWalls(bp, "Hut", hut, hx, hz, wall, t, 0.4f, 0.25f, n.Log, {{0.35f, 0.85f, 0.0f, 0.8f}}, {}, {},
                              {{hutSide * 0.5f - 0.2f, hutSide * 0.5f + 0.2f, 0.4f, 0.75f}});
    Door(bp, c, "Hut door", w.Front + vec3(0.6f, 0.4f, 0), 0, 0.5f, 0.78f, t);
    Window(bp, c, "Hut window", w.Left + Yaw({hutSide * 0.5f, 0.575f, 0}, 90), 90, 0.4f, 0.35f, t);
    const vec3 roof = hut + vec3(0, wall, 0);
    GableRoof(bp, "Hut roof", roof, 2.0f * hx + 0.3f, 2.0f * hz + 0.4f, 0.55f, 2, 2, n.Slate, n.Slate, Darker(n.Slate, 0.3f));
    SnowOnRoof(bp, n, "Hut snow", roof, 2.0f * hx + 0.2f, 2.0f * hz + 0.4f, 0.55f, 2);
    // Three steps climb inward to the front of the plinth, with tops at 0.16, 0.32 and 0.48, just
    // below its 0.5.
    for (int k = 0; k < 3; ++k)
        bp.Box(Numbered("Plinth step", k + 1), {0.9f, 0.16f, 0.3f}, bp.Vary(n.Granite),
               {0, 0.08f + 0.16f * static_cast<float>(k), -1.95f + 0.22f * static_cast<float>(k)});

    bp.OutlineCircle(2.4f, c.Outline);
    return bp.Finish(BigScale);
}

} // namespace content_gen
