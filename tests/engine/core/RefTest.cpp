/*
 * Checks that handles to engine objects go null once the target is destroyed at the end of a
 * frame, and stay null when new objects are created afterwards. It also covers a handle that was
 * never set and the conversion to a base type.
 */
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class Thing : public Component {};

TEST(RefTest, ReadsNullAfterDestructionAndNeverMatchesASlotReuse) {
    Engine engine;
    GameObject& a = engine.CreateObject("a");
    Ref<GameObject> ref(a);
    Ref<Thing> thing(a.AddComponent<Thing>());
    ASSERT_TRUE(ref);
    engine.Destroy(a);
    EXPECT_TRUE(ref) << "destruction waits for the end of the frame";
    engine.Step(0.1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(thing);
    // New objects may reuse the freed registry slots; old handles stay dead.
    for (int i = 0; i < 8; ++i) engine.CreateObject("b").AddComponent<Thing>();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(thing);
    EXPECT_EQ(ref, nullptr);
}

TEST(RefTest, DefaultHandleIsNullAndConvertsToABase) {
    Engine engine;
    Ref<Thing> none;
    EXPECT_FALSE(none);
    EXPECT_FALSE(none.WasSet());
    Thing& t = engine.CreateObject("t").AddComponent<Thing>();
    // The converted handle must still lead to the same component.
    Ref<Component> base = Ref<Thing>(t);
    EXPECT_EQ(base.Get(), &t);
}

} // namespace
