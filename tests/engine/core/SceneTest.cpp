/*
 * Loads and unloads scenes in a headless engine and checks which objects exist, when they wake and
 * which events are raised. The fixture registers builder functions by name; loading a scene runs
 * its builder, and the subscriptions note the names reported. A first scene is loaded at once,
 * while further loads and unloads are requested and take effect in the next Step.
 */
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "support/Probe.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::Probe;

namespace {

class SceneTest : public ::testing::Test {
protected:
    std::vector<std::string> journal; // outlives the engine, whose teardown still writes to it
    std::vector<std::string> loaded, unloaded;
    HeadlessBackend backend;
    Engine& engine = backend.GetEngine();
    // The callbacks write to loaded and unloaded through this. Being declared after the lists and
    // the engine, the subscriptions are destroyed before either.
    Subscription onLoaded = engine.Scenes().SceneLoaded.Subscribe([this](const std::string& n) { loaded.push_back(n); });
    Subscription onUnloaded =
        engine.Scenes().SceneUnloaded.Subscribe([this](const std::string& n) { unloaded.push_back(n); });

    void SetUp() override {
        // Registering only stores the builder; no object exists until the scene is loaded.
        engine.Scenes().Register("First", [this](Engine& e) {
            e.CreateObject("service").AddComponent<Probe>(journal, "service");
        });
        engine.Scenes().Register("Meadow", [this](Engine& e) {
            GameObject& tree = e.CreateObject("tree");
            tree.AddComponent<Probe>(journal, "tree");
            e.CreateObject("leaf", &tree.GetTransform());
        });
    }
};

TEST_F(SceneTest, AdditiveLoadCompletesOnTheNextFrameAndRaisesLoaded) {
    engine.Scenes().LoadFirst("First");
    EXPECT_EQ(loaded, (std::vector<std::string>{"First"}));
    ASSERT_TRUE(engine.Scenes().LoadAsync("Meadow"));
    // The request was accepted, but the builder has not run yet.
    EXPECT_EQ(engine.Find("tree"), nullptr);
    EXPECT_FALSE(engine.Scenes().IsLoaded("Meadow"));
    backend.Step();
    EXPECT_NE(engine.Find("tree"), nullptr);
    EXPECT_TRUE(engine.Scenes().IsLoaded("Meadow"));
    EXPECT_EQ(loaded, (std::vector<std::string>{"First", "Meadow"}));
}

TEST_F(SceneTest, UnloadDestroysOnlyThatScenesObjects) {
    engine.Scenes().LoadFirst("First");
    engine.Scenes().LoadAsync("Meadow");
    backend.Step();
    // An object the first scene's code makes at run time belongs to the first scene.
    GameObject& worker = engine.CreateObject("worker");
    Ref<GameObject> leaf(engine.Find("leaf"));
    ASSERT_TRUE(leaf);
    // Detached from its tree, the leaf still belongs to the world scene.
    leaf->GetTransform().SetParent(nullptr);
    ASSERT_TRUE(engine.Scenes().UnloadAsync("Meadow"));
    backend.Step();
    EXPECT_EQ(unloaded, (std::vector<std::string>{"Meadow"}));
    EXPECT_EQ(engine.Find("tree"), nullptr);
    EXPECT_FALSE(leaf);
    EXPECT_NE(engine.Find("service"), nullptr);
    EXPECT_EQ(engine.Find("worker"), &worker);
    // A scene that is no longer loaded cannot be unloaded again, so the request is refused.
    EXPECT_FALSE(engine.Scenes().UnloadAsync("Meadow"));
}

TEST_F(SceneTest, SceneObjectsWakeOnlyOnceTheWholeSceneExists) {
    bool sawTree = false;
    engine.Scenes().Register("Check", [&](Engine& e) {
        Probe& early = e.CreateObject("early").AddComponent<Probe>(journal, "early");
        // late is created after early, so finding it here means Awake waited for the whole
        // builder. The hook itself, set after AddComponent, relies on the same delay.
        early.OnAwake = [&] { sawTree = e.Find("late") != nullptr; };
        e.CreateObject("late");
    });
    engine.Scenes().LoadFirst("Check");
    EXPECT_TRUE(sawTree);
}

TEST_F(SceneTest, UnknownSceneIsRefusedWithAMessage) {
    // The capture has to exist before the call, or the message would be logged unseen.
    LogCapture log;
    EXPECT_FALSE(engine.Scenes().LoadAsync("Nowhere"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Nowhere"));
}

} // namespace
