#pragma once

#include "engine/core/ObjectId.h"
#include "engine/core/PlacementStore.h"
#include "engine/tween/StableColumn.h"
#include "engine/tween/Tween.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Object;
class Time;
class Transform;

enum class TweenKind : uint8_t {
    Delay,
    MoveWorld,
    MoveLocal,
    ScaleLocal,
    RotateWorld,
    RotateLocal,
    PunchPosition,
    PunchScale,
    ShakePosition,
    ShakeRotation,
    ShakeScale,
    ShakeVec2,
    PathWorld,
    Float,
    Vec2,
    Vec3,
    Int64,
};

enum class PathType : uint8_t { Linear, CatmullRom };

// Bit mask of the axes a move or scale writes; the others keep their value.
enum Axis : uint8_t { AxisX = 1, AxisY = 2, AxisZ = 4, AxisAll = 7 };

// Every running tween and delayed call, kept densely and advanced in one
// pass a frame (the frame's tween phase). Handles name a slot and its
// generation; a tween whose target was destroyed dies quietly, without its
// completion action. Each target counts its running tweens, so the pass
// looks up targets' liveness only after one died with tweens running.
class TweenSystem {
public:
    struct Request {
        TweenKind Kind = TweenKind::Delay;
        float Duration = 0;
        // Keys the tween (KillTarget) and ends it, uncompleted, when it dies.
        const Object* Target = nullptr;
        Transform* TargetTransform = nullptr;
        uint8_t Axes = AxisAll;
        glm::vec4 From{0.0f}, To{0.0f};
        // Punch and shake
        glm::vec3 Strength{0.0f};
        int Vibrato = 10;
        float Elasticity = 1;
        float Randomness = 90;
        bool FadeOut = true;
        // Paths
        const glm::vec3* Waypoints = nullptr;
        size_t WaypointCount = 0;
        PathType Path = PathType::Linear;
        int Resolution = 10;
        // Property tweens
        std::function<void(float)> SetFloat;
        std::function<void(glm::vec2)> SetVec2;
        std::function<void(glm::vec3)> SetVec3;
        std::function<void(int64_t)> SetInt64;
        int64_t FromInt = 0, ToInt = 0;
        bool RealTime = false;
        std::function<void()> OnComplete;
    };

    explicit TweenSystem(const Time& time);
    ~TweenSystem();
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    static TweenSystem& Current();

    Tween Start(Request&& request);
    void Update();

    bool IsRunning(Tween tween) const;
    void Kill(Tween tween, bool complete);
    void SetOnComplete(Tween tween, std::function<void()> action);
    void SetRealTime(Tween tween, bool realTime);
    float Duration(Tween tween) const;
    float Elapsed(Tween tween) const;

    // Kills every tween whose target is `target`; returns how many.
    int KillTarget(const Object& target, bool complete);
    // Those whose target is gone are not running, though the next update
    // has yet to drop them.
    size_t RunningCount() const;
    // Read-only walk over every tween still in the store, with its target:
    // also those whose target is gone and that the next update drops
    // (diagnostics: none may stay past that update).
    template <class F> void ForEachStored(F&& visit) const {
        for (uint32_t i = 0; i < m_Count; ++i)
            if (!Dead(i)) visit(Tween(m_Cold[i].Sparse, m_Slots[m_Cold[i].Sparse].Generation), m_Targets[i]);
    }
    void Clear();
    void Reserve(size_t count);

    // The one default easing (ease-out quadratic).
    static float Ease(float t) { return t * (2.0f - t); }

private:
    // How the pass writes a tween. The first three (whole-vector moves and
    // scales on the game clock) are eased a block at a time and written in
    // its tight loops; the rest go one by one through Apply.
    enum class Lane : uint8_t { Position, LocalPosition, LocalScale, General, Dead };
    static Lane LaneOf(TweenKind kind, uint8_t axes, bool realTime);

    struct Shape {
        TweenKind Kind;
        uint8_t Axes;
        bool RealTime;
    };
    bool Dead(uint32_t dense) const { return m_Way[dense] == Lane::Dead; }

    // Tweens eased together: the columns' length is a multiple of it, so a
    // block never runs past their end.
    static constexpr uint32_t Block = 16;
    struct Eased {
        float X[Block], Y[Block], Z[Block];
    };

    struct Cold {
        float Duration = 0;
        uint32_t Sparse = 0; // back-reference to the handle slot
        const Object* Target = nullptr; // counts this tween while it is alive
        glm::vec4 From{0.0f}, To{0.0f}; // as requested: quaternions for rotations
        std::function<void()> OnComplete;
        std::function<void(float)> SetFloat;
        std::function<void(glm::vec2)> SetVec2;
        std::function<void(glm::vec3)> SetVec3;
        std::function<void(int64_t)> SetInt64;
        int64_t FromInt = 0, ToInt = 0;
        // Punch / shake
        glm::vec3 Strength{0.0f};
        int Vibrato = 0;
        float Elasticity = 0;
        // Shake key offsets and path polylines (pooled: capacity is kept)
        std::vector<glm::vec3> Points;
        std::vector<float> Lengths;
    };
    struct Slot {
        uint32_t Generation = 0;
        uint32_t Dense = 0;
        bool Used = false;
    };

    static constexpr uint32_t None = UINT32_MAX;

    Transform* TargetOf(uint32_t dense) const { return m_Placed[dense] ? m_Placed[dense]->Owner : nullptr; }
    glm::vec3 FromOf(uint32_t dense) const { return {m_FromX[dense], m_FromY[dense], m_FromZ[dense]}; }
    glm::vec3 ToOf(uint32_t dense) const { return {m_ToX[dense], m_ToY[dense], m_ToZ[dense]}; }
    // Moves and scales are written here, inline in the pass; the other
    // kinds go through ApplyOther.
    void Apply(uint32_t dense, float t);
    void ApplyOther(uint32_t dense, float t);
    // Eases the block from `first`; true if one of its tweens is due to end on `now`.
    bool EaseBlock(uint32_t first, double now, Eased& __restrict out) const;
    // The lane all of the block from `first` is in, or General if they differ.
    Lane BlockLane(uint32_t first) const;
    bool TargetAlive(uint32_t dense) const;
    void Finish(uint32_t dense, bool complete);
    void UpdateOne(uint32_t dense, double gameNow, double realNow);
    void Compact();
    // The dense index of a running tween, or None.
    uint32_t Find(Tween tween) const;
    double ClockNow(bool realTime) const;
    template <class F> void ForEachColumn(F&& f) {
        f(m_Start), f(m_End), f(m_InvDuration), f(m_FromX), f(m_FromY), f(m_FromZ), f(m_ToX), f(m_ToY), f(m_ToZ);
        f(m_Placed), f(m_Way), f(m_Shape), f(m_Targets), f(m_Cold);
    }

    const Time& m_Time;
    // One column a field, by dense index; entries past m_Count are kept for
    // reuse (their buffers too). What the pass reads for a move, 53 bytes
    // over eleven columns, comes first: the easing runs over a block of them
    // at once. Rotations keep their quaternions in the cold part.
    std::vector<double> m_Start;
    std::vector<double> m_End; // Start + duration, less the clock tolerance
    std::vector<float> m_InvDuration;
    std::vector<float> m_FromX, m_FromY, m_FromZ, m_ToX, m_ToY, m_ToZ;
    // The target Transforms' placements: a move reads and writes only these
    // (see Transform::Placed).
    std::vector<Placement*> m_Placed;
    std::vector<Lane> m_Way; // Dead once it ended
    std::vector<Shape> m_Shape;
    std::vector<ObjectId> m_Targets; // none for a tween without a target
    // Setters and actions run from here and may start tweens: it grows
    // without moving what it holds.
    StableColumn<Cold, Block> m_Cold;
    uint32_t m_Count = 0;
    size_t m_Live = 0;
    std::vector<Slot> m_Slots;
    std::vector<uint32_t> m_FreeSlots;
    bool m_NeedsCompact = false;
    int m_Updating = 0;
    uint32_t m_Retimes = 0; // clock switches: a block eased before one is eased again
};

} // namespace engine
