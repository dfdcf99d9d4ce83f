/*
 * Checks the scene-wide look held by a RenderSettings component: fog, ambient light and the skybox
 * material. Each test puts the component on a new object in a headless engine, sets values and
 * reads back the factor, colour or distances worked out from them. Find reaches the component
 * through the engine, and stops finding it once its object is inactive.
 */
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSettings.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace engine;

namespace {

class RenderSettingsTest : public ::testing::Test {
protected:
    HeadlessBackend backend;
    Engine& engine = backend.GetEngine();
};

TEST_F(RenderSettingsTest, FoundOnAnActiveSceneObject) {
    EXPECT_EQ(RenderSettings::Find(engine), nullptr);
    GameObject& sky = engine.CreateObject("sky");
    RenderSettings& settings = sky.AddComponent<RenderSettings>();
    EXPECT_EQ(RenderSettings::Find(engine), &settings);
    sky.SetActive(false);
    EXPECT_EQ(RenderSettings::Find(engine), nullptr);
}

TEST_F(RenderSettingsTest, LinearFogBetweenStartAndEnd) {
    RenderSettings& s = engine.CreateObject("sky").AddComponent<RenderSettings>();
    s.SetFogRange(20, 60);
    // Fog grows in a straight line from start to end and is held to 0..1 outside: at 30 it is (30
    // - 20) / (60 - 20) = 0.25.
    const std::pair<float, float> cases[] = {{0, 0}, {20, 0}, {30, 0.25f}, {40, 0.5f}, {60, 1}, {500, 1}};
    for (const auto& [distance, factor] : cases) EXPECT_FLOAT_EQ(s.FogFactor(distance), factor) << distance;
    s.SetFogEnabled(false);
    EXPECT_FLOAT_EQ(s.FogFactor(500), 0.0f);
}

TEST_F(RenderSettingsTest, AFogEndingBeforeItStartsIsAHardEdge) {
    RenderSettings& s = engine.CreateObject("sky").AddComponent<RenderSettings>();
    // The capture has to exist before SetFogRange, which logs the warning as it is called.
    LogCapture log;
    s.SetFogRange(40, 10);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "fog ends"));
    EXPECT_FLOAT_EQ(s.FogFactor(39.9f), 0.0f);
    EXPECT_FLOAT_EQ(s.FogFactor(40.0f), 1.0f);
}

TEST_F(RenderSettingsTest, AmbientBlendsSkyEquatorAndGround) {
    RenderSettings& s = engine.CreateObject("sky").AddComponent<RenderSettings>();
    s.SetAmbient({0, 0, 1}, {0, 1, 0}, {1, 0, 0});
    EXPECT_EQ(s.AmbientFor({0, 3, 0}), glm::vec3(0, 0, 1));
    EXPECT_EQ(s.AmbientFor({1, 0, 0}), glm::vec3(0, 1, 0));
    EXPECT_EQ(s.AmbientFor({0, -1, 0}), glm::vec3(1, 0, 0));
    // The direction is not unit length. Normalised, its y is about 0.707, which is the sky's
    // share; the equator gets the remaining 0.293.
    const glm::vec3 halfUp = s.AmbientFor({1, 1, 0});
    EXPECT_NEAR(halfUp.z, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(halfUp.y, 1 - std::sqrt(0.5f), 1e-5f);
}

TEST_F(RenderSettingsTest, FogInCameraHeightsKeepsTheSameShareClearFromAnyHeight) {
    RenderSettings& s = engine.CreateObject("sky").AddComponent<RenderSettings>();
    s.SetFogRange(2, 4);
    EXPECT_EQ(s.FogDistances(9), glm::vec2(2, 4)) << "distances until told otherwise";
    s.SetFogUnits(RenderSettings::FogUnits::CameraHeights);
    // {camera height, distance, fog}
    const std::tuple<float, float, float> cases[] = {{9, 18, 0}, {9, 27, 0.5f}, {9, 36, 1}, {27, 54, 0}, {27, 81, 0.5f},
                                                     {27, 108, 1}, {0, 1.5f, 0.5f}, {-3, 1.5f, 0.5f}};
    // Start and end are multiplied by the height: at 9 the fog runs from 18 to 36, so 27 is
    // halfway. Heights of 0 and -3 both act like 0.5, giving 1 to 2, so 1.5 is halfway and the
    // range does not collapse.
    for (const auto& [height, distance, fog] : cases)
        EXPECT_FLOAT_EQ(s.FogFactor(distance, height), fog) << height << " high, " << distance << " away";
    EXPECT_EQ(s.FogDistances(9), glm::vec2(18, 36));
}

TEST_F(RenderSettingsTest, EverySceneHasASkyToTurn) {
    RenderSettings& s = engine.CreateObject("sky").AddComponent<RenderSettings>();
    ASSERT_NE(s.Skybox(), nullptr);
    EXPECT_TRUE(s.Skybox()->HasProperty(RenderSettings::SkyRotation));
    EXPECT_FLOAT_EQ(s.Skybox()->GetFloat(RenderSettings::SkyRotation, -1), 0.0f);
    RenderSettings& other = engine.CreateObject("sky 2").AddComponent<RenderSettings>();
    EXPECT_NE(other.Skybox(), s.Skybox()) << "turning one scene's sky leaves another's";
    EXPECT_FLOAT_EQ(RenderSettings::ProceduralSky(3.0f)->GetFloat(RenderSettings::SkyClouds), 1.0f);
    s.SetSkybox(nullptr);
    EXPECT_EQ(s.Skybox(), nullptr);
}

} // namespace
