/*
 * Runs particles on the CPU from settings that are checked when they are set. Play resets the
 * cycle and fires the bursts due at time 0; Update then moves and ages the particles, erases the
 * expired ones and lets Advance emit for the time passed. Rate, bursts and Emit() meet in EmitNow,
 * which enforces MaxParticles. A system asks for updates when it plays or emits, and drops out
 * once it is stopped and empty.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float NonNegative(const char* what, float value, float fallback) {
    if (std::isfinite(value) && value >= 0.0f) return value;
    Log::Warning("ParticleSystem: ", what, " ", value, " is out of range; using ", fallback);
    return fallback;
}

// Each end is repaired before the swap, so the swap compares finite numbers: -1..0.5 with fallback
// 1 becomes 1..0.5, then 0.5..1.
ParticleSystem::MinMax Ordered(const char* what, ParticleSystem::MinMax range, float fallback) {
    range.Min = NonNegative(what, range.Min, fallback);
    range.Max = NonNegative(what, range.Max, fallback);
    if (range.Min > range.Max) std::swap(range.Min, range.Max);
    return range;
}

} // namespace

ParticleSystem::ParticleSystem(Settings settings) { SetSettings(std::move(settings)); }

void ParticleSystem::SetSettings(Settings settings) {
    // Settled before the bursts, whose times are checked against it.
    if (!std::isfinite(settings.Duration) || settings.Duration <= 0.0f) {
        Log::Warning("ParticleSystem: duration ", settings.Duration, " must be positive; using 1 s");
        settings.Duration = 1.0f;
    }
    settings.StartLifetime = Ordered("start lifetime", settings.StartLifetime, 1.0f);
    settings.StartSpeed = Ordered("start speed", settings.StartSpeed, 0.0f);
    settings.StartSize = Ordered("start size", settings.StartSize, 0.1f);
    settings.EndSize = NonNegative("end size", settings.EndSize, 1.0f);
    settings.RateOverTime = NonNegative("rate over time", settings.RateOverTime, 0.0f);
    settings.Radius = NonNegative("radius", settings.Radius, 0.0f);
    if (!std::isfinite(settings.Angle) || settings.Angle < 0.0f || settings.Angle > 89.0f) {
        // clamp passes NaN on, so a non-finite angle takes 25 instead; 120 becomes 89, short of
        // 90, where the tangent in EmitNow blows up.
        const float fixed = std::isfinite(settings.Angle) ? std::clamp(settings.Angle, 0.0f, 89.0f) : 25.0f;
        Log::Warning("ParticleSystem: cone angle ", settings.Angle, " is outside 0..89 degrees; using ", fixed);
        settings.Angle = fixed;
    }
    if (settings.MaxParticles < 0) {
        Log::Warning("ParticleSystem: max particles ", settings.MaxParticles, " is negative; using 0");
        settings.MaxParticles = 0;
    }
    for (Burst& burst : settings.Bursts) {
        if (burst.Count < 0) {
            Log::Warning("ParticleSystem: a burst of ", burst.Count, " particles; using 0");
            burst.Count = 0;
        }
        if (!std::isfinite(burst.Time) || burst.Time < 0.0f || burst.Time >= settings.Duration) {
            Log::Warning("ParticleSystem: burst at ", burst.Time, " s is outside the ", settings.Duration,
                         " s cycle; it fires on Play");
            burst.Time = 0.0f;
        }
    }
    m_Bursts = settings.Bursts;
    // FireBursts walks this list with one index, so it must be in time order; the stable sort
    // keeps bursts with equal times in their given order.
    std::stable_sort(m_Bursts.begin(), m_Bursts.end(), [](const Burst& a, const Burst& b) { return a.Time < b.Time; });
    m_Settings = std::move(settings);
    if (m_Particles.size() > static_cast<size_t>(m_Settings.MaxParticles))
        m_Particles.resize(static_cast<size_t>(m_Settings.MaxParticles));
}

void ParticleSystem::Play(bool withChildren) {
    PlaySelf();
    if (!withChildren) return;
    for (Transform* child : GetTransform().Children())
        for (ParticleSystem* system : child->GetGameObject().GetComponentsInChildren<ParticleSystem>(true))
            system->PlaySelf();
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    StopSelf(clear);
    if (!withChildren) return;
    for (Transform* child : GetTransform().Children())
        for (ParticleSystem* system : child->GetGameObject().GetComponentsInChildren<ParticleSystem>(true))
            system->StopSelf(clear);
}

void ParticleSystem::PlaySelf() {
    if (m_Playing) return;
    m_Playing = true;
    SetUpdating(true);
    m_Time = 0;
    m_RateCarry = 0;
    m_NextBurst = 0;
    FireBursts();
}

void ParticleSystem::StopSelf(bool clear) {
    m_Playing = false;
    if (clear) m_Particles.clear();
}

void ParticleSystem::Emit(int count) {
    if (count < 0) {
        Log::Warning("ParticleSystem on '", GetGameObject().Name(), "': Emit(", count, ") ignored");
        return;
    }
    EmitNow(count);
}

void ParticleSystem::FireBursts() {
    const double tolerance = Time::Tolerance(m_Settings.Duration);
    // The index moves on even when EmitNow finds no room, so a burst that meets a full system is
    // lost for that cycle. The tolerance lets a burst fire when summed frame times land just short
    // of it.
    while (m_NextBurst < m_Bursts.size() && m_Bursts[m_NextBurst].Time <= m_Time + tolerance)
        EmitNow(m_Bursts[m_NextBurst++].Count);
}

void ParticleSystem::EmitNow(int count) {
    const auto room = static_cast<size_t>(m_Settings.MaxParticles);
    if (count <= 0 || m_Particles.size() >= room) return;
    Random& random = GetGameObject().GetEngine().GetRandom();
    const Transform& transform = GetTransform();
    const bool world = m_Settings.Space == SimulationSpace::World;
    for (int i = 0; i < count && m_Particles.size() < room; ++i) {
        glm::vec3 position(0.0f);
        glm::vec3 direction(0.0f, 1.0f, 0.0f);
        switch (m_Settings.Shape) {
        case EmitterShape::Point:
            direction = random.OnUnitSphere();
            break;
        case EmitterShape::Sphere: {
            position = random.InsideUnitSphere() * m_Settings.Radius;
            const float length = glm::length(position);
            // At the centre there is no outward direction to normalize, so a random one stands in.
            direction = length > 1e-6f ? position / length : random.OnUnitSphere();
            break;
        }
        case EmitterShape::Cone: {
            // Where a particle starts on the disc sets how far it leans out, as a real cone would spray.
            const glm::vec2 disc = random.InsideUnitCircle();
            // With Angle 45 the spread is 1: a particle at the rim leans 45 degrees, one halfway
            // out about 27, and one at the centre goes straight along +y.
            const float spread = std::tan(glm::radians(m_Settings.Angle));
            position = glm::vec3(disc.x, 0.0f, disc.y) * m_Settings.Radius;
            direction = glm::normalize(glm::vec3(disc.x * spread, 1.0f, disc.y * spread));
            break;
        }
        }
        Particle p;
        p.Lifetime = random.Range(m_Settings.StartLifetime.Min, m_Settings.StartLifetime.Max);
        const float speed = random.Range(m_Settings.StartSpeed.Min, m_Settings.StartSpeed.Max);
        p.StartSize = random.Range(m_Settings.StartSize.Min, m_Settings.StartSize.Max);
        p.Size = p.StartSize;
        p.Color = m_Settings.StartColor;
        p.Position = world ? transform.TransformPoint(position) : position;
        p.Velocity = (world ? transform.TransformDirection(direction) : direction) * speed;
        m_Particles.push_back(p);
        ++m_TotalEmitted;
    }
    // Emit() can reach a stopped system that has left the update list; its particles would not age
    // without this.
    SetUpdating(true);
}

void ParticleSystem::Start() {
    if (m_Settings.PlayOnStart) Play(false);
}

void ParticleSystem::Update() {
    // Most systems sit idle between bursts; they leave the update list then,
    // until they play or emit again.
    if (m_Particles.empty() && !m_Playing) {
        SetUpdating(false);
        return;
    }
    const float dt = GetGameObject().GetEngine().GetTime().DeltaTime();
    // Local velocities are in the object's axes, so world gravity is turned by the inverse
    // rotation to keep its world direction when the object tilts.
    const glm::vec3 gravity = m_Settings.Space == SimulationSpace::World
                                  ? m_Settings.Gravity
                                  : glm::inverse(GetTransform().Rotation()) * m_Settings.Gravity;
    // Shared by the loop and the erase below, so a particle the loop skips is also removed in this
    // frame.
    auto expired = [](const Particle& p) {
        return p.Age >= p.Lifetime - static_cast<float>(Time::Tolerance(p.Lifetime));
    };
    for (Particle& p : m_Particles) {
        p.Age += dt;
        // Leaving before the division keeps a zero lifetime away from it.
        if (expired(p)) continue;
        p.Velocity += gravity * dt;
        p.Position += p.Velocity * dt;
        const float life = p.Age / p.Lifetime;
        p.Size = p.StartSize * (1.0f + (m_Settings.EndSize - 1.0f) * life);
        if (m_Settings.EndColor) p.Color = glm::mix(m_Settings.StartColor, *m_Settings.EndColor, life);
    }
    std::erase_if(m_Particles, expired);
    // Comes last, so the expired have made room under MaxParticles and new particles are first
    // moved and aged in the next Update.
    if (m_Playing) Advance(dt);
}

void ParticleSystem::Advance(double seconds) {
    const double duration = m_Settings.Duration;
    const double tolerance = Time::Tolerance(duration);
    // Step to each cycle end, so a frame that crosses it emits on both sides correctly.
    while (m_Playing && seconds > 0.0) {
        // With Duration 1, m_Time 0.9 and 0.3 s to spend, the first step is 0.1 up to the cycle
        // end and, when looping, the second is 0.2 into the next cycle.
        const double step = std::clamp(duration - m_Time, 0.0, seconds);
        seconds -= step;
        m_Time += step;
        m_RateCarry += static_cast<double>(m_Settings.RateOverTime) * step;
        // Frame shares that should add up to a whole particle can land a hair short of it.
        const double due = std::floor(m_RateCarry + 1e-6);
        // At 10 a second, a step of 0.25 s owes 2.5: 2 go out and 0.5 carries, so the next such
        // step emits 3. The max covers a due that was rounded up past the carry.
        m_RateCarry = std::max(0.0, m_RateCarry - due);
        // Capped so the cast to int cannot overflow.
        EmitNow(static_cast<int>(std::min(due, 1e9)));
        FireBursts();
        if (m_Time < duration - tolerance) continue;
        if (!m_Settings.Looping) {
            m_Playing = false;
            break;
        }
        // m_RateCarry is kept across the wrap, so a rate too low for one particle a cycle still
        // adds up to one.
        m_Time = 0;
        m_NextBurst = 0;
        FireBursts();
    }
}

glm::vec3 ParticleSystem::WorldPosition(const Particle& particle) const {
    return m_Settings.Space == SimulationSpace::World ? particle.Position
                                                      : GetTransform().TransformPoint(particle.Position);
}

} // namespace engine
