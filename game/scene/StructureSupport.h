#pragma once

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

// An authoring check: whether a structure can be built without anything
// hanging in the air. Placed in the order the crew takes them, every piece
// must stand on the ground, or touch a part that is there from the start or
// a piece placed before it (bounding boxes, within a small tolerance).
class StructureSupport {
public:
    static constexpr float Tolerance = 0.02f;
    // How near a later piece must come to carry a floating one: a crank
    // hangs a little off its axle's end.
    static constexpr float HolderReach = 0.08f;

    struct Floating {
        std::string Name;
        int Part = -1;   // the piece's index among the structure's parts (the root's children)
        int Step = 0;    // 1 for the first piece taken
        float Foot = 0;  // height of its lowest point above the structure's ground
        int Holder = -1; // the part of a piece taken later within HolderReach of it (the one closest
                         // under its foot), which could carry it as one piece; -1: none is
    };

    // Every floating piece of a ready-to-play structure (as instantiated from
    // its baked template, before any piece was taken), first taken first. It
    // sends the pieces to a truck of its own and takes them all: the
    // structure is spent afterwards.
    static std::vector<Floating> Check(engine::GameObject& root, float tolerance = Tolerance);
};

} // namespace game
