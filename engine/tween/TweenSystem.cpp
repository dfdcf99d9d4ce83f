#include "engine/tween/TweenSystem.h"

#include "engine/core/BitCast.h"
#include "engine/core/Engine.h"
#include "engine/core/ObjectRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// How far a tween is, from 0 (a clock behind its start reads as 0). The
// clamp is a mask of the sign bit, not a comparison, so the block easing
// runs four at a time; for every t a clock gives (never -0 or NaN) it is
// `t < 0 ? 0 : t`.
float Progress(double now, double start, float inverseDuration) {
    const float t = static_cast<float>(now - start) * inverseDuration;
    const int32_t bits = BitCast<int32_t>(t);
    return BitCast<float>(bits & ~(bits >> 31));
}

glm::quat ToQuat(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }

glm::vec3 Masked(const glm::vec3& current, const glm::vec3& value, uint8_t axes) {
    return {(axes & AxisX) ? value.x : current.x, (axes & AxisY) ? value.y : current.y,
            (axes & AxisZ) ? value.z : current.z};
}

glm::vec3 CatmullRom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

// Oscillation of a punch: out towards the punch, back past the start by the
// elasticity, `vibrato` times, shrinking to nothing at the end.
float PunchCurve(float t, int vibrato, float elasticity) {
    const float wave = std::sin(t * kPi * static_cast<float>(2 * std::max(vibrato, 1) + 1));
    const float decay = 1.0f - t;
    return (wave < 0 ? wave * elasticity : wave) * decay;
}

} // namespace

TweenSystem& TweenSystem::Current() { return Engine::Get().Tweens(); }

TweenSystem::TweenSystem(const Time& time) : m_Time(time) {}
// Ends every tween still running, so their targets stop counting them.
TweenSystem::~TweenSystem() { Clear(); }

void TweenSystem::Reserve(size_t count) {
    if (m_Way.size() < count) {
        const size_t blocks = (count + Block - 1) / Block * Block;
        ForEachColumn([blocks](auto& column) { column.reserve(blocks); });
        m_Slots.reserve(count);
        m_FreeSlots.reserve(count);
    }
}

double TweenSystem::ClockNow(bool realTime) const { return realTime ? m_Time.RealNow() : m_Time.Now(); }

Tween TweenSystem::Start(Request&& request) {
    uint32_t slotIndex;
    if (!m_FreeSlots.empty()) {
        slotIndex = m_FreeSlots.back();
        m_FreeSlots.pop_back();
    } else {
        slotIndex = static_cast<uint32_t>(m_Slots.size());
        m_Slots.emplace_back();
    }
    const uint32_t dense = m_Count++;
    if (dense == m_Way.size()) ForEachColumn([](auto& column) { column.resize(column.size() + Block); });
    Slot& slot = m_Slots[slotIndex];
    slot.Generation = slot.Generation + 1 == 0 ? 1 : slot.Generation + 1;
    slot.Dense = dense;
    slot.Used = true;
    ++m_Live;

    const float duration = std::max(request.Duration, 0.0f);
    const double start = ClockNow(request.RealTime);
    m_Start[dense] = start;
    m_End[dense] = start + duration - Time::Tolerance(duration);
    m_InvDuration[dense] = duration > 0 ? 1.0f / duration : 0.0f;
    m_Placed[dense] = request.TargetTransform ? &request.TargetTransform->Placed() : nullptr;
    m_FromX[dense] = request.From.x;
    m_FromY[dense] = request.From.y;
    m_FromZ[dense] = request.From.z;
    m_ToX[dense] = request.To.x;
    m_ToY[dense] = request.To.y;
    m_ToZ[dense] = request.To.z;
    m_Way[dense] = LaneOf(request.Kind, request.Axes, request.RealTime);
    m_Shape[dense] = {request.Kind, request.Axes, request.RealTime};

    Cold& cold = m_Cold[dense];
    cold.Duration = duration;
    cold.Sparse = slotIndex;
    cold.Target = request.Target;
    m_Targets[dense] = request.Target ? request.Target->Id() : ObjectId{};
    if (request.Target) ++request.Target->m_Tweens;
    cold.From = request.From;
    cold.To = request.To;
    cold.OnComplete = std::move(request.OnComplete);
    cold.SetFloat = std::move(request.SetFloat);
    cold.SetVec2 = std::move(request.SetVec2);
    cold.SetVec3 = std::move(request.SetVec3);
    cold.SetInt64 = std::move(request.SetInt64);
    cold.FromInt = request.FromInt;
    cold.ToInt = request.ToInt;
    cold.Strength = request.Strength;
    cold.Vibrato = request.Vibrato;
    cold.Elasticity = request.Elasticity;
    cold.Points.clear();
    cold.Lengths.clear();

    switch (request.Kind) {
    case TweenKind::ShakePosition:
    case TweenKind::ShakeRotation:
    case TweenKind::ShakeScale:
    case TweenKind::ShakeVec2: {
        // Key offsets, alternating along the strength, turned by up to
        // `Randomness` degrees, fading to zero; the last key is the start.
        const int segments = std::max(2, static_cast<int>(std::lround(static_cast<float>(request.Vibrato) * duration)));
        Random& random = Random::Current();
        cold.Points.push_back(glm::vec3(0.0f));
        for (int k = 1; k < segments; ++k) {
            const float fade = request.FadeOut ? 1.0f - static_cast<float>(k) / static_cast<float>(segments) : 1.0f;
            glm::vec3 offset = request.Strength * ((k % 2 == 1) ? 1.0f : -1.0f);
            if (request.Randomness > 0 && glm::length(offset) > 0) {
                const float angle = glm::radians(random.Range(-request.Randomness, request.Randomness));
                glm::vec3 axis = glm::cross(glm::normalize(offset), random.OnUnitSphere());
                if (glm::length(axis) > 1e-4f) offset = glm::angleAxis(angle, glm::normalize(axis)) * offset;
            }
            cold.Points.push_back(offset * fade);
        }
        cold.Points.push_back(glm::vec3(0.0f));
        break;
    }
    case TweenKind::PathWorld: {
        // Polyline from the current position through every waypoint;
        // curved paths are subdivided `Resolution` times per segment.
        std::vector<glm::vec3>& points = cold.Points;
        const glm::vec3 startPoint = glm::vec3(request.From);
        std::vector<glm::vec3> way;
        way.reserve(request.WaypointCount + 1);
        way.push_back(startPoint);
        for (size_t i = 0; i < request.WaypointCount; ++i)
            if (i > 0 || request.Waypoints[i] != startPoint) way.push_back(request.Waypoints[i]);
        if (request.Path == PathType::Linear || way.size() < 3) {
            points.assign(way.begin(), way.end());
        } else {
            const int resolution = std::max(1, request.Resolution);
            points.push_back(way.front());
            for (size_t i = 0; i + 1 < way.size(); ++i) {
                const glm::vec3& p0 = way[i == 0 ? 0 : i - 1];
                const glm::vec3& p3 = way[std::min(i + 2, way.size() - 1)];
                for (int s = 1; s <= resolution; ++s) {
                    const float u = static_cast<float>(s) / static_cast<float>(resolution);
                    points.push_back(s == resolution ? way[i + 1] : CatmullRom(p0, way[i], way[i + 1], p3, u));
                }
            }
        }
        float total = 0;
        cold.Lengths.push_back(0.0f);
        for (size_t i = 1; i < points.size(); ++i) {
            total += glm::length(points[i] - points[i - 1]);
            cold.Lengths.push_back(total);
        }
        break;
    }
    default: break;
    }
    return Tween(slotIndex, slot.Generation);
}

[[gnu::always_inline]] inline void TweenSystem::Apply(uint32_t dense, float t) {
    Transform* target = TargetOf(dense);
    const Shape shape = m_Shape[dense];
    switch (shape.Kind) {
    case TweenKind::MoveWorld: {
        const glm::vec3 value = glm::mix(FromOf(dense), ToOf(dense), Ease(t));
        if (shape.Axes == AxisAll) target->SetPosition(value);
        else target->SetPosition(Masked(target->Position(), value, shape.Axes));
        break;
    }
    case TweenKind::MoveLocal: {
        const glm::vec3 value = glm::mix(FromOf(dense), ToOf(dense), Ease(t));
        target->SetLocalPosition(shape.Axes == AxisAll ? value : Masked(target->LocalPosition(), value, shape.Axes));
        break;
    }
    case TweenKind::ScaleLocal: {
        const glm::vec3 value = glm::mix(FromOf(dense), ToOf(dense), Ease(t));
        target->SetLocalScale(shape.Axes == AxisAll ? value : Masked(target->LocalScale(), value, shape.Axes));
        break;
    }
    default: ApplyOther(dense, t);
    }
}

void TweenSystem::ApplyOther(uint32_t dense, float t) {
    Cold& cold = m_Cold[dense];
    const glm::vec3 from = FromOf(dense), to = ToOf(dense);
    Transform* const target = TargetOf(dense);
    const TweenKind kind = m_Shape[dense].Kind;
    const float e = Ease(t);
    switch (kind) {
    case TweenKind::Delay:
    case TweenKind::MoveWorld:
    case TweenKind::MoveLocal:
    case TweenKind::ScaleLocal: break; // nothing to write, or written by Apply
    case TweenKind::RotateWorld:
        target->SetRotation(t >= 1 ? ToQuat(cold.To) : glm::slerp(ToQuat(cold.From), ToQuat(cold.To), e));
        break;
    case TweenKind::RotateLocal:
        target->SetLocalRotation(t >= 1 ? ToQuat(cold.To) : glm::slerp(ToQuat(cold.From), ToQuat(cold.To), e));
        break;
    case TweenKind::PunchPosition:
    case TweenKind::PunchScale: {
        const glm::vec3 value = t >= 1 ? from
                                       : from + cold.Strength * PunchCurve(t, cold.Vibrato, cold.Elasticity);
        if (kind == TweenKind::PunchPosition) target->SetLocalPosition(value);
        else target->SetLocalScale(value);
        break;
    }
    case TweenKind::ShakePosition:
    case TweenKind::ShakeRotation:
    case TweenKind::ShakeScale: {
        const size_t segments = cold.Points.size() - 1;
        const float at = t * static_cast<float>(segments);
        const size_t k = std::min(static_cast<size_t>(at), segments - 1);
        const glm::vec3 offset = t >= 1 ? glm::vec3(0.0f) : glm::mix(cold.Points[k], cold.Points[k + 1], at - static_cast<float>(k));
        if (kind == TweenKind::ShakePosition) target->SetLocalPosition(from + offset);
        else if (kind == TweenKind::ShakeScale) target->SetLocalScale(from + offset);
        else target->SetLocalRotation(t >= 1 ? ToQuat(cold.From) : ToQuat(cold.From) * glm::quat(glm::radians(offset)));
        break;
    }
    case TweenKind::ShakeVec2: {
        const size_t segments = cold.Points.size() - 1;
        const float at = t * static_cast<float>(segments);
        const size_t k = std::min(static_cast<size_t>(at), segments - 1);
        const glm::vec3 offset =
            t >= 1 ? glm::vec3(0.0f) : glm::mix(cold.Points[k], cold.Points[k + 1], at - static_cast<float>(k));
        if (cold.SetVec2) cold.SetVec2(glm::vec2(from) + glm::vec2(offset));
        break;
    }
    case TweenKind::PathWorld: {
        const auto& points = cold.Points;
        const auto& lengths = cold.Lengths;
        glm::vec3 value = points.back();
        if (t < 1 && points.size() > 1 && lengths.back() > 0) {
            const float distance = e * lengths.back();
            auto it = std::upper_bound(lengths.begin(), lengths.end(), distance);
            const size_t i = std::clamp<size_t>(static_cast<size_t>(it - lengths.begin()), 1, points.size() - 1);
            const float span = lengths[i] - lengths[i - 1];
            const float u = span > 0 ? (distance - lengths[i - 1]) / span : 1.0f;
            value = glm::mix(points[i - 1], points[i], u);
        }
        target->SetPosition(value);
        break;
    }
    case TweenKind::Float:
        if (cold.SetFloat) cold.SetFloat(t >= 1 ? to.x : glm::mix(from.x, to.x, e));
        break;
    case TweenKind::Vec2:
        if (cold.SetVec2) cold.SetVec2(t >= 1 ? glm::vec2(to) : glm::mix(glm::vec2(from), glm::vec2(to), e));
        break;
    case TweenKind::Vec3:
        if (cold.SetVec3) cold.SetVec3(t >= 1 ? to : glm::mix(from, to, e));
        break;
    case TweenKind::Int64:
        if (cold.SetInt64) {
            const double span = static_cast<double>(cold.ToInt) - static_cast<double>(cold.FromInt);
            cold.SetInt64(t >= 1 ? cold.ToInt : cold.FromInt + static_cast<int64_t>(std::llround(span * e)));
        }
        break;
    }
}

bool TweenSystem::TargetAlive(uint32_t dense) const {
    const ObjectId target = m_Targets[dense];
    return target.IsNone() || ObjectRegistry::Instance().IsAlive(target);
}

void TweenSystem::Finish(uint32_t dense, bool complete) {
    if (Dead(dense)) return;
    if (complete) {
        Apply(dense, 1.0f);
        // A setter may have started tweens (moving the columns) or ended this one.
        if (Dead(dense)) return;
    }
    m_Way[dense] = Lane::Dead;
    Cold& cold = m_Cold[dense];
    const uint32_t sparse = cold.Sparse;
    Slot& slot = m_Slots[sparse];
    slot.Used = false;
    slot.Generation = slot.Generation + 1 == 0 ? 1 : slot.Generation + 1;
    m_FreeSlots.push_back(sparse);
    --m_Live;
    m_NeedsCompact = true;
    if (cold.Target) {
        // Its target stops counting it; a dead target's count went to the
        // registry's orphans when it died.
        if (ObjectRegistry::Instance().IsAlive(m_Targets[dense])) --cold.Target->m_Tweens;
        else ObjectRegistry::Instance().DropOrphanedTween();
        cold.Target = nullptr;
    }
    // The setters are let go when the store is compacted: this may be one of
    // them ending its own tween.
    std::function<void()> action = std::move(cold.OnComplete);
    cold.OnComplete = nullptr;
    // Last: the action may start or kill tweens (and grow the arrays).
    if (complete && action) action();
}

TweenSystem::Lane TweenSystem::LaneOf(TweenKind kind, uint8_t axes, bool realTime) {
    if (realTime || axes != AxisAll) return Lane::General;
    switch (kind) {
    case TweenKind::MoveWorld: return Lane::Position;
    case TweenKind::MoveLocal: return Lane::LocalPosition;
    case TweenKind::ScaleLocal: return Lane::LocalScale;
    default: return Lane::General;
    }
}

// Ease-out quadratic, for a block of tweens at once on the game clock:
// the eased value of every whole-vector move or scale among them (others get
// a value that is not used). The same arithmetic as Apply's, in the same
// order, so either path writes the same bits; the compiler runs it four
// tweens a step.
bool TweenSystem::EaseBlock(uint32_t first, double now, Eased& __restrict out) const {
    const double* __restrict start = m_Start.data() + first;
    const double* __restrict ends = m_End.data() + first;
    const float* __restrict inverse = m_InvDuration.data() + first;
    const float* __restrict fromX = m_FromX.data() + first;
    const float* __restrict fromY = m_FromY.data() + first;
    const float* __restrict fromZ = m_FromZ.data() + first;
    const float* __restrict toX = m_ToX.data() + first;
    const float* __restrict toY = m_ToY.data() + first;
    const float* __restrict toZ = m_ToZ.data() + first;
    for (uint32_t k = 0; k < Block; ++k) {
        const float e = Ease(Progress(now, start[k], inverse[k]));
        const float rest = 1.0f - e;
        out.X[k] = fromX[k] * rest + toX[k] * e;
        out.Y[k] = fromY[k] * rest + toY[k] * e;
        out.Z[k] = fromZ[k] * rest + toZ[k] * e;
    }
    // Entries past the tweens in use may count too: that only sends the
    // block the general way.
    bool ending = false;
    for (uint32_t k = 0; k < Block; ++k) ending |= now >= ends[k];
    return ending;
}

TweenSystem::Lane TweenSystem::BlockLane(uint32_t first) const {
    uint64_t half[2];
    std::memcpy(half, m_Way.data() + first, sizeof half);
    const uint64_t lane = static_cast<uint64_t>(m_Way[first]) * 0x0101010101010101u;
    return half[0] == lane && half[1] == lane ? m_Way[first] : Lane::General;
}

// One tween, whatever it is: the pass's general step.
void TweenSystem::UpdateOne(uint32_t i, double gameNow, double realNow) {
    if (Dead(i)) return;
    const Shape shape = m_Shape[i];
    // Read again each tween: an action or setter may destroy a target.
    if (ObjectRegistry::Instance().OrphanedTweens() != 0 && !TargetAlive(i)) {
        Finish(i, false);
        return;
    }
    const double now = shape.RealTime ? realNow : gameNow;
    if (now >= m_End[i]) {
        Finish(i, true);
        return;
    }
    Apply(i, Progress(now, m_Start[i], m_InvDuration[i]));
}

void TweenSystem::Update() {
    ++m_Updating;
    const ObjectRegistry& registry = ObjectRegistry::Instance();
    const double gameNow = m_Time.Now();
    const double realNow = m_Time.RealNow();
    const uint32_t count = m_Count;
    Eased eased;
    for (uint32_t first = 0; first < count; first += Block) {
        const uint32_t end = std::min(first + Block, count);
        const bool ending = EaseBlock(first, gameNow, eased);
        // The common block, sixteen moves of one lane with none ending and no
        // orphan waiting, is written straight: nothing these writes call
        // starts or ends a tween.
        if (end - first == Block && !ending && registry.OrphanedTweens() == 0) {
            Placement* const* targets = m_Placed.data() + first;
            switch (BlockLane(first)) {
            case Lane::Position:
                for (uint32_t k = 0; k < Block; ++k) Transform::SetPosition(*targets[k], {eased.X[k], eased.Y[k], eased.Z[k]});
                continue;
            case Lane::LocalPosition:
                for (uint32_t k = 0; k < Block; ++k)
                    Transform::SetLocalPosition(*targets[k], {eased.X[k], eased.Y[k], eased.Z[k]});
                continue;
            case Lane::LocalScale:
                for (uint32_t k = 0; k < Block; ++k) targets[k]->Owner->SetLocalScale({eased.X[k], eased.Y[k], eased.Z[k]});
                continue;
            default: break;
            }
        }
        // The tight loop reads the columns through these; only the general
        // step may move them (an action starting tweens) or change what the
        // block was eased from (a clock switched), so they are read again
        // after it. Nothing else the loop calls starts, ends or retimes a
        // tween, or destroys an object.
        const Lane* ways = m_Way.data();
        const double* ends = m_End.data();
        Placement* const* targets = m_Placed.data();
        bool orphans = registry.OrphanedTweens() != 0;
        uint32_t retimes = m_Retimes;
        for (uint32_t i = first; i < end; ++i) {
            const Lane way = ways[i];
            if (way <= Lane::LocalScale && gameNow < ends[i] && !orphans) {
                const uint32_t k = i - first;
                const glm::vec3 value{eased.X[k], eased.Y[k], eased.Z[k]};
                Placement& target = *targets[i];
                if (way == Lane::Position) Transform::SetPosition(target, value);
                else if (way == Lane::LocalPosition) Transform::SetLocalPosition(target, value);
                else target.Owner->SetLocalScale(value);
                continue;
            }
            // While an orphan waits, every tween takes this step, which asks
            // after its target.
            UpdateOne(i, gameNow, realNow);
            ways = m_Way.data();
            ends = m_End.data();
            targets = m_Placed.data();
            orphans = registry.OrphanedTweens() != 0;
            if (m_Retimes != retimes) {
                retimes = m_Retimes;
                EaseBlock(first, gameNow, eased);
            }
        }
    }
    --m_Updating;
    if (m_Updating == 0 && m_NeedsCompact) Compact();
}

void TweenSystem::Compact() {
    const auto release = [](Cold& cold) {
        cold.SetFloat = nullptr;
        cold.SetVec2 = nullptr;
        cold.SetVec3 = nullptr;
        cold.SetInt64 = nullptr;
    };
    uint32_t i = 0;
    while (i < m_Count) {
        if (!Dead(i)) {
            ++i;
            continue;
        }
        release(m_Cold[i]);
        // Drop dead entries at the end first, so a batch that dies together
        // is not swapped around among itself.
        while (m_Count > i + 1 && Dead(m_Count - 1)) release(m_Cold[--m_Count]);
        const uint32_t last = m_Count - 1;
        if (i != last) {
            ForEachColumn([i, last](auto& column) { std::swap(column[i], column[last]); });
            m_Slots[m_Cold[i].Sparse].Dense = i;
        }
        --m_Count;
    }
    m_NeedsCompact = false;
}

uint32_t TweenSystem::Find(Tween tween) const {
    if (tween.IsNone() || tween.Index() >= m_Slots.size()) return None;
    const Slot& slot = m_Slots[tween.Index()];
    if (!slot.Used || slot.Generation != tween.Generation()) return None;
    if (Dead(slot.Dense)) return None;
    if (ObjectRegistry::Instance().OrphanedTweens() != 0 && !TargetAlive(slot.Dense)) return None;
    return slot.Dense;
}

size_t TweenSystem::RunningCount() const { return m_Live - ObjectRegistry::Instance().OrphanedTweens(); }

bool TweenSystem::IsRunning(Tween tween) const { return Find(tween) != None; }

void TweenSystem::Kill(Tween tween, bool complete) {
    const uint32_t dense = Find(tween);
    if (dense == None) return;
    ++m_Updating; // its setter or action may kill others: no compaction under them
    Finish(dense, complete);
    --m_Updating;
    if (m_Updating == 0 && m_NeedsCompact) Compact();
}

void TweenSystem::SetOnComplete(Tween tween, std::function<void()> action) {
    const uint32_t dense = Find(tween);
    if (dense != None) m_Cold[dense].OnComplete = std::move(action);
}

void TweenSystem::SetRealTime(Tween tween, bool realTime) {
    const uint32_t dense = Find(tween);
    if (dense == None) return;
    Shape& shape = m_Shape[dense];
    if (shape.RealTime == realTime) return;
    // Keep the progress made so far, counted on the other clock from now on.
    const double elapsed = ClockNow(shape.RealTime) - m_Start[dense];
    shape.RealTime = realTime;
    m_Way[dense] = LaneOf(shape.Kind, shape.Axes, realTime);
    m_Start[dense] = ClockNow(realTime) - elapsed;
    const float duration = m_Cold[dense].Duration;
    m_End[dense] = m_Start[dense] + duration - Time::Tolerance(duration);
    ++m_Retimes;
}

float TweenSystem::Duration(Tween tween) const {
    const uint32_t dense = Find(tween);
    return dense != None ? m_Cold[dense].Duration : 0.0f;
}

float TweenSystem::Elapsed(Tween tween) const {
    const uint32_t dense = Find(tween);
    return dense != None ? static_cast<float>(ClockNow(m_Shape[dense].RealTime) - m_Start[dense]) : 0.0f;
}

int TweenSystem::KillTarget(const Object& target, bool complete) {
    const ObjectId id = target.Id();
    const ObjectRegistry& registry = ObjectRegistry::Instance();
    int killed = 0;
    ++m_Updating; // completion actions may start tweens: no compaction mid-walk
    // Done once the target counts none (an action may start more, or end it).
    for (uint32_t i = 0; i < m_Count && target.m_Tweens != 0; ++i) {
        if (Dead(i) || m_Targets[i] != id) continue;
        Finish(i, complete);
        ++killed;
        if (!registry.IsAlive(id)) break; // the rest are orphans now, for the pass to drop
    }
    --m_Updating;
    if (m_Updating == 0 && m_NeedsCompact) Compact();
    return killed;
}

void TweenSystem::Clear() {
    for (uint32_t i = 0; i < m_Count; ++i)
        if (!Dead(i)) Finish(i, false);
    if (m_Updating == 0) Compact(); // mid-update, the update compacts when it ends
}

// --- Handle ---------------------------------------------------------------

bool Tween::IsRunning() const { return Engine::HasCurrent() && TweenSystem::Current().IsRunning(*this); }
void Tween::Kill(bool complete) {
    if (Engine::HasCurrent()) TweenSystem::Current().Kill(*this, complete);
}
Tween& Tween::OnComplete(std::function<void()> action) {
    if (Engine::HasCurrent()) TweenSystem::Current().SetOnComplete(*this, std::move(action));
    return *this;
}
Tween& Tween::SetRealTime(bool realTime) {
    if (Engine::HasCurrent()) TweenSystem::Current().SetRealTime(*this, realTime);
    return *this;
}
float Tween::Duration() const { return Engine::HasCurrent() ? TweenSystem::Current().Duration(*this) : 0.0f; }
float Tween::Elapsed() const { return Engine::HasCurrent() ? TweenSystem::Current().Elapsed(*this) : 0.0f; }

} // namespace engine
