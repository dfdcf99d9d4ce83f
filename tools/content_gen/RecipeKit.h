#pragma once

#include "Blueprint.h"

#include "game/scene/StructureSource.h"
#include "game/base/WorldInfo.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace content_gen {

// What every world's recipes build with: the colours derived from a
// palette, and walls, roofs, rings, doors and windows laid out as parts.
class RecipeKit {
public:
    RecipeKit() = delete;

    using Shape = game::StructureSource::Shape;
    using vec3 = glm::vec3;

    // Where every world scene puts things: the structure's root and the gate
    // the crew comes through (it must match the gate of content/stage.json).
    static constexpr glm::vec3 StructureSpot{2.0f, 0.0f, 2.0f};
    static constexpr glm::vec3 GateSpot{-1.4f, 0.0f, 2.4f};

    // The seam left between neighbouring bricks and boards.
    static constexpr float Joint = 0.012f;
    // Big structures are laid out at the small ones' size and built this much
    // larger, to fill the far camera's view as the small ones fill the near one's.
    static constexpr float BigScale = 1.35f;

    // The palette, and the few colours every recipe derives from it.
    struct Colors {
        vec3 Ground, Road, Main, Accent, Trim, Foliage, Sky;
        vec3 Stone, DarkStone, DarkWood, LightWood, Cream, Glass, Metal, Water, Hay, Flower, Lamp, Outline;
    };
    static Colors ColorsOf(const game::WorldInfo::Palette& p);

    struct Span {
        float A, B;
    };
    // A hole in a wall, in the wall's own coordinates: u along it, v up from its foot.
    struct Opening {
        float U0, U1, V0, V1;
    };

    // A blueprint standing on the structure spot, measured from the gate.
    static Blueprint Start(const std::string& id, const std::string& name, uint32_t seed);

    static std::string Numbered(const std::string& name, int i);
    // A local offset turned by `yaw` degrees about y, as a part's rotation turns it.
    static vec3 Yaw(const vec3& v, float yaw);
    // Direction of the angle `deg` around y in the ground plane, +x at 0, +z at 90.
    static vec3 Around(float deg);
    // Yaw that turns a part's +x along the tangent of a circle at `deg`.
    static float TangentYaw(float deg) { return -(deg + 90.0f); }

    // Cuts the openings out of spans along u for the course between v0 and v1;
    // slivers too small to be a brick are dropped.
    static std::vector<Span> CutAlong(std::vector<Span> spans, const std::vector<Opening>& openings, float v0, float v1);

    // Courses of bricks (or logs) along a straight wall, every other course
    // shifted half a brick. `start` is the foot of the wall's first end, on its
    // centre line; the wall runs along +x turned by `yaw`, its outside at -z.
    static int CoursedWall(Blueprint& bp, const std::string& name, const vec3& start, float yaw, float length,
                           float height, float thickness, float brickLength, float courseHeight, const vec3& color,
                           const std::vector<Opening>& openings = {});

    // Upright boards side by side, each as tall as `top(u)` at its middle,
    // split around the openings.
    static int BoardWall(Blueprint& bp, const std::string& name, const vec3& start, float yaw, float length,
                         const std::function<float(float)>& top, float thickness, float boardWidth, const vec3& color,
                         const std::vector<Opening>& openings = {});

    // A roof with its ridge along x: solid wedges (which also close the gables)
    // under rows of tiles, and a ridge beam. `centre` is the middle of the eaves.
    static void GableRoof(Blueprint& bp, const std::string& name, const vec3& centre, float length, float depth,
                          float rise, int segments, int tileRows, const vec3& body, const vec3& tiles, const vec3& ridge);
    // The same with each column of tiles (counted from -x) in its own colour: stripes.
    static void GableRoof(Blueprint& bp, const std::string& name, const vec3& centre, float length, float depth,
                          float rise, int segments, int tileRows, const vec3& body,
                          const std::function<vec3(int)>& tilesOf, const vec3& ridge);

    // Four coursed walls round `centre` (the middle of their foot), the front
    // at -z, laid as the cottage's are: the front and back run past the
    // sides' ends. Openings are in each wall's own u and v (see CoursedWall).
    struct Walls {
        vec3 Front, Right, Back, Left; // each wall's start, for placing doors and windows
        float FrontLength = 0.0f, SideLength = 0.0f;
        int Count = 0;
    };
    static Walls FourWalls(Blueprint& bp, const std::string& name, const vec3& centre, float hx, float hz, float height,
                           float thickness, float brickLength, float courseHeight, const vec3& color,
                           const std::vector<Opening>& front = {}, const std::vector<Opening>& right = {},
                           const std::vector<Opening>& back = {}, const std::vector<Opening>& left = {});

    // A dome of block rings on a sphere of `radius` about `centre`, from the
    // equator up to `topLatitude` degrees; each ring has fewer blocks as it
    // narrows, every block leaning in. The top is left open for a cap.
    static int Dome(Blueprint& bp, const std::string& name, const vec3& centre, float radius, int rings, int perRing,
                    float depth, float topLatitude, const std::function<vec3(int)>& colorOf,
                    const std::function<bool(int, float)>& skip = {});

    // A half-round arch of `count` wedge stones in the wall plane turned by
    // `yaw` (the x-y plane at 0), springing from `centre`.
    static int Arch(Blueprint& bp, const std::string& name, const vec3& centre, float inner, float outer, int count,
                    float depth, float yaw, const std::function<vec3(int)>& colorOf);

    // Blocks round a circle, each turned along it. `skip(i)` leaves gaps (doors, windows).
    static int Ring(Blueprint& bp, const std::string& name, const vec3& centre, float radius, float y, int count,
                    float height, float depth, float phase, const vec3& color,
                    const std::function<bool(int, float)>& skip = {}, int* numbering = nullptr);

    // A round wall of staggered block rings with a door at the front (270°)
    // through its first `doorRings` rings. Even rings have a block centred on
    // the door, odd rings a joint, so odd rings leave two blocks out and get
    // half blocks as jambs: the opening stays one block wide all the way up.
    // Returns the door's width.
    static float TowerWall(Blueprint& bp, const std::string& name, const std::function<float(int)>& radiusOf,
                           float base, float course, int rings, int perRing, float depth,
                           const std::function<vec3(int)>& colorOf, int doorRings,
                           const std::function<bool(int, float)>& skip = {});

    // A window filling a wall opening: a cream frame, the glass proud of it on
    // both faces, a cross of bars and a sill on the outside. One piece.
    static void Window(Blueprint& bp, const Colors& c, const std::string& name, const vec3& centre, float yaw, float w,
                       float h, float thickness);
    // A plank door with its lintel above and a knob on the outside (-z). One piece.
    static void Door(Blueprint& bp, const Colors& c, const std::string& name, const vec3& centre, float yaw, float w,
                     float h, float thickness);

    // A lighthouse's tower: `rings` block rings narrowing by `taper` a ring,
    // in bands two rings high of `bandA` and `bandB`, a door at the front and
    // a window on the ring named at the back and at the front. Returns the
    // top ring's radius.
    static float LighthouseTower(Blueprint& bp, const Colors& c, float base, float course, int rings, int perRing,
                                 float radius, float taper, const vec3& bandA, const vec3& bandB, int backWindowRing,
                                 int frontWindowRing, float doorHeight);

    // A lighthouse's top on a tower whose last ring ends at `deck` with
    // outer radius `topRadius`: a gallery of twelve planks with its railing,
    // the lantern room (floor, lamp, six panes and mullions), its roof and vent.
    static void LanternTop(Blueprint& bp, const Colors& c, float deck, float topRadius, const vec3& railing,
                           const vec3& roof);

    // Decoration the crew never handles.
    static void Bush(Blueprint& bp, const Colors& c, const std::string& name, const vec3& at, float size);
    static void Flowers(Blueprint& bp, const Colors& c, const std::string& name, const vec3& at);
};

} // namespace content_gen
