/*
 * Checks that the attribution host starts the SDK it was given exactly once over several frames,
 * and logs an error naming its object when it was given none.
 */
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "game/services/AttributionSdkHost.h"
#include "sdk/attribution/CountingAttribution.h"

#include <gtest/gtest.h>

namespace {

// Built as a scene is, so the SDK is handed over before the objects wake.
TEST(SdkHostTest, StartsItsSdkOnceWhenItsObjectWakesAndSaysSoWhenItHasNone) {
    engine::HeadlessBackend backend{0.1};
    // The capture exists before the scene loads, so it catches an error logged while the objects
    // wake.
    engine::LogCapture log;
    // The test shares ownership with the scene, so it can still read the start count afterwards.
    auto sdk = std::make_shared<sdk::CountingAttribution>();
    backend.GetEngine().Scenes().Register("Main", [sdk](engine::Engine& e) {
        e.CreateObject("AttributionSdk").AddComponent<game::AttributionSdkHost>().SetSdk(sdk);
        e.CreateObject("NoSdk").AddComponent<game::AttributionSdkHost>();
    });
    backend.GetEngine().Scenes().LoadFirst("Main");
    backend.RunFrames(3);
    EXPECT_EQ(sdk->Starts(), 1);
    const engine::GameObject* object = backend.GetEngine().Find("AttributionSdk");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetComponent<game::AttributionSdkHost>()->Sdk(), sdk.get());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'NoSdk' has no SDK to start"));
}

} // namespace
