#include "engine/backend/headless/HeadlessBackend.h"
#include "game/ui/SkyboxRotator.h"

#include <gtest/gtest.h>

namespace {

using game::SkyboxRotator;

// Eight frames a second: 0.375 degrees a frame, exact in binary.
class SkyboxRotatorTest : public ::testing::Test {
protected:
    engine::HeadlessBackend backend{0.125};
    SkyboxRotator& sky = backend.GetEngine().CreateObject("Sky").AddComponent<SkyboxRotator>();
};

TEST_F(SkyboxRotatorTest, TurnsThreeDegreesASecondOfGameTime) {
    sky.SetValue(180.0f);
    backend.RunFrames(8);
    EXPECT_FLOAT_EQ(sky.Value(), 177.0f);
    backend.GetEngine().GetTime().SetTimeScale(2.0f);
    backend.RunFrames(8);
    EXPECT_FLOAT_EQ(sky.Value(), 171.0f) << "frame time follows the time scale";
}

TEST_F(SkyboxRotatorTest, WrapsTo360InTheFirstFrameItFallsBelowATenth) {
    sky.SetValue(1.0f);
    backend.Step();
    EXPECT_FLOAT_EQ(sky.Value(), 0.625f);
    backend.Step();
    EXPECT_FLOAT_EQ(sky.Value(), 0.25f);
    backend.Step(); // -0.125 is below 0.1
    EXPECT_FLOAT_EQ(sky.Value(), 360.0f);
    backend.Step();
    EXPECT_FLOAT_EQ(sky.Value(), 359.625f);
}

TEST_F(SkyboxRotatorTest, NeverStaysBelowATenthAfterAFrame) {
    // From its start at 0 through more than two full turns.
    float lowest = 360.0f;
    int wraps = 0;
    float previous = sky.Value();
    for (int frame = 0; frame < 2000; ++frame) {
        backend.Step();
        lowest = std::min(lowest, sky.Value());
        if (sky.Value() > previous) ++wraps;
        previous = sky.Value();
    }
    EXPECT_GE(lowest, 0.1f);
    EXPECT_EQ(wraps, 3) << "wraps at the first frame, then every 120 s";
}

} // namespace
