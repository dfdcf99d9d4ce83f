/*
 * Checks how the rotator lowers its angle with game time, wraps it and writes it to the sky
 * material. The tests set a start value, step the backend frame by frame and compare the rotator's
 * value with the angle read back from the material. The frame length keeps the expected angles
 * exact, so the wrap can be pinned to a single frame.
 */
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSettings.h"
#include "game/ui/SkyboxRotator.h"

#include <gtest/gtest.h>

namespace {

using engine::RenderSettings;
using game::SkyboxRotator;

// Eight frames a second: 0.375 degrees a frame, exact in binary. The
// rotator sits beside the world's RenderSettings, as the world scenes have it.
class SkyboxRotatorTest : public ::testing::Test {
protected:
    // The fallback of -1 is no angle these tests expect, so a missing property cannot pass for a
    // real one.
    float SkyAngle() const { return settings.Skybox()->GetFloat(RenderSettings::SkyRotation, -1.0f); }

    // The order matters: members are initialised from top to bottom, and each of the three below
    // is made from an earlier one.
    engine::HeadlessBackend backend{0.125};
    engine::GameObject& world = backend.GetEngine().CreateObject("RenderSettings");
    RenderSettings& settings = world.AddComponent<RenderSettings>();
    SkyboxRotator& sky = world.AddComponent<SkyboxRotator>();
};

TEST_F(SkyboxRotatorTest, TurnsThreeDegreesASecondOfGameTime) {
    sky.SetValue(180.0f);
    backend.RunFrames(8);
    EXPECT_FLOAT_EQ(sky.Value(), 177.0f);
    EXPECT_FLOAT_EQ(SkyAngle(), 177.0f);
    backend.GetEngine().GetTime().SetTimeScale(2.0f);
    // The same eight frames now cover two seconds of game time, so the angle drops by 6 instead of
    // 3.
    backend.RunFrames(8);
    EXPECT_FLOAT_EQ(sky.Value(), 171.0f) << "frame time follows the time scale";
    EXPECT_FLOAT_EQ(SkyAngle(), 171.0f);
}

TEST_F(SkyboxRotatorTest, WritesTheSkyMaterialEveryFrame) {
    sky.SetValue(10.0f);
    // {frames stepped so far, value expected in the material}
    const std::pair<int, float> frames[] = {{1, 9.625f}, {2, 9.25f}, {3, 8.875f}, {10, 6.25f}};
    int stepped = 0;
    for (const auto& [frame, angle] : frames) {
        // RunFrames takes a difference, so the last row runs 7 more frames: 10 - 10 * 0.375 =
        // 6.25.
        backend.RunFrames(frame - stepped);
        stepped = frame;
        EXPECT_FLOAT_EQ(SkyAngle(), angle) << "frame " << frame;
    }
    // Someone else turning the material is overwritten on the next frame.
    settings.Skybox()->SetFloat(RenderSettings::SkyRotation, 90.0f);
    backend.Step();
    EXPECT_FLOAT_EQ(SkyAngle(), 5.875f);
}

TEST_F(SkyboxRotatorTest, WrapsTo360InTheFirstFrameItFallsBelowATenth) {
    sky.SetValue(1.0f);
    // The third step reaches 1 - 3 * 0.375 = -0.125 and is set to 360 itself; adding a full turn
    // would have given 359.875.
    const float expected[] = {0.625f, 0.25f, 360.0f, 359.625f}; // -0.125 is below 0.1
    for (const float angle : expected) {
        backend.Step();
        EXPECT_FLOAT_EQ(sky.Value(), angle);
        EXPECT_FLOAT_EQ(SkyAngle(), angle) << "the sky shows the wrapped angle in the same frame";
    }
}

TEST_F(SkyboxRotatorTest, NeverStaysBelowATenthAfterAFrame) {
    // From its start at 0 through more than two full turns.
    float lowest = 360.0f;
    int wraps = 0;
    float previous = sky.Value();
    for (int frame = 0; frame < 2000; ++frame) {
        backend.Step();
        lowest = std::min(lowest, SkyAngle());
        // The angle otherwise falls, so a rise marks a wrap. From 0 the first frame wraps, and a
        // full turn takes 360 / 0.375 = 960 frames, so the others come at frames 961 and 1921.
        if (sky.Value() > previous) ++wraps;
        previous = sky.Value();
    }
    EXPECT_GE(lowest, 0.1f);
    EXPECT_EQ(wraps, 3) << "wraps at the first frame, then every 120 s";
}

TEST_F(SkyboxRotatorTest, FindsTheScenesSkyFromAnotherObjectAndKeepsTurningWithoutOne) {
    engine::GameObject& other = backend.GetEngine().CreateObject("Turner");
    SkyboxRotator& apart = other.AddComponent<SkyboxRotator>();
    // With the rotator beside the settings switched off, the one on the other object has to be
    // what turns the sky.
    sky.SetEnabled(false);
    apart.SetValue(50.0f);
    backend.Step();
    EXPECT_FLOAT_EQ(SkyAngle(), 49.625f);

    settings.SetSkybox(nullptr);
    // Capturing starts before the frames without a sky run, so a warning from them is caught.
    engine::LogCapture log;
    backend.RunFrames(2);
    EXPECT_FLOAT_EQ(apart.Value(), 48.875f) << "no sky to show it, the angle still runs";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no sky material"));
}

} // namespace
