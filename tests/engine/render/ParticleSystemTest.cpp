/*
 * Runs particle systems on a headless engine whose fixed frames make emission, ageing and death
 * predictable to the exact frame. The tests set up a system, start it by emitting or playing,
 * advance the backend by a number of frames and then read the counts or the particles. Much of the
 * code deals with moments where summed frame times fall just short of a whole value. The last
 * tests check that a run repeats exactly and that idle systems are left out of the updates.
 */
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

using Settings = ParticleSystem::Settings;

// Equal ends to both ranges take chance out of lifetime and speed, so counts and ages can be
// predicted. Tests then change just the settings they are about.
Settings Still(float lifetime) {
    Settings s;
    s.StartLifetime = {lifetime, lifetime};
    s.StartSpeed = {0, 0};
    return s;
}

class ParticleSystemTest : public ::testing::Test {
protected:
    // Puts a system on a new object, optionally under a parent. Tests may call it several times;
    // earlier systems stay in the engine and keep running beside the new one.
    ParticleSystem& System(Settings settings, Transform* parent = nullptr) {
        GameObject& object = engine.CreateObject("effect", parent);
        return object.AddComponent<ParticleSystem>(std::move(settings));
    }

    HeadlessBackend backend; // 1/60 s frames
    Engine& engine = backend.GetEngine();
};

TEST_F(ParticleSystemTest, EmitWorksWithoutPlayingUpToTheCap) {
    Settings s = Still(1);
    s.MaxParticles = 5;
    ParticleSystem& ps = System(s);
    ps.Emit(3);
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_EQ(ps.ParticleCount(), 3u);
    // Three are out and the cap is 5, so two of the four are made. The running total counts those
    // made, not those asked for.
    ps.Emit(4);
    EXPECT_EQ(ps.ParticleCount(), 5u);
    EXPECT_EQ(ps.TotalEmitted(), 5u);

    LogCapture log;
    ps.Emit(-2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Emit(-2)"));
    EXPECT_EQ(ps.TotalEmitted(), 5u);
}

// Summed 1/60 s steps fall a hair short of 0.8 s and 1 s in floating point;
// those particles must still go on frames 48 and 60.
TEST_F(ParticleSystemTest, ParticlesDieOnTheFrameTheirLifetimeEnds) {
    // Each pair is a lifetime and the frame it should end on, at 60 frames a second: 0.8 * 60 =
    // 48.
    const std::pair<float, int> cases[] = {{0.5f, 30}, {0.8f, 48}, {1.0f, 60}};
    for (const auto& [lifetime, frame] : cases) {
        SCOPED_TRACE(lifetime);
        ParticleSystem& ps = System(Still(lifetime));
        ps.Emit(4);
        // Stopping one frame early shows that the particles are not removed too soon; the next
        // step shows that they are not late.
        backend.RunFrames(frame - 1);
        EXPECT_EQ(ps.ParticleCount(), 4u);
        EXPECT_NEAR(ps.Particles()[0].Age, static_cast<float>(frame - 1) / 60.0f, 1e-5f);
        backend.Step();
        EXPECT_EQ(ps.ParticleCount(), 0u);
    }
}

TEST_F(ParticleSystemTest, PlayWithChildrenPlaysTheWholeTree) {
    ParticleSystem& parent = System(Still(1));
    ParticleSystem& child = System(Still(1), &parent.GetTransform());
    ParticleSystem& grandchild = System(Still(1), &child.GetTransform());
    // An inactive object in the tree must still receive the play and stop calls.
    grandchild.GetGameObject().SetActive(false);

    // With false, the call stays with this one system.
    parent.Play(false);
    EXPECT_TRUE(parent.IsPlaying());
    EXPECT_FALSE(child.IsPlaying());

    parent.Play();
    EXPECT_TRUE(child.IsPlaying());
    EXPECT_TRUE(grandchild.IsPlaying());

    child.Emit(2);
    // The second argument also removes the particles already out, here the two just emitted by the
    // child.
    parent.Stop(true, true);
    EXPECT_FALSE(parent.IsPlaying());
    EXPECT_FALSE(child.IsPlaying());
    EXPECT_FALSE(grandchild.IsPlaying());
    EXPECT_EQ(child.ParticleCount(), 0u);
}

// Rates whose per-frame share sums to a whole particle only up to rounding
// (ten a second at 50 frames a second) must still emit on the exact frame.
TEST_F(ParticleSystemTest, RateEmitsOnExactFrames) {
    struct Case {
        double FrameSeconds;
        float Rate;
        int FramesPerParticle;
    };
    // At 60 frames a second a rate of 30 gives half a particle a frame, so one every 2 frames. At
    // 0.02 s and 10 a second the share is 0.2, so one every 5.
    for (const Case& c : {Case{1.0 / 60, 30, 2}, Case{0.02, 10, 5}}) {
        SCOPED_TRACE(c.Rate);
        // The system from the earlier case is still playing at this new frame length, but the
        // checks read just the current one.
        backend.SetFrameSeconds(c.FrameSeconds);
        Settings s = Still(10);
        s.RateOverTime = c.Rate;
        ParticleSystem& ps = System(s);
        ps.Play();
        backend.RunFrames(c.FramesPerParticle - 1);
        EXPECT_EQ(ps.TotalEmitted(), 0u);
        backend.Step();
        EXPECT_EQ(ps.TotalEmitted(), 1u);
        // Rounds because 1.0 / 0.02 need not come out as exactly 50, and a plain cast would drop a
        // frame.
        const int perSecond = static_cast<int>(std::lround(1.0 / c.FrameSeconds));
        // Completes the first second, counting the frames already run: 60 - 2 = 58, or 50 - 5 =
        // 45.
        backend.RunFrames(perSecond - c.FramesPerParticle);
        EXPECT_EQ(ps.TotalEmitted(), static_cast<uint64_t>(c.Rate));
        EXPECT_TRUE(ps.IsPlaying()); // looping
        backend.RunFrames(perSecond);
        EXPECT_EQ(ps.TotalEmitted(), 2 * static_cast<uint64_t>(c.Rate));
    }
}

TEST_F(ParticleSystemTest, BurstsFireAtPlayAtTheirTimeAndEachCycle) {
    Settings s = Still(10);
    // The later burst is listed first, so the result must not depend on the list being in time
    // order. Lifetimes of 10 s keep every particle out for the whole test, which makes the count
    // equal to the number emitted.
    s.Bursts = {{0.5f, 3}, {0.0f, 5}};
    ParticleSystem& ps = System(s);
    ps.Play();
    // The burst at time 0 comes out within Play itself, before a frame has run.
    EXPECT_EQ(ps.ParticleCount(), 5u);
    backend.RunFrames(29);
    EXPECT_EQ(ps.ParticleCount(), 5u);
    backend.Step(); // 0.5 s
    EXPECT_EQ(ps.ParticleCount(), 8u);
    backend.RunFrames(29);
    EXPECT_EQ(ps.ParticleCount(), 8u);
    backend.Step(); // 1 s: the next cycle begins with its burst
    // The cycle lasts 1 s, so frame 60 fires the time 0 burst again: 8 + 5 = 13.
    EXPECT_EQ(ps.ParticleCount(), 13u);
    ps.Play(); // already playing: carries on, no extra burst
    EXPECT_EQ(ps.ParticleCount(), 13u);
}

TEST_F(ParticleSystemTest, NonLoopingStopsAfterItsDurationAndParticlesLiveOut) {
    Settings s = Still(0.5f);
    s.Looping = false;
    s.Duration = 1;
    s.RateOverTime = 10;
    ParticleSystem& ps = System(s);
    ps.Play();
    // One particle comes out every 6 frames, so the tenth is due on frame 60, the same frame that
    // ends the play. It must still be emitted.
    backend.RunFrames(59);
    EXPECT_TRUE(ps.IsPlaying());
    backend.Step();
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_EQ(ps.TotalEmitted(), 10u);
    // The last, emitted at 1 s, lives 0.5 s more.
    EXPECT_GT(ps.ParticleCount(), 0u);
    // This is frame 89. The ninth particle, from frame 54, went on frame 84; the tenth, from frame
    // 60, has one frame left.
    backend.RunFrames(29);
    EXPECT_EQ(ps.ParticleCount(), 1u);
    backend.Step();
    EXPECT_EQ(ps.ParticleCount(), 0u);
    EXPECT_EQ(ps.TotalEmitted(), 10u);
}

// Three 0.1 s frames come to a hair under 0.3 s in floating point.
TEST_F(ParticleSystemTest, NonLoopingEndsOnTheFrameItsDurationIsUp) {
    backend.SetFrameSeconds(0.1);
    Settings s = Still(1);
    s.Looping = false;
    s.Duration = 0.3f;
    ParticleSystem& ps = System(s);
    ps.Play();
    backend.RunFrames(2);
    EXPECT_TRUE(ps.IsPlaying());
    backend.Step();
    EXPECT_FALSE(ps.IsPlaying());
}

TEST_F(ParticleSystemTest, LocalParticlesFollowTheEmitterWorldOnesStay) {
    // The space is left at its default here, which is the local one.
    Settings local = Still(10);
    Settings world = Still(10);
    world.Space = ParticleSystem::SimulationSpace::World;
    ParticleSystem& follows = System(local);
    ParticleSystem& stays = System(world);
    follows.GetTransform().SetPosition({1, 0, 0});
    stays.GetTransform().SetPosition({1, 0, 0});
    follows.Emit(1);
    stays.Emit(1);
    // Both particles were born with the emitter at x = 1. Moving it to 11 carries the local one
    // along and leaves the world one behind.
    follows.GetTransform().SetPosition({11, 0, 0});
    stays.GetTransform().SetPosition({11, 0, 0});
    backend.Step();
    EXPECT_EQ(follows.WorldPosition(follows.Particles()[0]), glm::vec3(11, 0, 0));
    EXPECT_EQ(stays.WorldPosition(stays.Particles()[0]), glm::vec3(1, 0, 0));
}

TEST_F(ParticleSystemTest, GravityAcceleratesFrameByFrame) {
    Settings s = Still(10);
    s.Gravity = {0, -6, 0};
    s.Space = ParticleSystem::SimulationSpace::World;
    ParticleSystem& ps = System(s);
    ps.Emit(1);
    const int frames = 12;
    backend.RunFrames(frames);
    const float dt = 1.0f / 60.0f;
    const ParticleSystem::Particle& p = ps.Particles()[0];
    // Twelve frames give a velocity of -6 * 12 / 60 = -1.2. The position adds up the velocities
    // after each frame, 1 + 2 + ... + 12 = 78 steps of -6 / 3600, which is -0.13. Moving before
    // accelerating would give 66 steps instead.
    EXPECT_NEAR(p.Velocity.y, -6.0f * dt * frames, 1e-5f);
    // Velocity first, then position, each frame.
    EXPECT_NEAR(p.Position.y, -6.0f * dt * dt * frames * (frames + 1) / 2.0f, 1e-5f);
}

TEST_F(ParticleSystemTest, SphereAndConeShapesEmitWhereAndHowTheySay) {
    Settings sphere = Still(10);
    sphere.Shape = ParticleSystem::EmitterShape::Sphere;
    sphere.Radius = 2;
    sphere.StartSpeed = {1, 1};
    ParticleSystem& ball = System(sphere);
    ball.Emit(200);
    for (const auto& p : ball.Particles()) {
        EXPECT_LE(glm::length(p.Position), 2.0f + 1e-5f);
        EXPECT_NEAR(glm::length(p.Velocity), 1.0f, 1e-4f);
        // The small negative allowance covers rounding for a particle born almost at the centre.
        EXPECT_GT(glm::dot(p.Velocity, p.Position), -1e-6f); // outward
    }

    Settings cone = Still(10);
    cone.Shape = ParticleSystem::EmitterShape::Cone;
    cone.Angle = 30;
    cone.Radius = 0.5f;
    cone.StartSpeed = {2, 3};
    cone.Space = ParticleSystem::SimulationSpace::World;
    ParticleSystem& spray = System(cone);
    // Turned so its up points along world +x.
    spray.GetTransform().SetRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 0, 1)));
    // No frame is run before the check, so the positions read below are the places of birth.
    spray.Emit(200);
    float widest = 0.0f;
    for (const auto& p : spray.Particles()) {
        const float speed = glm::length(p.Velocity);
        EXPECT_GE(speed, 2.0f - 1e-4f);
        EXPECT_LE(speed, 3.0f + 1e-4f);
        // The angle is measured from world +x, the turned axis. The clamp matters because rounding
        // can push the ratio just past 1, where acos gives NaN.
        const float angle = glm::degrees(std::acos(glm::clamp(p.Velocity.x / speed, -1.0f, 1.0f)));
        EXPECT_LE(angle, 30.0f + 1e-3f);
        // Keeps the largest angle, since a cone that sent everything straight ahead would also
        // pass the upper limit.
        widest = std::max(widest, angle);
        EXPECT_NEAR(p.Position.x, 0.0f, 1e-5f); // on the disc across the axis
    }
    EXPECT_GT(widest, 20.0f); // and it does spread
}

TEST_F(ParticleSystemTest, ColourAndSizeFollowTheLife) {
    Settings s = Still(1);
    s.StartSize = {2, 2};
    s.EndSize = 0;
    s.StartColor = {1, 1, 1, 1};
    s.EndColor = glm::vec4(1, 1, 1, 0);
    ParticleSystem& ps = System(s);
    ps.Emit(1);
    // Thirty frames are half of the 1 s life, so size is halfway from 2 to 0 and alpha halfway
    // from 1 to 0.
    backend.RunFrames(30);
    EXPECT_NEAR(ps.Particles()[0].Size, 1.0f, 1e-4f);
    EXPECT_NEAR(ps.Particles()[0].Color.a, 0.5f, 1e-4f);
}

TEST_F(ParticleSystemTest, BadSettingsAreLoggedAndMadeSafe) {
    LogCapture log;
    Settings s;
    s.Duration = -1;
    // A range given backwards is swapped, giving 1 to 3, rather than replaced by a default.
    s.StartLifetime = {3, 1};
    s.Angle = 120;
    // The burst lies past the corrected duration of 1 s. It is logged but not dropped: its two
    // particles come out as soon as Play is called.
    s.Bursts = {{5.0f, 2}};
    ParticleSystem& ps = System(s);
    EXPECT_FLOAT_EQ(ps.GetSettings().Duration, 1.0f);
    EXPECT_FLOAT_EQ(ps.GetSettings().StartLifetime.Min, 1.0f);
    EXPECT_FLOAT_EQ(ps.GetSettings().StartLifetime.Max, 3.0f);
    EXPECT_FLOAT_EQ(ps.GetSettings().Angle, 89.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "duration"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "burst"));
    ps.Play();
    EXPECT_EQ(ps.ParticleCount(), 2u);
}

// Same seed, same particles: effects in a recorded run repeat exactly.
TEST(ParticleSystemSeed, SameSeedSameParticles) {
    // Each run builds its own engine, so nothing random carries over from one to the next. The
    // positions are compared exactly, with no tolerance.
    auto run = [] {
        HeadlessBackend backend;
        Settings s;
        s.Shape = ParticleSystem::EmitterShape::Sphere;
        s.Radius = 1;
        s.StartSpeed = {0.5f, 2};
        s.RateOverTime = 50;
        auto& ps = backend.GetEngine().CreateObject("fx").AddComponent<ParticleSystem>(s);
        ps.Play();
        backend.RunFrames(20);
        std::vector<glm::vec3> out;
        for (const auto& p : ps.Particles()) out.push_back(p.Position);
        return out;
    };
    const auto first = run();
    // Two empty lists would be equal too, so this makes sure that there is something to compare.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, run());
}

} // namespace

namespace {

// An idle system leaves the frame's updates; what makes it busy again
// (an emit, a play) brings it back on the next frame, exactly as before.
TEST_F(ParticleSystemTest, AnIdleSystemCostsNoUpdateAndAnEmitOrPlayWakesIt) {
    Settings s = Still(0.5f);
    s.Looping = false;
    s.Duration = 0.25f;
    s.Bursts = {{0.0f, 2}};
    ParticleSystem& ps = System(s);
    // Lets the system run and be found idle before the count is taken; after that the engine's
    // total must stand still.
    backend.RunFrames(2);
    const uint64_t idle = engine.UpdatesRun();
    backend.RunFrames(5);
    EXPECT_EQ(engine.UpdatesRun(), idle) << "nothing out, not playing: no update";

    ps.Emit(1);
    backend.Step();
    ASSERT_EQ(ps.ParticleCount(), 1u);
    // The first update after waking counts as one ordinary frame: the idle time is not added to
    // the age, and the frame is not missed.
    EXPECT_FLOAT_EQ(ps.Particles()[0].Age, 1.0f / 60.0f);
    backend.RunFrames(29);
    EXPECT_EQ(ps.ParticleCount(), 0u) << "gone on frame 30";
    const uint64_t after = engine.UpdatesRun();
    backend.RunFrames(3);
    // The particle's death is not itself the point of leaving. The next update finds nothing to
    // do, and the two frames after it run none.
    EXPECT_EQ(engine.UpdatesRun() - after, 1u) << "one update finds it idle, then none";

    ps.Play();
    EXPECT_EQ(ps.ParticleCount(), 2u);
    // Fifteen frames are the 0.25 s duration, but the burst lives 0.5 s. Stopping must not take
    // the system out of the updates while particles remain, or they would not age and die on frame
    // 30.
    backend.RunFrames(15);
    EXPECT_FALSE(ps.IsPlaying()) << "a quarter second played";
    EXPECT_EQ(ps.ParticleCount(), 2u);
    backend.RunFrames(15);
    EXPECT_EQ(ps.ParticleCount(), 0u) << "its burst lived out half a second";
}

} // namespace
