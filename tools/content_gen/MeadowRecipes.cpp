/*
 * Builds the eight meadow structures as part lists, from a stone well up to a lighthouse. A recipe
 * takes its colours from the palette, starts its own Blueprint, puts down ground scenery marked
 * Ignored, then adds the parts to be built, draws an outline and returns what Finish gives, so no
 * state passes from one recipe to the next. Heights run up y from the ground at zero and the front
 * faces -z, which is 270 degrees for Around. Later parts take their heights from earlier sizes, so
 * a changed wall or course carries upwards only where the sum uses the named constant. Child
 * pieces hang on a part in that part's own space and are attached before the next part is added.
 */
#include "MeadowRecipes.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace content_gen {

// Runs the recipes left to right, as a braced list guarantees, and the vector keeps that order,
// with the quick Well first. The three big structures stand at the end.
std::vector<game::StructureSource> MeadowRecipes::All(const game::WorldInfo::Palette& palette) {
    return {Well(palette), Cottage(palette), Gazebo(palette), Bridge(palette),
            Barn(palette), Windmill(palette), Tower(palette), Lighthouse(palette)};
}

game::StructureSource MeadowRecipes::Well(const game::WorldInfo::Palette& palette) {
    const Colors c = ColorsOf(palette);
    Blueprint bp = Start("well", "Well", 11);
    Blueprint::Ignored(bp.Round("Cobbles", Shape::Cylinder, 2.6f, 0.06f, c.Road, {0, 0.03f, 0}, {}, 16));
    Blueprint::Ignored(bp.Round("Water", Shape::Cylinder, 1.05f, 0.05f, c.Water, {0, 0.5f, 0}, {}, 16));
    Bush(bp, c, "Bush", {-1.15f, 0.0f, 0.75f}, 0.45f);
    Flowers(bp, c, "Flowers left", {-0.95f, 0.0f, -0.95f});
    Flowers(bp, c, "Flowers right", {1.05f, 0.0f, -0.8f});

    // The first build: short enough to finish in a minute or two with one
    // worker and the first upgrades, so a few big stones a ring.
    const float radius = 0.68f;
    // Three courses share the 0.8 of wall, about 0.267 each, so changing the ring count alters the
    // stone height but not the wall's top. Every second ring is turned by half a stone, 180 / 7 or
    // about 25.7 degrees, so upright joints do not line up. One counter is handed to all three
    // calls by address.
    const int rings = 3, perRing = 7;
    const float course = 0.8f / static_cast<float>(rings);
    int stone = 0;
    for (int ring = 0; ring < rings; ++ring)
        Ring(bp, "Stone", {0, 0, 0}, radius, 0.06f + course * static_cast<float>(ring), perRing, course, 0.24f,
             ring % 2 ? 180.0f / perRing : 0.0f, c.Stone, {}, &stone);
    // The wall ends at 0.06 + 0.8 = 0.86, which is where the coping is placed. That height is
    // written out, so it has to follow if the wall's 0.06 start or 0.8 height changes. Its
    // quarter-stone turn keeps its joints off those of both ring positions below.
    Ring(bp, "Coping", {0, 0, 0}, radius + 0.02f, 0.86f, perRing, 0.08f, 0.32f, 90.0f / perRing, Lighter(c.Stone, 0.2f));

    // The posts reach the roof's eaves; each carries its brace.
    const float eaves = 1.64f;
    // A post starts at 0.06 and is 1.58 tall, so its centre lies at 0.85 and its top meets the
    // eaves at 1.64. The brace is wanted at a height of 0.96 above the ground, but a child's
    // offset counts from its parent's centre, hence the subtraction: 0.96 - 0.85 = 0.11.
    for (int side = -1; side <= 1; side += 2) {
        const float x = 0.86f * static_cast<float>(side);
        Blueprint::Part& post = bp.Box(side < 0 ? "Post left" : "Post right", {0.12f, eaves - 0.06f, 0.12f},
                                       bp.Vary(c.Main), {x, 0.06f + (eaves - 0.06f) * 0.5f, 0});
        Blueprint::Child(post, "Brace", Shape::Box, {0.3f, 0.1f, 0.1f}, c.DarkWood, {0, 0.96f - post.Position.y, 0});
    }
    // The winch is one piece: the axle across the posts with its crank, and
    // the rope and bucket hanging from it.
    Blueprint::Part& axle = bp.Round("Winch", Shape::Cylinder, 0.1f, 1.86f, c.DarkWood, {0, 1.42f, 0}, {0, 0, 90}, 8);
    // Children are in the axle's turned space: its length runs along y, and
    // its x points down.
    Blueprint::Child(axle, "Crank", Shape::Box, {0.3f, 0.06f, 0.06f}, c.Metal, {0.1f, -1.0f, 0});
    Blueprint::Child(axle, "Handle", Shape::Cylinder, {0.05f, 0.2f, 0.05f}, c.DarkWood, {0.24f, -1.08f, 0});
    Blueprint::Child(axle, "Rope", Shape::Cylinder, {0.025f, 0.55f, 0.025f}, c.Hay, {0.32f, 0, 0}, {0, 0, 90});
    Blueprint::Child(axle, "Bucket", Shape::Cylinder, {0.26f, 0.24f, 0.26f}, c.DarkWood, {0.7f, 0, 0}, {0, 0, 90});
    Blueprint::Child(axle, "Band", Shape::Cylinder, {0.275f, 0.04f, 0.275f}, c.Metal, {0.64f, 0, 0}, {0, 0, 90});
    GableRoof(bp, "Roof", {0, eaves, 0}, 2.1f, 1.3f, 0.55f, 1, 2, c.Trim, c.Trim, c.DarkWood);

    bp.OutlineCircle(1.45f, c.Outline);
    return bp.Finish();
}

game::StructureSource MeadowRecipes::Cottage(const game::WorldInfo::Palette& palette) {
    const Colors c = ColorsOf(palette);
    Blueprint bp = Start("cottage", "Cottage", 23);
    Blueprint::Ignored(bp.Box("Foundation", {3.4f, 0.2f, 2.8f}, c.DarkStone, {0, 0.1f, 0}));
    for (int i = 0; i < 3; ++i)
        Blueprint::Ignored(bp.Round(Numbered("Path stone", i + 1), Shape::Cylinder, 0.42f, 0.04f, c.Road,
                                    {0.05f * static_cast<float>(i % 2), 0.02f, -1.65f - 0.45f * static_cast<float>(i)}, {}, 10));
    Bush(bp, c, "Bush left", {-1.85f, 0.0f, -1.35f}, 0.5f);
    Bush(bp, c, "Bush right", {1.85f, 0.0f, -1.2f}, 0.42f);
    Flowers(bp, c, "Flowers", {-0.75f, 0.0f, -1.62f});

    // The walls are centred on the lines x = ±hx and z = ±hz. Front and back run through the
    // corners, 3.0 + 0.14 = 3.14 long, while the ends fit between them at 2.4 - 0.14 = 2.26.
    // Lengthening the ends by t would make the planks overlap at the corners.
    const float hx = 1.5f, hz = 1.2f, base = 0.2f, height = 1.6f, t = 0.14f;
    // The height of 1.6 is eight courses of 0.2, and the opening edges at 0.6 and 1.2 are three
    // and six courses up. Keep them on multiples of the course so that the openings begin and end
    // at a joint.
    const float plank = 0.5f, course = 0.2f;
    const float frontLength = 2.0f * hx + t;
    const float sideLength = 2.0f * hz - t;
    const float windowW = 0.6f, windowLow = 0.6f, windowHigh = 1.2f;
    const float doorW = 0.62f, doorTop = 1.2f;

    // Front (door between two windows) and back (two windows); then the ends.
    const float doorU = frontLength * 0.5f;
    const float win1 = frontLength * 0.2f, win2 = frontLength * 0.8f;
    // An opening is given as from and to along the wall, then bottom and top above the wall's
    // base. With a front of 3.14 the door takes 1.26 to 1.88 and the left window about 0.33 to
    // 0.93. The window centres at 0.2 and 0.8 of the length mirror each other, so the back can use
    // the same numbers although it is measured from the opposite end.
    const std::vector<Opening> front = {{doorU - doorW / 2, doorU + doorW / 2, 0.0f, doorTop},
                                        {win1 - windowW / 2, win1 + windowW / 2, windowLow, windowHigh},
                                        {win2 - windowW / 2, win2 + windowW / 2, windowLow, windowHigh}};
    const std::vector<Opening> back = {{win1 - windowW / 2, win1 + windowW / 2, windowLow, windowHigh},
                                       {win2 - windowW / 2, win2 + windowW / 2, windowLow, windowHigh}};
    const float sideU = sideLength * 0.5f;
    const std::vector<Opening> side = {{sideU - windowW / 2, sideU + windowW / 2, windowLow, windowHigh}};

    // The four walls are walked round the house, each starting where the one before ends: front
    // towards +x, right towards +z, back towards -x, left towards -z. The yaws 0, -90, 180 and 90
    // given below turn the wall's own x into those directions. A start point and its yaw belong
    // together; changing one alone swings the wall away from the house.
    const vec3 frontStart(-hx - t / 2, base, -hz);
    const vec3 rightStart(hx, base, -hz + t / 2);
    const vec3 backStart(hx + t / 2, base, hz);
    const vec3 leftStart(-hx, base, hz - t / 2);
    CoursedWall(bp, "Front plank", frontStart, 0, frontLength, height, t, plank, course, c.Main, front);
    CoursedWall(bp, "Right plank", rightStart, -90, sideLength, height, t, plank, course, c.Main, side);
    CoursedWall(bp, "Back plank", backStart, 180, frontLength, height, t, plank, course, c.Main, back);
    CoursedWall(bp, "Left plank", leftStart, 90, sideLength, height, t, plank, course, c.Main, side);

    // The windows' middle is 0.2 + 0.9 = 1.1 above the ground. The wall starts already contain
    // base, so it is taken off again in the offsets below. Each offset is measured along its wall
    // and turned by that wall's yaw before being added, which puts the window in the opening left
    // by CoursedWall.
    const float windowY = base + (windowLow + windowHigh) * 0.5f;
    // The door is 1.1 tall with its centre 0.55 above the base, so it stands on the base and stops
    // 0.1 below the opening's top at 1.2.
    Door(bp, c, "Door", frontStart + Yaw({doorU, doorTop * 0.5f - 0.05f, 0}, 0), 0, doorW, doorTop - 0.1f, t);
    Window(bp, c, "Front window left", frontStart + Yaw({win1, windowY - base, 0}, 0), 0, windowW, windowHigh - windowLow, t);
    Window(bp, c, "Front window right", frontStart + Yaw({win2, windowY - base, 0}, 0), 0, windowW, windowHigh - windowLow, t);
    Window(bp, c, "Back window left", backStart + Yaw({win1, windowY - base, 0}, 180), 180, windowW, windowHigh - windowLow, t);
    Window(bp, c, "Back window right", backStart + Yaw({win2, windowY - base, 0}, 180), 180, windowW, windowHigh - windowLow, t);
    Window(bp, c, "Right window", rightStart + Yaw({sideU, windowY - base, 0}, -90), -90, windowW, windowHigh - windowLow, t);
    Window(bp, c, "Left window", leftStart + Yaw({sideU, windowY - base, 0}, 90), 90, windowW, windowHigh - windowLow, t);

    // Corner posts hide where the walls meet.
    const vec3 corners[4] = {{-hx, 0, -hz}, {hx, 0, -hz}, {hx, 0, hz}, {-hx, 0, hz}};
    // At 0.2 square the posts stand 0.03 proud of the 0.14 thick walls on both faces.
    for (int i = 0; i < 4; ++i)
        bp.Box(Numbered("Corner post", i + 1), {t + 0.06f, height, t + 0.06f}, c.DarkWood,
               corners[i] + vec3(0, base + height * 0.5f, 0));

    GableRoof(bp, "Roof", {0, base + height, 0}, 2.0f * hx + 0.6f, 2.0f * hz + 0.7f, 1.1f, 4, 3, c.Trim, c.Trim,
              Darker(c.Trim, 0.3f));

    // The brick centres climb from 2.05 in steps of 0.2 to 3.25, which puts the top of the stack
    // at 3.35. A brick is square in plan, so the quarter turn on every second one leaves the
    // outline of the chimney unchanged.
    for (int i = 0; i < 7; ++i)
        bp.Box(Numbered("Chimney brick", i + 1), {0.36f, 0.2f, 0.36f}, bp.Vary(c.Stone),
               {0.85f, 2.05f + 0.2f * static_cast<float>(i), 0.55f}, {0, i % 2 ? 90.0f : 0.0f, 0});
    // The 1.4 is the seven bricks' total height. The cap's centre comes to 3.39 and its underside
    // to 3.35, exactly on the last brick, so a different brick count needs a different number
    // here.
    bp.Box("Chimney cap", {0.46f, 0.08f, 0.46f}, c.DarkStone, {0.85f, 2.05f + 1.4f - 0.06f, 0.55f});

    bp.OutlineRectangle({1.95f, 1.75f}, c.Outline);
    return bp.Finish();
}

game::StructureSource MeadowRecipes::Gazebo(const game::WorldInfo::Palette& palette) {
    const Colors c = ColorsOf(palette);
    Blueprint bp = Start("gazebo", "Gazebo", 37);
    const float radius = 1.45f;
    Blueprint::Ignored(bp.Round("Plinth", Shape::Cylinder, 2.0f * radius + 0.3f, 0.22f, c.Stone, {0, 0.11f, 0}, {0, 22.5f, 0}, 8));
    Flowers(bp, c, "Flowers left", {-1.5f, 0.0f, -1.45f});
    Flowers(bp, c, "Flowers right", {1.55f, 0.0f, -1.35f});
    Bush(bp, c, "Bush", {1.6f, 0.0f, 1.3f}, 0.55f);

    // Deck boards across x, cut to the octagon (flat sides facing the axes).
    const float apothem = radius * std::cos(glm::pi<float>() / 8.0f);
    int board = 0;
    for (float z = -apothem + 0.1f; z < apothem - 0.05f; z += 0.2f) {
        // Near the middle the straight sides limit a board, and further out the slanting ones do,
        // along which |x| + |z| equals sqrt(2) times the apothem. The first board, at z = -1.24,
        // gets about 1.89 - 1.24 - 0.06 = 0.595 to either side; within |z| of 0.55 the boards keep
        // their full half length of 1.28. The 0.06 holds the ends back from the edge.
        const float half = std::min(apothem, std::sqrt(2.0f) * apothem - std::fabs(z)) - 0.06f;
        bp.Box(Numbered("Deck board", ++board), {2.0f * half, 0.06f, 0.2f - Joint}, bp.Vary(c.LightWood), {0, 0.25f, z});
    }
    bp.Box("Step", {0.9f, 0.11f, 0.3f}, bp.Vary(c.Stone), {0, 0.055f, -radius - 0.25f});

    // Posts at the octagon's corners; the side facing the gate (-z) is open.
    const float postY = 0.28f, postH = 1.75f;
    int rail = 0, baluster = 0;
    for (int k = 0; k < 8; ++k) {
        const float deg = 22.5f + 45.0f * static_cast<float>(k);
        bp.Round(Numbered("Post", k + 1), Shape::Cylinder, 0.14f, postH, c.Cream, Around(deg) * (radius - 0.08f) + vec3(0, postY + postH * 0.5f, 0), {}, 8);
        // Side k runs from corner k to the next, and its middle lies at deg + 22.5. For the last
        // side the next angle is 382.5, which needs no wrapping because it is only used as a
        // direction.
        const float next = deg + 45.0f;
        const vec3 a = Around(deg) * (radius - 0.08f), b = Around(next) * (radius - 0.08f);
        const vec3 mid = (a + b) * 0.5f;
        const float length = glm::length(b - a);
        const float yaw = TangentYaw(deg + 22.5f);
        bp.Box(Numbered("Beam", k + 1), {length + 0.1f, 0.14f, 0.12f}, bp.Vary(c.Main), mid + vec3(0, postY + postH - 0.07f, 0), {0, yaw, 0});
        // The open side is k = 5, from 247.5 to 292.5 degrees with its middle at 270. The test
        // comes after the post and the beam, so the entrance keeps both and loses just its rails
        // and balusters. The separate counters keep the numbers free of gaps across the skipped
        // side: 14 rails and 21 balusters.
        const bool open = std::fabs(deg + 22.5f - 270.0f) < 1.0f;
        if (open) continue;
        bp.Box(Numbered("Rail", ++rail), {length - 0.12f, 0.06f, 0.07f}, c.Cream, mid + vec3(0, postY + 0.85f, 0), {0, yaw, 0});
        bp.Box(Numbered("Rail", ++rail), {length - 0.12f, 0.05f, 0.06f}, c.Cream, mid + vec3(0, postY + 0.18f, 0), {0, yaw, 0});
        for (int i = 1; i <= 3; ++i) {
            // Three balusters at a quarter, half and three quarters of the side divide it into
            // equal gaps; the posts already stand at the ends.
            const vec3 at = a + (b - a) * (static_cast<float>(i) / 4.0f);
            bp.Box(Numbered("Baluster", ++baluster), {0.045f, 0.62f, 0.045f}, c.Cream, at + vec3(0, postY + 0.52f, 0), {0, yaw, 0});
        }
    }

    // An eight-sided roof over the posts, ribs on its edges, a crown on top.
    const float eave = postY + postH;
    const float roofRadius = radius + 0.3f, roofRise = 1.15f;
    bp.Round("Roof", Shape::Cone, 2.0f * roofRadius, roofRise, c.Trim, {0, eave + roofRise * 0.5f, 0}, {0, 22.5f, 0}, 8);
    // A rib is the sloping edge of the cone, the hypotenuse over a run of 1.75 and a rise of 1.15:
    // about 2.09 long at a pitch of 33 degrees.
    const float ribLength = std::sqrt(roofRadius * roofRadius + roofRise * roofRise);
    const float ribPitch = glm::degrees(std::atan2(roofRise, roofRadius));
    for (int k = 0; k < 8; ++k) {
        const float deg = 22.5f + 45.0f * static_cast<float>(k);
        const vec3 foot = Around(deg) * roofRadius + vec3(0, eave, 0);
        const vec3 apex(0, eave + roofRise, 0);
        // The yaw of 180 - deg points the rib's own +x inwards, so that a positive pitch lifts the
        // end at the apex. With a yaw of -deg the rib would slope the wrong way. The extra 0.03
        // keeps it showing above the roof's surface.
        bp.Box(Numbered("Roof rib", k + 1), {ribLength, 0.07f, 0.09f}, Darker(c.Trim, 0.25f), (foot + apex) * 0.5f + vec3(0, 0.03f, 0),
               {0, 180.0f - deg, ribPitch});
        // The side of an octagon whose corners lie at roofRadius, about 1.34. The board is set at
        // that octagon's apothem, about 1.62 out, since the middle of a side is nearer the centre
        // than its corners.
        const float side = 2.0f * roofRadius * std::sin(glm::pi<float>() / 8.0f);
        bp.Box(Numbered("Eave board", k + 1), {side, 0.1f, 0.06f}, c.Cream,
               Around(deg + 22.5f) * (roofRadius * std::cos(glm::pi<float>() / 8.0f)) + vec3(0, eave - 0.03f, 0),
               {0, TangentYaw(deg + 22.5f), 0});
    }
    bp.Round("Crown", Shape::Cone, 0.4f, 0.35f, Darker(c.Trim, 0.2f), {0, eave + roofRise + 0.1f, 0}, {0, 22.5f, 0}, 8);
    bp.Round("Finial", Shape::Sphere, 0.16f, 0.16f, c.Lamp, {0, eave + roofRise + 0.33f, 0}, {}, 8);

    for (int side = -1; side <= 1; side += 2) {
        Blueprint::Part& bench = bp.Box(side < 0 ? "Bench left" : "Bench right", {0.3f, 0.06f, 1.1f}, c.Main,
                                        {0.85f * static_cast<float>(side), 0.62f, 0.1f});
        // The legs reach from the seat's underside at 0.59 down to 0.27, just into the deck whose
        // top is at 0.28, so no gap shows.
        Blueprint::Child(bench, "Leg front", Shape::Box, {0.24f, 0.32f, 0.06f}, c.DarkWood, {0, -0.19f, -0.42f});
        Blueprint::Child(bench, "Leg back", Shape::Box, {0.24f, 0.32f, 0.06f}, c.DarkWood, {0, -0.19f, 0.42f});
    }

    bp.OutlineCircle(radius + 0.45f, c.Outline);
    return bp.Finish();
}

game::StructureSource MeadowRecipes::Bridge(const game::WorldInfo::Palette& palette) {
    const Colors c = ColorsOf(palette);
    Blueprint bp = Start("bridge", "Bridge", 41);
    const float span = 1.7f;     // half the length between the banks
    const float width = 1.2f;    // of the deck
    const float bank = 0.3f;     // the banks' top
    const float arch = 0.5f;     // how much higher the middle is
    // A quarter wave either side of the middle: the deck is at 0.3 above the banks' ends, where
    // the cosine is zero, and at 0.3 + 0.5 = 0.8 in the centre. Everything that follows the arch
    // asks this function for its height, so the shape can be changed here together with deckAngle.
    auto deckY = [&](float x) { return bank + arch * std::cos(glm::half_pi<float>() * x / span); };
    auto deckAngle = [&](float x) {
        // The derivative of deckY, and it has to stay so or the boards will not lie along the
        // curve. It is zero in the middle and about ±0.46 at the ends, a tilt of nearly 25
        // degrees, rising on the left and falling on the right.
        const float slope = -arch * glm::half_pi<float>() / span * std::sin(glm::half_pi<float>() * x / span);
        return glm::degrees(std::atan(slope));
    };

    Blueprint::Ignored(bp.Box("Stream", {2.6f, 0.03f, 3.4f}, c.Water, {0, 0.015f, 0}));
    for (int s = -1; s <= 1; s += 2) {
        const float x = static_cast<float>(s) * (span + 0.35f);
        Blueprint::Ignored(bp.Box(s < 0 ? "Bank left" : "Bank right", {0.9f, bank, 3.4f}, Darker(c.Ground, 0.15f), {x, bank * 0.5f, 0}));
    }
    const vec3 rocks[5] = {{-1.15f, 0.05f, -1.3f}, {1.05f, 0.06f, -1.0f}, {-0.9f, 0.04f, 1.25f}, {1.2f, 0.05f, 1.4f}, {0.5f, 0.03f, -1.55f}};
    for (int i = 0; i < 5; ++i)
        Blueprint::Ignored(bp.Round(Numbered("Rock", i + 1), Shape::Sphere, 0.22f + 0.05f * static_cast<float>(i % 3), 0, c.DarkStone, rocks[i], {}, 8));
    Bush(bp, c, "Reeds", {-1.25f, 0.0f, 1.45f}, 0.35f);

    // Stone abutments on each bank carry the ends.
    int stone = 0;
    for (int s = -1; s <= 1; s += 2)
        for (int layer = 0; layer < 2; ++layer)
            for (int k = 0; k < 3; ++k) {
                // The stones are 0.44 deep and 0.45 apart, leaving a thin joint. The lower layer
                // fills 0.15 to 0.3, level with the bank's top, and the upper one 0.3 to 0.45,
                // shifted by 0.1 so that the joints are broken.
                const float z = (static_cast<float>(k) - 1.0f) * 0.45f;
                bp.Box(Numbered("Abutment stone", ++stone), {0.42f, 0.15f, 0.44f}, bp.Vary(c.Stone),
                       {static_cast<float>(s) * (span - 0.05f), bank + 0.075f + 0.15f * static_cast<float>(layer) - 0.15f, z + (layer ? 0.1f : 0.0f)});
            }

    // Two curved stringers, the deck boards on them, then posts and handrails.
    const int stringerSegments = 8;
    for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < stringerSegments; ++i) {
            // The curve is replaced by eight straight chords, each ending where the next begins. A
            // stringer's centre runs 0.1 below the deck line: half its own 0.14 plus half a
            // board's 0.06, so the boards rest on it. The 0.02 added to the length covers the
            // wedge that opens where two chords meet at an angle.
            const float x0 = -span + 2.0f * span * static_cast<float>(i) / stringerSegments;
            const float x1 = -span + 2.0f * span * static_cast<float>(i + 1) / stringerSegments;
            const vec3 a(x0, deckY(x0) - 0.1f, static_cast<float>(side) * (width * 0.5f - 0.08f));
            const vec3 b(x1, deckY(x1) - 0.1f, a.z);
            bp.Box(Numbered(side < 0 ? "Stringer front" : "Stringer back", i + 1), {glm::length(b - a) + 0.02f, 0.14f, 0.1f},
                   c.DarkWood, (a + b) * 0.5f, {0, 0, glm::degrees(std::atan2(b.y - a.y, b.x - a.x))});
        }
    const int boards = 19;
    for (int i = 0; i < boards; ++i) {
        // The half step puts a board at the middle of each of 19 equal slices, and board 10 lies
        // exactly at x = 0. The slices are equal in x, not along the arch, so the gaps widen a
        // little towards the steeper ends.
        const float x = -span + 2.0f * span * (static_cast<float>(i) + 0.5f) / boards;
        bp.Box(Numbered("Deck board", i + 1), {2.0f * span / boards - Joint, 0.06f, width}, bp.Vary(c.Main),
               {x, deckY(x), 0}, {0, 0, deckAngle(x)});
    }
    const int posts = 7;
    for (int side = -1; side <= 1; side += 2) {
        const float z = static_cast<float>(side) * (width * 0.5f - 0.05f);
        for (int i = 0; i < posts; ++i) {
            // The posts are spaced evenly between x = -1.58 and 1.58, 0.12 in from the deck's
            // ends. Dividing by posts - 1 puts the first and the last on those limits and would
            // fail with a single post.
            const float x = -span + 0.12f + (2.0f * span - 0.24f) * static_cast<float>(i) / (posts - 1);
            bp.Box(Numbered(side < 0 ? "Post front" : "Post back", i + 1), {0.08f, 0.62f, 0.08f}, c.DarkWood,
                   {x, deckY(x) + 0.31f, z});
            // A handrail joins a post to the next one, so the last post has none: seven posts and
            // six rails a side.
            if (i + 1 == posts) continue;
            const float xn = -span + 0.12f + (2.0f * span - 0.24f) * static_cast<float>(i + 1) / (posts - 1);
            const vec3 a(x, deckY(x) + 0.6f, z), b(xn, deckY(xn) + 0.6f, z);
            bp.Box(Numbered(side < 0 ? "Handrail front" : "Handrail back", i + 1), {glm::length(b - a) + 0.04f, 0.06f, 0.07f},
                   bp.Vary(c.LightWood), (a + b) * 0.5f, {0, 0, glm::degrees(std::atan2(b.y - a.y, b.x - a.x))});
        }
    }
    // Lanterns stand at the four ends.
    int lantern = 0;
    for (int s = -1; s <= 1; s += 2)
        for (int side = -1; side <= 1; side += 2) {
            Blueprint::Part& post = bp.Box(Numbered("Lantern", ++lantern), {0.1f, 0.9f, 0.1f}, c.Metal,
                                           {static_cast<float>(s) * (span + 0.3f), bank + 0.45f, static_cast<float>(side) * (width * 0.5f + 0.05f)});
            // The lamp reaches from 0.42 to 0.62 above the post's centre, sunk 0.03 into the
            // post's top at 0.45, and the hood starts at 0.62, right on the lamp.
            Blueprint::Child(post, "Lamp", Shape::Box, {0.16f, 0.2f, 0.16f}, c.Lamp, {0, 0.52f, 0});
            Blueprint::Child(post, "Hood", Shape::Cone, {0.24f, 0.12f, 0.24f}, c.Metal, {0, 0.68f, 0});
        }

    bp.OutlineRectangle({span + 0.75f, 1.25f}, c.Outline);
    return bp.Finish();
}

game::StructureSource MeadowRecipes::Barn(const game::WorldInfo::Palette& palette) {
    const Colors c = ColorsOf(palette);
    Blueprint bp = Start("barn", "Barn", 53);
    const float hx = 1.25f, hz = 1.15f, base = 0.15f, wall = 1.5f, rise = 0.95f, t = 0.1f, board = 0.22f;
    // The foundation is moved left by 0.35 like the barn itself, so its right edge falls at 1.05.
    // The silo footing, centred at 1.6 with a radius of 0.55, just touches it there.
    Blueprint::Ignored(bp.Box("Foundation", {2.0f * hx + 0.3f, base, 2.0f * hz + 0.3f}, c.DarkStone, {-0.35f, base * 0.5f, 0}));
    Blueprint::Ignored(bp.Round("Silo footing", Shape::Cylinder, 1.1f, base, c.DarkStone, {hx + 0.35f, base * 0.5f, 0.55f}, {}, 12));
    for (int i = 0; i < 2; ++i) {
        Blueprint::Part& bale = Blueprint::Ignored(bp.Round(Numbered("Hay bale", i + 1), Shape::Cylinder, 0.5f, 0.55f, c.Hay,
                                                            {-hx - 0.75f, 0.25f, -0.9f + 0.6f * static_cast<float>(i)}, {0, 0, 90}, 10));
        Blueprint::Child(bale, "Band", Shape::Cylinder, {0.52f, 0.05f, 0.52f}, Darker(c.Hay, 0.2f), {0, 0, 0});
    }
    Flowers(bp, c, "Flowers", {0.9f, 0.0f, -1.6f});

    const vec3 centre(-0.35f, base, 0.0f); // the barn sits left of its silo
    const float frontLength = 2.0f * hx;
    // Here hx and hz are the outer faces, as the wall centres are moved in by half a thickness.
    // Front and back take the full 2.5, and the sides lose a thickness at both ends, leaving 2.1.
    const float sideLength = 2.0f * hz - 2.0f * t;
    const float doorW = 1.1f, doorH = 1.3f;
    // The front has the door from 0.7 to 1.8 along the wall and the loft opening above it. At the
    // loft's edges the gable is about 2.26 high, so the opening's top at 2.1 stays below the
    // slope.
    const std::vector<Opening> front = {{hx - doorW / 2, hx + doorW / 2, 0.0f, doorH},
                                        {hx - 0.25f, hx + 0.25f, wall + 0.15f, wall + 0.6f}};
    const std::vector<Opening> side = {{sideLength / 2 - 0.25f, sideLength / 2 + 0.25f, 0.65f, 1.15f}};
    // Gives the wall's top at a distance u along it: 1.5 at both ends and 2.45 at u = 1.25, with a
    // straight slope between. It is symmetrical about the middle, so the back wall can use it
    // while running the other way. The max keeps the height from dropping below the wall for a u
    // outside the front.
    auto gable = [&](float u) { return wall + rise * std::max(0.0f, 1.0f - std::fabs(u - hx) / hx); };
    auto flat = [&](float) { return wall; };

    const vec3 frontStart = centre + vec3(-hx, 0, -hz + t / 2);
    const vec3 backStart = centre + vec3(hx, 0, hz - t / 2);
    const vec3 rightStart = centre + vec3(hx - t / 2, 0, -hz + t);
    const vec3 leftStart = centre + vec3(-hx + t / 2, 0, hz - t);
    BoardWall(bp, "Front board", frontStart, 0, frontLength, gable, t, board, c.Trim, front);
    BoardWall(bp, "Back board", backStart, 180, frontLength, gable, t, board, c.Trim);
    BoardWall(bp, "Right board", rightStart, -90, sideLength, flat, t, board, c.Trim, side);
    BoardWall(bp, "Left board", leftStart, 90, sideLength, flat, t, board, c.Trim, side);

    // White trim: corner boards, the doors with their crossed braces, the loft door.
    const vec3 corners[4] = {{-hx, 0, -hz}, {hx, 0, -hz}, {hx, 0, hz}, {-hx, 0, hz}};
    for (int i = 0; i < 4; ++i)
        bp.Box(Numbered("Corner board", i + 1), {0.14f, wall, 0.14f}, c.Cream, centre + corners[i] + vec3(0, wall * 0.5f, 0));
    // The angle of a leaf's diagonal above the horizontal, about 69 degrees, with 0.1 taken off
    // the height and the width to stay inside the leaf. The brace is a box standing along y, so it
    // is turned by what is missing to 90, about 21 degrees, in opposite directions on the two
    // leaves; both tops lean towards the middle of the doorway.
    const float brace = glm::degrees(std::atan2(doorH - 0.1f, doorW * 0.5f - 0.1f));
    for (int leaf = 0; leaf < 2; ++leaf) {
        const float x = -doorW * 0.25f + doorW * 0.5f * static_cast<float>(leaf);
        Blueprint::Part& door = bp.Box(leaf ? "Door right" : "Door left", {doorW * 0.5f - 0.02f, doorH, t * 0.8f},
                                       Darker(c.Trim, 0.2f), centre + vec3(x, doorH * 0.5f, -hz + t / 2));
        const float diagonal = std::sqrt((doorH - 0.1f) * (doorH - 0.1f) + (doorW * 0.5f - 0.1f) * (doorW * 0.5f - 0.1f));
        // The depth is half the door's thickness plus half the brace's, which lays the brace on
        // the front face without sinking into it. The frame pieces use the same offset.
        Blueprint::Child(door, "Brace", Shape::Box, {0.07f, diagonal, 0.03f}, c.Cream, {0, 0, -t * 0.4f - 0.015f},
                         {0, 0, leaf ? 90.0f - brace : brace - 90.0f});
        Blueprint::Child(door, "Frame top", Shape::Box, {doorW * 0.5f - 0.02f, 0.07f, 0.03f}, c.Cream, {0, doorH * 0.5f - 0.035f, -t * 0.4f - 0.015f});
        Blueprint::Child(door, "Frame bottom", Shape::Box, {doorW * 0.5f - 0.02f, 0.07f, 0.03f}, c.Cream, {0, -doorH * 0.5f + 0.035f, -t * 0.4f - 0.015f});
    }
    Blueprint::Part& loft = bp.Box("Loft door", {0.5f, 0.45f, t * 0.8f}, Darker(c.Trim, 0.2f), centre + vec3(0, wall + 0.375f, -hz + t / 2));
    Blueprint::Child(loft, "Brace", Shape::Box, {0.06f, 0.62f, 0.03f}, c.Cream, {0, 0, -t * 0.4f - 0.015f}, {0, 0, 42});
    Blueprint::Child(loft, "Brace", Shape::Box, {0.06f, 0.62f, 0.03f}, c.Cream, {0, 0, -t * 0.4f - 0.015f}, {0, 0, -42});
    Window(bp, c, "Right window", rightStart + Yaw({sideLength / 2, 0.9f, 0}, -90), -90, 0.5f, 0.5f, t);
    Window(bp, c, "Left window", leftStart + Yaw({sideLength / 2, 0.9f, 0}, 90), 90, 0.5f, 0.5f, t);

    // The roof runs front to back here, so it is built along x and turned.
    const float roofLength = 2.0f * hz + 0.45f, roofDepth = 2.0f * hx + 0.45f;
    const float half = roofDepth * 0.5f;
    // The eaves hang 0.08 below the wall's top and 0.225 outside it, so the roof climbs 1.03 over
    // a run of 1.475: about 35 degrees and 1.8 along the slope.
    const float angle = std::atan2(rise + 0.08f, half);
    const float slope = std::sqrt((rise + 0.08f) * (rise + 0.08f) + half * half);
    int panel = 0;
    for (int s = 0; s < 2; ++s) {
        const float sign = s == 0 ? -1.0f : 1.0f; // left slope, right slope
        for (int i = 0; i < 5; ++i) {
            const float z = -roofLength * 0.5f + roofLength * (static_cast<float>(i) + 0.5f) / 5.0f;
            // The middle of a slope, halfway between eaves and ridge, lifted by 0.05 to clear the
            // gable boards. The turn has the opposite sign to the side, so the left slope rises
            // towards +x and the right one towards -x, and both meet over the barn's centre line.
            const vec3 mid = centre + vec3(sign * (half - slope * 0.5f * std::cos(angle)), wall - 0.08f + slope * 0.5f * std::sin(angle) + 0.05f, z);
            bp.Box(Numbered("Roof panel", ++panel), {slope + 0.04f, 0.07f, roofLength / 5.0f - Joint}, bp.Vary(c.Stone),
                   mid, {0, 0, -sign * glm::degrees(angle)});
        }
    }
    bp.Box("Roof ridge", {0.16f, 0.09f, roofLength + 0.04f}, c.Cream, centre + vec3(0, wall + rise + 0.07f, 0));

    // The silo: stacked rings, a band or two and a dome.
    const vec3 silo(hx + 0.35f, base, 0.55f);
    for (int i = 0; i < 8; ++i)
        bp.Round(Numbered("Silo ring", i + 1), Shape::Cylinder, 0.9f, 0.32f - Joint, i % 2 ? Lighter(c.Stone, 0.15f) : c.Stone,
                 silo + vec3(0, 0.16f + 0.32f * static_cast<float>(i), 0), {}, 14);
    bp.Round("Silo band low", Shape::Cylinder, 0.94f, 0.05f, c.Metal, silo + vec3(0, 0.9f, 0), {}, 14);
    bp.Round("Silo band high", Shape::Cylinder, 0.94f, 0.05f, c.Metal, silo + vec3(0, 1.9f, 0), {}, 14);
    // The eight rings end at 8 * 0.32 = 2.56, and the sphere is centred there, so its lower half
    // is hidden inside the silo and the upper half makes the dome. More rings need a higher dome.
    bp.Round("Silo dome", Shape::Sphere, 0.92f, 0, c.Trim, silo + vec3(0, 2.56f, 0), {}, 14);

    bp.OutlineRectangle({2.05f, 1.7f}, c.Outline);
    return bp.Finish();
}

game::StructureSource MeadowRecipes::Windmill(const game::WorldInfo::Palette& palette) {
    const Colors c = ColorsOf(palette);
    Blueprint bp = Start("windmill", "Windmill", 67);
    // The recipes that call SetBig also end with Finish(BigScale), while the others use Finish
    // without an argument. Keep the two together.
    bp.SetBig(true);
    Blueprint::Ignored(bp.Round("Mound", Shape::Cylinder, 4.6f, 0.3f, c.DarkStone, {0, 0.15f, 0}, {0, 22.5f, 0}, 8));
    Bush(bp, c, "Bush left", {-2.4f, 0.0f, -0.8f}, 0.7f);
    Bush(bp, c, "Bush right", {2.3f, 0.0f, 0.9f}, 0.6f);
    Flowers(bp, c, "Flowers", {1.6f, 0.0f, -1.9f});

    // Stone drum: tapering rings with the door at the front (-z).
    const float base = 0.3f;
    // The rings shrink from a radius of 1.55 to 1.31. TowerWall returns the width of the doorway
    // it left, and the door is built to that width, so the wall has to come first. The doorway is
    // three courses or 1.2 high and the door 1.1.
    const float doorW = TowerWall(bp, "Stone", [](int ring) { return 1.55f - 0.06f * static_cast<float>(ring); }, base, 0.4f, 5,
                                  14, 0.3f, [&](int) { return c.Stone; }, 3);
    Door(bp, c, "Door", {0, base + 0.55f, -1.55f}, 0, doorW, 1.1f, 0.3f);

    // The gallery round the top of the drum, then the planked body.
    const float gallery = base + 2.0f;
    for (int i = 0; i < 16; ++i) {
        const float deg = 22.5f * static_cast<float>(i);
        bp.Box(Numbered("Gallery plank", i + 1), {0.62f, 0.07f, 0.6f}, bp.Vary(c.LightWood),
               Around(deg) * 1.55f + vec3(0, gallery + 0.035f, 0), {0, TangentYaw(deg), 0});
        bp.Box(Numbered("Gallery post", i + 1), {0.06f, 0.5f, 0.06f}, c.DarkWood,
               Around(deg) * 1.82f + vec3(0, gallery + 0.3f, 0));
        // A rail spans two steps, 45 degrees, so only the even posts start one. Halving i numbers
        // the eight rails without gaps.
        if (i % 2 == 0) {
            const vec3 a = Around(deg) * 1.82f, b = Around(deg + 45.0f) * 1.82f;
            bp.Box(Numbered("Gallery rail", i / 2 + 1), {glm::length(b - a) + 0.04f, 0.05f, 0.05f}, c.DarkWood,
                   (a + b) * 0.5f + vec3(0, gallery + 0.52f, 0), {0, TangentYaw(deg + 22.5f), 0});
        }
    }
    int board = 0;
    for (int row = 0; row < 6; ++row) {
        const float r = 1.1f - 0.05f * static_cast<float>(row);
        // The side of an octagon measured at the boards' outer face, half a thickness beyond r, so
        // that neighbouring boards close at the corners. In the lowest row that is 2 * 1.15 *
        // 0.414, about 0.95, plus 0.04 of overlap. It is worked out afresh for each row because
        // the body tapers.
        const float side = 2.0f * (r + 0.05f) * std::tan(glm::pi<float>() / 8.0f);
        for (int k = 0; k < 8; ++k) {
            const float deg = 45.0f * static_cast<float>(k);
            bp.Box(Numbered("Body board", ++board), {side + 0.04f, 0.45f - Joint, 0.1f}, bp.Vary(c.Main),
                   Around(deg) * r + vec3(0, gallery + 0.07f + 0.225f + 0.45f * static_cast<float>(row), 0), {0, TangentYaw(deg), 0});
        }
    }
    // The 0.07 is the gallery plank's thickness and the 2.7 is six rows of 0.45; the cap and the
    // sails are placed from here.
    const float top = gallery + 0.07f + 2.7f;
    for (int i = 0; i < 2; ++i) {
        const int row = 1 + 2 * i;
        // The windows lie on the boards and no board is left out for them. The boards' face is
        // 0.05 beyond r, and a plate 0.06 thick centred at 0.08 has its back exactly there. A
        // window has to use its own row's radius, as the face moves in by 0.05 with each row.
        const float r = 1.1f - 0.05f * static_cast<float>(row) + 0.08f; // proud of the boards
        Window(bp, c, Numbered("Window", i + 1), Around(270.0f) * r + vec3(0, gallery + 0.07f + 0.225f + 0.45f * static_cast<float>(row), 0),
               0, 0.36f, 0.4f, 0.06f);
    }

    // The cap and the sails, turned to face the front.
    bp.Round("Cap ring", Shape::Cylinder, 2.0f, 0.14f, c.DarkWood, {0, top + 0.07f, 0}, {}, 16);
    bp.Round("Cap", Shape::Cone, 1.9f, 1.3f, c.Trim, {0, top + 0.14f + 0.65f, 0}, {}, 16);
    const vec3 hub(0, top + 0.35f, -1.15f);
    bp.Round("Hub", Shape::Cylinder, 0.32f, 0.6f, c.DarkWood, hub + vec3(0, 0, 0.15f), {90, 0, 0}, 10);
    for (int k = 0; k < 4; ++k) {
        const float deg = 45.0f + 90.0f * static_cast<float>(k);
        // Where the part's own y axis points after a turn of deg about z. Spar and sail are placed
        // along it and turned by the same deg, so the position and the turn have to be changed
        // together.
        const vec3 along(-std::sin(glm::radians(deg)), std::cos(glm::radians(deg)), 0.0f);
        bp.Box(Numbered("Sail spar", k + 1), {0.12f, 3.1f, 0.1f}, c.DarkWood, hub + along * 1.6f, {0, 0, deg});
        // The second vector is the turned x axis. Its 0.37 is half the sail's width plus half the
        // spar's, 0.31 + 0.06, so the cloth begins at the spar's edge and lies to one side of it.
        // All four sails lie to the same side going round.
        Blueprint::Part& sail = bp.Box(Numbered("Sail", k + 1), {0.62f, 2.2f, 0.03f}, c.Cream,
                                       hub + along * 2.0f + vec3(0, 0, 0.04f) +
                                           vec3(std::cos(glm::radians(deg)), std::sin(glm::radians(deg)), 0) * 0.37f,
                                       {0, 0, deg});
        for (int s = 0; s < 5; ++s)
            Blueprint::Child(sail, Numbered("Lath", s + 1), Shape::Box, {0.7f, 0.04f, 0.05f}, c.DarkWood,
                             {0, -1.0f + 0.5f * static_cast<float>(s), -0.02f});
    }

    bp.OutlineCircle(2.55f, c.Outline);
    return bp.Finish(BigScale);
}

game::StructureSource MeadowRecipes::Tower(const game::WorldInfo::Palette& palette) {
    const Colors c = ColorsOf(palette);
    Blueprint bp = Start("tower", "Tower", 79);
    bp.SetBig(true);
    Blueprint::Ignored(bp.Round("Plinth", Shape::Cylinder, 4.1f, 0.3f, c.DarkStone, {0, 0.15f, 0}, {}, 16));
    Bush(bp, c, "Bush left", {-2.3f, 0.0f, -0.6f}, 0.65f);
    Bush(bp, c, "Bush right", {2.25f, 0.0f, 0.4f}, 0.75f);
    Flowers(bp, c, "Flowers", {-1.4f, 0.0f, -2.0f});

    const float base = 0.3f, radius = 1.5f, course = 0.36f;
    const int perRing = 16, rings = 15;
    const float step = 360.0f / perRing;
    // Arrow slits: one block left out on two rings, at three places round.
    const int slitRings[2] = {8, 12};
    // Two blocks either side of the door, at 225 and 315 degrees, and one straight behind at 90.
    // They are whole steps of 22.5, so that they can match block centres.
    const float slitAngles[3] = {270.0f - 2.0f * step, 270.0f + 2.0f * step, 90.0f};
    auto isSlit = [&](int ring, float deg) {
        if (ring != slitRings[0] && ring != slitRings[1]) return false;
        // The remainder brings the difference into -180 to 180, so angles that are a full turn
        // apart still match. A slit angle more than a degree from the angles TowerWall asks about
        // would leave no gap, yet its frame would still be added below.
        for (float a : slitAngles)
            if (std::fabs(std::remainder(deg - a, 360.0f)) < 1.0f) return true;
        return false;
    };
    const float doorW = TowerWall(bp, "Stone", [&](int) { return radius; }, base, course, rings, perRing, 0.36f,
                                  [&](int) { return c.Stone; }, 5, isSlit);
    Door(bp, c, "Door", Around(270.0f) * radius + vec3(0, base + 0.85f, 0), 0, doorW, 5.0f * course - 0.1f, 0.36f);
    // The width of one block's share of the ring at the outer face, where the radius is 1.5 plus
    // half of the 0.36 depth: about 0.64 after 3 percent is taken off for clearance.
    const float slitChord = 2.0f * (radius + 0.18f) * std::sin(glm::radians(step * 0.5f)) * 0.97f;
    int slit = 0;
    for (int ring : slitRings)
        for (float deg : slitAngles) {
            // The frame fills the gap of the left-out block, half way up its course: ring 8,
            // counted from zero, gives 0.3 + 0.36 * 8.5 = 3.36. The dark strip is 0.4 deep against
            // the frame's 0.36, so it shows on both faces.
            Blueprint::Part& frame = bp.Box(Numbered("Arrow slit", ++slit), {slitChord, course - Joint * 0.5f, 0.36f}, Darker(c.Stone, 0.1f),
                                            Around(deg) * radius + vec3(0, base + course * (static_cast<float>(ring) + 0.5f), 0),
                                            {0, TangentYaw(deg), 0});
            Blueprint::Child(frame, "Dark", Shape::Box, {0.08f, course - 0.1f, 0.4f}, Darker(c.Metal, 0.5f), {0, 0, 0});
        }

    // Corbels and battlements crown the wall; a cone roof and a flag top it.
    const float rim = base + course * static_cast<float>(rings);
    Ring(bp, "Corbel", {0, 0, 0}, radius + 0.12f, rim, perRing, 0.3f, 0.5f, step * 0.25f, Darker(c.Stone, 0.08f));
    int merlon = 0;
    for (int i = 0; i < 12; ++i) {
        // The half step of 15 degrees puts merlons at 255 and 285, which leaves a gap centred over
        // the door at 270. They stand on the corbels, whose top is at rim + 0.3.
        const float deg = 30.0f * static_cast<float>(i) + 15.0f;
        bp.Box(Numbered("Merlon", ++merlon), {0.5f, 0.5f, 0.34f}, bp.Vary(c.Stone),
               Around(deg) * (radius + 0.12f) + vec3(0, rim + 0.3f + 0.25f, 0), {0, TangentYaw(deg), 0});
    }
    // The roof's radius of 1.45 reaches just to the inner faces of the merlons, 1.62 - 0.17. Its
    // apex is at rim + 2.6 and the pole begins 0.05 below that, inside the cone, so the two join
    // without a gap.
    bp.Round("Roof", Shape::Cone, 2.9f, 2.3f, c.Trim, {0, rim + 0.3f + 1.15f, 0}, {}, 16);
    bp.Round("Roof rim", Shape::Cylinder, 3.0f, 0.1f, Darker(c.Trim, 0.25f), {0, rim + 0.35f, 0}, {}, 16);
    bp.Round("Flag pole", Shape::Cylinder, 0.06f, 1.0f, c.Metal, {0, rim + 0.3f + 2.3f + 0.45f, 0}, {}, 6);
    // The flag's near edge is at x = 0.02, within the pole's radius of 0.03, and its top is level
    // with the pole's. The stripe is slightly thicker than the cloth so that it shows on both
    // sides.
    Blueprint::Part& flag = bp.Box("Flag", {0.5f, 0.3f, 0.03f}, c.Lamp, {0.27f, rim + 0.3f + 2.3f + 0.8f, 0});
    Blueprint::Child(flag, "Stripe", Shape::Box, {0.5f, 0.08f, 0.035f}, c.Trim, {0, 0, 0});

    bp.OutlineCircle(2.4f, c.Outline);
    return bp.Finish(BigScale);
}

game::StructureSource MeadowRecipes::Lighthouse(const game::WorldInfo::Palette& palette) {
    const Colors c = ColorsOf(palette);
    Blueprint bp = Start("lighthouse", "Lighthouse", 97);
    bp.SetBig(true);
    Blueprint::Ignored(bp.Round("Plinth", Shape::Cylinder, 3.2f, 0.4f, c.Stone, {0, 0.2f, 0}, {0, 15, 0}, 12));
    const vec3 rocks[6] = {{-1.7f, 0.2f, -0.5f}, {-1.35f, 0.15f, 1.1f}, {1.6f, 0.25f, -0.9f}, {1.75f, 0.18f, 0.7f}, {0.4f, 0.12f, 1.75f}, {-0.6f, 0.1f, -1.75f}};
    // The remainders vary the rocks in a fixed pattern: three sizes, 0.55, 0.67 and 0.79, and two
    // shades in turn.
    for (int i = 0; i < 6; ++i)
        Blueprint::Ignored(bp.Round(Numbered("Rock", i + 1), Shape::Sphere, 0.55f + 0.12f * static_cast<float>(i % 3), 0,
                                    Darker(c.Stone, 0.2f + 0.05f * static_cast<float>(i % 2)), rocks[i], {}, 8));
    Bush(bp, c, "Grass tuft", {1.3f, 0.0f, -1.6f}, 0.45f);

    // A tapering tower of block rings in red and white bands.
    const float base = 0.4f, course = 0.5f;
    const int rings = 12, perRing = 12;
    // The tower returns the radius at its top, and the lantern room is built to it, so the tower
    // has to come first.
    const float topRadius = LighthouseTower(bp, c, base, course, rings, perRing, 1.2f, 0.032f, c.Trim, c.Cream, 6, 8, 1.3f);

    // Gallery, lantern room and its roof.
    const float deck = base + course * static_cast<float>(rings);
    LanternTop(bp, c, deck, topRadius, c.Metal, c.Trim);

    bp.OutlineCircle(2.25f, c.Outline);
    return bp.Finish(BigScale);
}

} // namespace content_gen
