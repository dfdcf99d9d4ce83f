#include "engine/tween/TweenSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/ObjectRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
// How many tweens ahead the pass asks for a target's Transform.
constexpr uint32_t PrefetchAhead = 8;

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
    if (m_Hot.size() < count) {
        m_Hot.reserve(count);
        m_Targets.reserve(count);
        m_Cold.reserve(count);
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
    if (dense == m_Hot.size()) {
        m_Hot.emplace_back();
        m_Targets.emplace_back();
        m_Cold.emplace_back();
    }
    Slot& slot = m_Slots[slotIndex];
    slot.Generation = slot.Generation + 1 == 0 ? 1 : slot.Generation + 1;
    slot.Dense = dense;
    slot.Used = true;
    ++m_Live;

    const float duration = std::max(request.Duration, 0.0f);
    Hot& hot = m_Hot[dense];
    hot.Start = ClockNow(request.RealTime);
    hot.End = hot.Start + duration - Time::Tolerance(duration);
    hot.InvDuration = duration > 0 ? 1.0f / duration : 0.0f;
    hot.Target3D = request.TargetTransform;
    hot.From = glm::vec3(request.From);
    hot.To = glm::vec3(request.To);
    hot.Kind = request.Kind;
    hot.Axes = request.Axes;
    hot.RealTime = request.RealTime;
    hot.Way = LaneOf(request.Kind, request.Axes, request.RealTime);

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

[[gnu::always_inline]] inline void TweenSystem::Apply(Hot& hot, uint32_t dense, float t) {
    Transform* target = hot.Target3D;
    switch (hot.Kind) {
    case TweenKind::MoveWorld: {
        const glm::vec3 value = glm::mix(hot.From, hot.To, Ease(t));
        if (hot.Axes == AxisAll) target->SetPosition(value);
        else target->SetPosition(Masked(target->Position(), value, hot.Axes));
        break;
    }
    case TweenKind::MoveLocal: {
        const glm::vec3 value = glm::mix(hot.From, hot.To, Ease(t));
        target->SetLocalPosition(hot.Axes == AxisAll ? value : Masked(target->LocalPosition(), value, hot.Axes));
        break;
    }
    case TweenKind::ScaleLocal: {
        const glm::vec3 value = glm::mix(hot.From, hot.To, Ease(t));
        target->SetLocalScale(hot.Axes == AxisAll ? value : Masked(target->LocalScale(), value, hot.Axes));
        break;
    }
    default: ApplyOther(hot, m_Cold[dense], t);
    }
}

void TweenSystem::ApplyOther(Hot& hot, Cold& cold, float t) {
    const float e = Ease(t);
    switch (hot.Kind) {
    case TweenKind::Delay:
    case TweenKind::MoveWorld:
    case TweenKind::MoveLocal:
    case TweenKind::ScaleLocal: break; // nothing to write, or written by Apply
    case TweenKind::RotateWorld:
        hot.Target3D->SetRotation(t >= 1 ? ToQuat(cold.To) : glm::slerp(ToQuat(cold.From), ToQuat(cold.To), e));
        break;
    case TweenKind::RotateLocal:
        hot.Target3D->SetLocalRotation(t >= 1 ? ToQuat(cold.To) : glm::slerp(ToQuat(cold.From), ToQuat(cold.To), e));
        break;
    case TweenKind::PunchPosition:
    case TweenKind::PunchScale: {
        const glm::vec3 value = t >= 1 ? glm::vec3(hot.From)
                                       : glm::vec3(hot.From) + cold.Strength * PunchCurve(t, cold.Vibrato, cold.Elasticity);
        if (hot.Kind == TweenKind::PunchPosition) hot.Target3D->SetLocalPosition(value);
        else hot.Target3D->SetLocalScale(value);
        break;
    }
    case TweenKind::ShakePosition:
    case TweenKind::ShakeRotation:
    case TweenKind::ShakeScale: {
        const size_t segments = cold.Points.size() - 1;
        const float at = t * static_cast<float>(segments);
        const size_t k = std::min(static_cast<size_t>(at), segments - 1);
        const glm::vec3 offset = t >= 1 ? glm::vec3(0.0f) : glm::mix(cold.Points[k], cold.Points[k + 1], at - static_cast<float>(k));
        if (hot.Kind == TweenKind::ShakePosition) hot.Target3D->SetLocalPosition(glm::vec3(hot.From) + offset);
        else if (hot.Kind == TweenKind::ShakeScale) hot.Target3D->SetLocalScale(glm::vec3(hot.From) + offset);
        else hot.Target3D->SetLocalRotation(t >= 1 ? ToQuat(cold.From) : ToQuat(cold.From) * glm::quat(glm::radians(offset)));
        break;
    }
    case TweenKind::ShakeVec2: {
        const size_t segments = cold.Points.size() - 1;
        const float at = t * static_cast<float>(segments);
        const size_t k = std::min(static_cast<size_t>(at), segments - 1);
        const glm::vec3 offset =
            t >= 1 ? glm::vec3(0.0f) : glm::mix(cold.Points[k], cold.Points[k + 1], at - static_cast<float>(k));
        if (cold.SetVec2) cold.SetVec2(glm::vec2(hot.From) + glm::vec2(offset));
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
        hot.Target3D->SetPosition(value);
        break;
    }
    case TweenKind::Float:
        if (cold.SetFloat) cold.SetFloat(t >= 1 ? hot.To.x : glm::mix(hot.From.x, hot.To.x, e));
        break;
    case TweenKind::Vec2:
        if (cold.SetVec2) cold.SetVec2(t >= 1 ? glm::vec2(hot.To) : glm::mix(glm::vec2(hot.From), glm::vec2(hot.To), e));
        break;
    case TweenKind::Vec3:
        if (cold.SetVec3) cold.SetVec3(t >= 1 ? glm::vec3(hot.To) : glm::mix(glm::vec3(hot.From), glm::vec3(hot.To), e));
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
    if (m_Hot[dense].Dead()) return;
    if (complete) {
        Apply(m_Hot[dense], dense, 1.0f);
        // A setter may have started tweens (moving the arrays) or ended this one.
        if (m_Hot[dense].Dead()) return;
    }
    m_Hot[dense].Way = Lane::Dead;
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

// The tight loop: moves and scales of whole vectors on the game clock, from
// `from` on, until a tween that needs more (one that ends this frame, is
// dead, or is of another kind or clock).
// Returns where it stopped. Nothing it calls ends or starts a tween.
uint32_t TweenSystem::MoveRun(uint32_t from, uint32_t count, double now) {
    const Hot* const hots = m_Hot.data();
    uint32_t i = from;
    for (; i < count; ++i) {
        // The Transform a few tweens on is asked for now, so its line has
        // arrived by the time that tween writes it.
        if (i + PrefetchAhead < count)
            if (const Transform* ahead = hots[i + PrefetchAhead].Target3D) Transform::Prefetch(*ahead);
        const Hot& hot = hots[i];
        if (hot.Way > Lane::LocalScale || now >= hot.End) break;
        const float t = static_cast<float>(now - hot.Start) * hot.InvDuration;
        const glm::vec3 value = glm::mix(hot.From, hot.To, Ease(t < 0 ? 0 : t));
        Transform& target = *hot.Target3D;
        if (hot.Way == Lane::Position) target.SetPosition(value);
        else if (hot.Way == Lane::LocalPosition) target.SetLocalPosition(value);
        else target.SetLocalScale(value);
    }
    return i;
}

// One tween, whatever it is: the pass's general step.
void TweenSystem::UpdateOne(uint32_t i, double gameNow, double realNow) {
    Hot& hot = m_Hot[i];
    if (hot.Dead()) return;
    // Read again each tween: an action or setter may destroy a target.
    if (ObjectRegistry::Instance().OrphanedTweens() != 0 && !TargetAlive(i)) {
        Finish(i, false);
        return;
    }
    const double now = hot.RealTime ? realNow : gameNow;
    if (now >= hot.End) {
        Finish(i, true);
        return;
    }
    const float t = static_cast<float>(now - hot.Start) * hot.InvDuration;
    Apply(hot, i, t < 0 ? 0 : t);
}

void TweenSystem::Update() {
    ++m_Updating;
    const ObjectRegistry& registry = ObjectRegistry::Instance();
    const double gameNow = m_Time.Now();
    const double realNow = m_Time.RealNow();
    const uint32_t count = m_Count;
    for (uint32_t i = 0; i < count; ++i) {
        // While an orphan waits, every tween takes the general step, which
        // asks after its target.
        if (registry.OrphanedTweens() == 0) {
            i = MoveRun(i, count, gameNow);
            if (i == count) break;
        }
        UpdateOne(i, gameNow, realNow);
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
        if (!m_Hot[i].Dead()) {
            ++i;
            continue;
        }
        release(m_Cold[i]);
        // Drop dead entries at the end first, so a batch that dies together
        // is not swapped around among itself.
        while (m_Count > i + 1 && m_Hot[m_Count - 1].Dead()) release(m_Cold[--m_Count]);
        const uint32_t last = m_Count - 1;
        if (i != last) {
            std::swap(m_Hot[i], m_Hot[last]);
            std::swap(m_Targets[i], m_Targets[last]);
            std::swap(m_Cold[i], m_Cold[last]);
            m_Slots[m_Cold[i].Sparse].Dense = i;
        }
        --m_Count;
    }
    m_NeedsCompact = false;
}

const TweenSystem::Hot* TweenSystem::Find(Tween tween) const {
    if (tween.IsNone() || tween.Index() >= m_Slots.size()) return nullptr;
    const Slot& slot = m_Slots[tween.Index()];
    if (!slot.Used || slot.Generation != tween.Generation()) return nullptr;
    const Hot& hot = m_Hot[slot.Dense];
    if (hot.Dead()) return nullptr;
    if (ObjectRegistry::Instance().OrphanedTweens() != 0 && !TargetAlive(slot.Dense)) return nullptr;
    return &hot;
}

TweenSystem::Hot* TweenSystem::Find(Tween tween) {
    return const_cast<Hot*>(static_cast<const TweenSystem*>(this)->Find(tween));
}

size_t TweenSystem::RunningCount() const { return m_Live - ObjectRegistry::Instance().OrphanedTweens(); }

bool TweenSystem::IsRunning(Tween tween) const { return Find(tween) != nullptr; }

void TweenSystem::Kill(Tween tween, bool complete) {
    if (!Find(tween)) return;
    ++m_Updating; // its setter or action may kill others: no compaction under them
    Finish(m_Slots[tween.Index()].Dense, complete);
    --m_Updating;
    if (m_Updating == 0 && m_NeedsCompact) Compact();
}

void TweenSystem::SetOnComplete(Tween tween, std::function<void()> action) {
    if (!Find(tween)) return;
    m_Cold[m_Slots[tween.Index()].Dense].OnComplete = std::move(action);
}

void TweenSystem::SetRealTime(Tween tween, bool realTime) {
    Hot* hot = Find(tween);
    if (!hot || hot->RealTime == realTime) return;
    // Keep the progress made so far, counted on the other clock from now on.
    const double elapsed = ClockNow(hot->RealTime) - hot->Start;
    hot->RealTime = realTime;
    hot->Way = LaneOf(hot->Kind, hot->Axes, realTime);
    hot->Start = ClockNow(realTime) - elapsed;
    const float duration = m_Cold[m_Slots[tween.Index()].Dense].Duration;
    hot->End = hot->Start + duration - Time::Tolerance(duration);
}

float TweenSystem::Duration(Tween tween) const {
    const Hot* hot = Find(tween);
    return hot ? m_Cold[m_Slots[tween.Index()].Dense].Duration : 0.0f;
}

float TweenSystem::Elapsed(Tween tween) const {
    const Hot* hot = Find(tween);
    return hot ? static_cast<float>(ClockNow(hot->RealTime) - hot->Start) : 0.0f;
}

int TweenSystem::KillTarget(const Object& target, bool complete) {
    const ObjectId id = target.Id();
    const ObjectRegistry& registry = ObjectRegistry::Instance();
    int killed = 0;
    ++m_Updating; // completion actions may start tweens: no compaction mid-walk
    // Done once the target counts none (an action may start more, or end it).
    for (uint32_t i = 0; i < m_Count && target.m_Tweens != 0; ++i) {
        if (m_Hot[i].Dead() || m_Targets[i] != id) continue;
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
        if (!m_Hot[i].Dead()) Finish(i, false);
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
