#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

// CPU particles: emission, motion and ageing happen here, so the GL
// renderer only draws Particles() and tests can count and follow them.
// A system plays for Duration seconds (then again, when looping), emitting
// RateOverTime particles a second and its bursts at their times; particles
// already out live their lifetimes after it stops. Randomness comes from
// the engine's generator, so a seeded run repeats exactly.
class ParticleSystem final : public Component {
public:
    static constexpr bool TracksEnabled = true; // Engine::EnabledOf, for the frame's lookups
    enum class EmitterShape {
        Point,  // from the origin in every direction
        Sphere, // from inside Radius, outward
        Cone,   // from a disc of Radius around local +y, spreading up to Angle from it
    };
    enum class SimulationSpace {
        Local, // particles follow the object as it moves
        World, // particles stay where they were emitted
    };
    struct MinMax {
        float Min = 1.0f;
        float Max = 1.0f;
    };
    struct Burst {
        float Time = 0.0f; // seconds into each cycle; 0 fires on Play
        int Count = 0;
    };
    struct Settings {
        float Duration = 1.0f;
        bool Looping = true;
        bool PlayOnStart = false;
        MinMax StartLifetime{1.0f, 1.0f};
        MinMax StartSpeed{1.0f, 1.0f};
        MinMax StartSize{0.1f, 0.1f};
        glm::vec4 StartColor{1.0f};
        std::optional<glm::vec4> EndColor; // when set, each particle fades to it over its life
        float EndSize = 1.0f;              // size multiplier reached at the end of a life
        glm::vec3 Gravity{0.0f};           // world-space acceleration
        float RateOverTime = 0.0f;         // particles a second while playing
        std::vector<Burst> Bursts;
        EmitterShape Shape = EmitterShape::Point;
        float Radius = 0.0f;
        float Angle = 25.0f; // degrees, cone only
        int MaxParticles = 1000;
        SimulationSpace Space = SimulationSpace::Local;
    };
    struct Particle {
        glm::vec3 Position{0.0f}; // in the simulation space
        glm::vec3 Velocity{0.0f};
        float Age = 0.0f;
        float Lifetime = 1.0f;
        float Size = 1.0f;
        float StartSize = 1.0f;
        glm::vec4 Color{1.0f};
    };

    ParticleSystem() = default;
    explicit ParticleSystem(Settings settings);

    const Settings& GetSettings() const { return m_Settings; }
    // Out-of-range values are logged and brought into range.
    void SetSettings(Settings settings);

    // Plays this system and, when asked, every system below it. A system
    // already playing carries on.
    void Play(bool withChildren = true);
    // Ends emission; `clear` also removes the particles already out.
    void Stop(bool withChildren = true, bool clear = false);
    // Emits at once, playing or not, up to MaxParticles alive.
    void Emit(int count);
    void Clear() { m_Particles.clear(); }

    bool IsPlaying() const { return m_Playing; }
    // Seconds into the current cycle.
    double PlaybackTime() const { return m_Time; }
    size_t ParticleCount() const { return m_Particles.size(); }
    uint64_t TotalEmitted() const { return m_TotalEmitted; }
    const std::vector<Particle>& Particles() const { return m_Particles; }
    glm::vec3 WorldPosition(const Particle& particle) const;

protected:
    void Start() override;
    void Update() override;

private:
    void PlaySelf();
    void StopSelf(bool clear);
    void Advance(double seconds);
    void FireBursts();
    void EmitNow(int count);

    Settings m_Settings;
    std::vector<Particle> m_Particles;
    std::vector<Burst> m_Bursts; // by time
    size_t m_NextBurst = 0;
    double m_Time = 0;
    double m_RateCarry = 0; // fraction of a particle owed by the rate
    uint64_t m_TotalEmitted = 0;
    bool m_Playing = false;
};

} // namespace engine
