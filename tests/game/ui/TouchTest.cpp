/*
 * Checks how the static Touch calls report the first finger of the running engine. One test looks
 * at the state without a finger, and the other drives a press from touch to release.
 */
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/platform/Input.h"
#include "game/ui/Touch.h"

#include <gtest/gtest.h>

namespace {

using game::Touch;
using game::TouchPhase;

TEST(TouchTest, WithoutAFingerThereIsNoInputAZeroPositionAndACancelledPhase) {
    engine::HeadlessBackend backend{0.1};
    EXPECT_FALSE(Touch::HasInput());
    EXPECT_EQ(Touch::Position(), glm::vec3(0.0f));
    EXPECT_EQ(Touch::Phase(), TouchPhase::Canceled);
    // Pins the number behind the name, so reordering the enum fails here.
    EXPECT_EQ(static_cast<int>(Touch::Phase()), 4);
}

TEST(TouchTest, TheFirstFingerIsReadThroughEachPhaseWithZeroDepth) {
    engine::HeadlessBackend backend{0.1};
    engine::Input& input = backend.GetEngine().GetInput();
    struct Step {
        std::function<void()> Do;
        TouchPhase Phase;
        glm::vec3 Position;
    };
    // The rows form one gesture and depend on their order. Input shows at once, without a step; a
    // step then turns Began into Stationary. The last row steps before lifting, so the move and
    // the release fall in different frames.
    const std::vector<Step> steps = {
        {[&] { input.PointerDown({120, 340}); }, TouchPhase::Began, {120, 340, 0}},
        {[&] { backend.Step(); }, TouchPhase::Stationary, {120, 340, 0}},
        {[&] { input.PointerMove({150, 360}); }, TouchPhase::Moved, {150, 360, 0}},
        {[&] { backend.Step(); input.PointerUp({150, 360}); }, TouchPhase::Ended, {150, 360, 0}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i].Do();
        EXPECT_TRUE(Touch::HasInput()) << i;
        EXPECT_EQ(Touch::Phase(), steps[i].Phase) << i;
        EXPECT_EQ(Touch::Position(), steps[i].Position) << i;
    }
    backend.Step();
    EXPECT_FALSE(Touch::HasInput()) << "gone the frame after it ended";
    EXPECT_EQ(Touch::Phase(), TouchPhase::Canceled);
}

} // namespace
