/*
 * Checks how the two timed bonuses act on the regular crew: double profit on the coins for a
 * delivery, double speed on the stride and the trail. Deliveries are reported straight to the
 * foreman and strides are measured over a single frame, so each result belongs to one event. Both
 * are compared before, during and after the bonus to show that the effect ends with it.
 */
#include "BonusesFixture.h"

#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "game/economy/UpgradeSystem.h"

#include <stdexcept>

namespace {

using bonuses_tests::BonusesTest;

class CrewBonusTest : public BonusesTest {
protected:
    // The foreman's list can hold empty references, so the first live worker is taken.
    static game::Demontajnik& AnyWorker() {
        for (const auto& guy : Foreman().Guys())
            if (guy) return *guy;
        throw std::runtime_error("no crew");
    }
    // Inactive children are searched too, because the trail's object is switched off while no
    // speed bonus runs.
    static engine::GameObject& TrailOf(game::Demontajnik& guy) {
        for (engine::TrailRenderer* t : guy.GetGameObject().GetComponentsInChildren<engine::TrailRenderer>(true))
            return t->GetGameObject();
        throw std::runtime_error("no trail");
    }
};

// A crew delivery pays 4 coins in the first world: 8 exactly while double
// profit runs, 4 again from the frame it ended; the level counts one
// piece either way.
TEST_F(CrewBonusTest, DoubleProfitDoublesTheCrewsPayExactlyWhileItRuns) {
    BootToLevel();
    game::Demontajnik& guy = AnyWorker();
    // No frame runs between the two readings, so the crew at work cannot add coins or use up
    // pieces of its own in between.
    auto payFor = [&] {
        const uint64_t before = game::CoinsSystem::Instance()->Coins();
        const int left = Levels().Current().CurrentLevelPiecesCount;
        Foreman().OnPiecesDelivered(&guy, 1);
        EXPECT_EQ(Levels().Current().CurrentLevelPiecesCount, left - 1);
        return game::CoinsSystem::Instance()->Coins() - before;
    };
    EXPECT_EQ(payFor(), 4u);
    Profit().ActivateBonus();
    const int paid = Frame();
    EXPECT_EQ(payFor(), 8u);
    // 239 of the 240 frames, which leaves the bonus on its last one.
    Step(60 * FramesPerSecond - 1);
    ASSERT_TRUE(Profit().BonusActive());
    EXPECT_EQ(payFor(), 8u) << "on the last frame of the bonus";
    Step();
    ASSERT_FALSE(Profit().BonusActive());
    EXPECT_EQ(Frame() - paid, 60 * FramesPerSecond);
    EXPECT_EQ(payFor(), 4u);
}

// A worker added by an upgrade starts walking from the spawn point on its
// first frame: its first stride is one frame of its speed, twice that
// under double speed.
TEST_F(CrewBonusTest, DoubleSpeedDoublesTheWalkAndShowsTheTrailWhileItRuns) {
    BootToLevel();
    game::UpgradeSystem& upgrades = *game::UpgradeSystem::Instance();
    // Returns the first stride as a multiple of the normal one: 1 at normal speed, 2 when doubled.
    // The worker comes back through the reference so that its trail can be checked later.
    auto hireAndStride = [&](game::Demontajnik*& hired) {
        EXPECT_TRUE(upgrades.TryUpgradeWorkers(true));
        // The worker just hired is the last in the list.
        hired = Foreman().Guys().back().Get();
        const glm::vec3 from = hired->GetTransform().Position();
        Step();
        const glm::vec3 d = hired->GetTransform().Position() - from;
        // Frame is the frame's length in seconds from ServicesTest. It has to be qualified because
        // the fixture's Frame() counter hides it.
        const float expected = static_cast<float>(services::ServicesTest::Frame) * upgrades.Speed() * hired->SpeedModifier();
        // Only the ground plane counts, so a change in height does not lengthen the stride.
        return glm::length(glm::vec2(d.x, d.z)) / expected;
    };
    game::Demontajnik* normal = nullptr;
    EXPECT_NEAR(hireAndStride(normal), 1.0f, 1e-4f);
    EXPECT_FALSE(TrailOf(*normal).ActiveSelf());

    Speed().ActivateBonus();
    EXPECT_TRUE(TrailOf(*normal).ActiveSelf()) << "the trail follows the bonus at once";
    game::Demontajnik* fast = nullptr;
    EXPECT_NEAR(hireAndStride(fast), 2.0f, 1e-4f);
    EXPECT_TRUE(TrailOf(*fast).ActiveSelf()) << "hired while it runs: the trail from the start";

    // One second more than the bonus lasts, so the wait fails if it does not end in time.
    ASSERT_TRUE(Backend().RunUntil([] { return !Speed().BonusActive(); }, 61));
    EXPECT_FALSE(TrailOf(*normal).ActiveSelf());
    EXPECT_FALSE(TrailOf(*fast).ActiveSelf());
    game::Demontajnik* after = nullptr;
    EXPECT_NEAR(hireAndStride(after), 1.0f, 1e-4f);
}

} // namespace
