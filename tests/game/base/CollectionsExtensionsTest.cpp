/*
 * Checks the helpers that destroy or deactivate a whole container of components, handing each live
 * one to an optional callback and leaving the container empty. The cases vary the container
 * (vector or deque), the element (raw pointer or Ref) and the callback. Destruction has two
 * stages: an object is marked as destroying at once and removed by the next engine.Step, so the
 * tests look both before and after that step.
 */
#include "game/base/CollectionsExtensions.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

using game::CollectionsExtensions;

namespace {

class Worker : public engine::Component {};

class CollectionsExtensionsTest : public ::testing::Test {
protected:
    engine::Engine engine;

    Worker& Make(const char* name) { return engine.CreateObject(name).AddComponent<Worker>(); }
};

TEST_F(CollectionsExtensionsTest, DestroyAllSkipsTheDestroyedCallsBackForTheRestAndEmpties) {
    Worker& gone = Make("gone");
    Worker& a = Make("a");
    Worker& b = Make("b");
    // Taken while the objects are alive. After the last Step the references a and b no longer
    // refer to anything, and these Refs are how the removal can be checked.
    engine::Ref<engine::GameObject> aObject(a.GetGameObject()), bObject(b.GetGameObject());
    std::vector<engine::Ref<Worker>> workers{gone, a, b};
    engine.Destroy(gone.GetGameObject());
    engine.Step(0.1); // `gone` is removed for good

    std::vector<Worker*> seen;
    CollectionsExtensions::DestroyAll(workers, [&](Worker* w) { seen.push_back(w); });

    // The callback gets the two live workers in container order and is not called for the removed
    // one.
    EXPECT_EQ(seen, (std::vector<Worker*>{&a, &b}));
    EXPECT_TRUE(workers.empty());
    EXPECT_TRUE(a.GetGameObject().IsDestroying());
    EXPECT_TRUE(b.GetGameObject().IsDestroying());
    engine.Step(0.1);
    EXPECT_FALSE(aObject);
    EXPECT_FALSE(bObject);
}

TEST_F(CollectionsExtensionsTest, DestroyAllOnAQueueOfPointersSkipsOnesDestroyedThisFrame) {
    Worker& a = Make("a");
    Worker& b = Make("b");
    // No Step follows, so the raw pointer in the queue stays valid and the object can be
    // recognised by its destroying mark.
    engine.Destroy(a.GetGameObject()); // still in memory until the frame ends
    std::deque<Worker*> queue{&a, &b};
    int calls = 0;
    std::function<void(Worker*)> count = [&](Worker*) { ++calls; };
    CollectionsExtensions::DestroyAll(queue, count);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(queue.empty());
    EXPECT_TRUE(b.GetGameObject().IsDestroying());
}

TEST_F(CollectionsExtensionsTest, DestroyAllWithoutCallbackOrElementsIsFine) {
    std::vector<Worker*> none;
    CollectionsExtensions::DestroyAll(none);
    EXPECT_TRUE(none.empty());
    Worker& a = Make("a");
    std::vector<Worker*> one{&a};
    // Calling an empty std::function throws std::bad_function_call, so DestroyAll has to test it
    // before use.
    std::function<void(Worker*)> empty;
    CollectionsExtensions::DestroyAll(one, empty);
    EXPECT_TRUE(a.GetGameObject().IsDestroying());
    // The object counts until the frame ends: 1 here, 0 after the Step.
    EXPECT_EQ(engine.ObjectCount(), 1u);
    engine.Step(0.1);
    EXPECT_EQ(engine.ObjectCount(), 0u);
}

TEST_F(CollectionsExtensionsTest, DeactivateAllCallsBackThenDeactivatesInOrder) {
    Worker& a = Make("a");
    Worker& b = Make("b");
    std::deque<engine::Ref<Worker>> queue{a, b};
    std::vector<bool> activeWhenCalled;
    CollectionsExtensions::DeactivateAll(
        queue, [&](Worker* w) { activeWhenCalled.push_back(w->GetGameObject().ActiveSelf()); });
    // Each callback still sees its own object active, so it runs before the deactivation.
    EXPECT_EQ(activeWhenCalled, (std::vector<bool>{true, true}));
    EXPECT_FALSE(a.GetGameObject().ActiveSelf());
    EXPECT_FALSE(b.GetGameObject().ActiveSelf());
    // Deactivated objects live on, but the container is emptied just as with DestroyAll.
    EXPECT_FALSE(a.GetGameObject().IsDestroying());
    EXPECT_TRUE(queue.empty());
}

} // namespace
