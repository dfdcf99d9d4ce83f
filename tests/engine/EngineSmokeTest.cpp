/*
 * Checks that an engine builds, names an object and steps once.
 */
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

TEST(EngineSmoke, Builds) {
    engine::Engine engine;
    auto& go = engine.CreateObject("a");
    EXPECT_EQ(go.Name(), "a");
    engine.Step(1.0 / 60);
}
