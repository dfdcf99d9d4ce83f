/*
 * Drives a headless engine one frame at a time and compares the callbacks that ran with an
 * expected journal, entry by entry. Probes append strings such as "a:Update" to a journal owned by
 * the fixture, so the order of entries is the order in which the engine called the hooks. The
 * tests change objects between frames, or from inside a probe's own callback, then step again and
 * look at what was added. The later fixture builds on the first: it starts three probes
 * beforehand, so its tests deal mainly with who is updated in a frame and in what order.
 */
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "support/Probe.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;
using testing_support::Probe;
using Journal = std::vector<std::string>;

namespace {

class LifecycleTest : public ::testing::Test {
protected:
    Journal journal; // outlives the engine, whose teardown still writes to it
    HeadlessBackend backend;
    // A reference into backend, so it has to be declared after it.
    Engine& engine = backend.GetEngine();

    // Awake and OnEnable are already in the journal when this returns, provided the object is
    // active. Tests that care only about later frames therefore clear the journal after their
    // setup.
    Probe& Make(const std::string& name, Transform* parent = nullptr) {
        return engine.CreateObject(name, parent).AddComponent<Probe>(journal, name);
    }
};

TEST_F(LifecycleTest, HooksRunInOrderAcrossFrames) {
    Make("a");
    EXPECT_EQ(journal, (Journal{"a:Awake", "a:OnEnable"}));
    backend.Step();
    EXPECT_EQ(journal, (Journal{"a:Awake", "a:OnEnable", "a:Start", "a:Update"}));
    backend.Step();
    EXPECT_EQ(journal.back(), "a:Update");
    // Four entries from the first frame and one from the second; a repeated Start would make it
    // six.
    EXPECT_EQ(journal.size(), 5u);
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsOnTheNextFrame) {
    Probe& a = Make("a");
    bool made = false;
    a.OnUpdate = [&] {
        if (!made) {
            made = true;
            Make("b");
        }
    };
    backend.Step();
    // b wakes inside a's Update, but neither its Start nor an Update follows in that frame.
    EXPECT_EQ(journal, (Journal{"a:Awake", "a:OnEnable", "a:Start", "a:Update", "b:Awake", "b:OnEnable"}));
    journal.clear();
    backend.Step();
    // Pending Starts run ahead of the updates, so b:Start comes before a:Update although a is the
    // older object.
    EXPECT_EQ(journal, (Journal{"b:Start", "a:Update", "b:Update"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    Probe& a = Make("a");
    Probe& b = Make("b");
    // The handles are taken while b lives. After the destroying frame the plain reference b
    // dangles, and only the handles may still be asked.
    Ref<GameObject> bObject(b.GetGameObject());
    Ref<Probe> bRef(b);
    backend.Step();
    journal.clear();

    // a destroys b during its Update: b is skipped for the rest of the frame
    // but still there (and its handle still reads alive) until the frame ends.
    bool checkedAlive = false;
    a.OnUpdate = [&] {
        if (bObject) {
            engine.Destroy(*bObject);
            checkedAlive = bRef.IsAlive();
        }
    };
    backend.Step();
    EXPECT_TRUE(checkedAlive);
    EXPECT_EQ(journal, (Journal{"a:Update", "b:OnDisable", "b:OnDestroy"}));
    EXPECT_FALSE(bRef);
    EXPECT_FALSE(bObject);
    EXPECT_EQ(bRef.Get(), nullptr);
    // WasSet tells a handle whose target has died from one that was never given a target.
    EXPECT_TRUE(bRef.WasSet());
}

TEST_F(LifecycleTest, ObjectCreatedAndDestroyedInTheSameFrameNeverStarts) {
    Probe& a = Make("a");
    backend.Step();
    journal.clear();
    bool once = false;
    a.OnUpdate = [&] {
        if (once) return;
        once = true;
        Probe& b = Make("b");
        engine.Destroy(b.GetGameObject());
    };
    backend.Step();
    backend.Step();
    // Awake and OnEnable run at once inside a's Update, while OnDisable and OnDestroy wait for the
    // end of the frame. The lone a:Update from the second Step shows that no Start was left
    // pending for b.
    EXPECT_EQ(journal, (Journal{"a:Update", "b:Awake", "b:OnEnable", "b:OnDisable", "b:OnDestroy", "a:Update"}));
}

TEST_F(LifecycleTest, DestroyingAParentTakesItsChildrenChildrenFirst) {
    Probe& parent = Make("p");
    Make("c", &parent.GetTransform());
    backend.Step();
    journal.clear();
    // Only the parent is named; the child goes with it. Neither has an Update in the journal,
    // because an object marked for destruction is skipped for the rest of the frame.
    engine.Destroy(parent.GetGameObject());
    backend.Step();
    EXPECT_EQ(journal, (Journal{"c:OnDisable", "c:OnDestroy", "p:OnDisable", "p:OnDestroy"}));
    EXPECT_EQ(engine.ObjectCount(), 0u);
}

TEST_F(LifecycleTest, DeactivationReachesTheSubtreeAndReactivationDoesNotStartAgain) {
    Probe& parent = Make("p");
    Probe& child = Make("c", &parent.GetTransform());
    backend.Step();
    journal.clear();
    parent.GetGameObject().SetActive(false);
    EXPECT_FALSE(child.GetGameObject().ActiveInHierarchy());
    EXPECT_TRUE(child.GetGameObject().ActiveSelf());
    backend.Step(); // no updates while inactive
    parent.GetGameObject().SetActive(true);
    backend.Step();
    // Switching off reaches the child before the parent, switching on the parent before the child.
    // Both had started in the first Step, so no Start appears again.
    EXPECT_EQ(journal, (Journal{"c:OnDisable", "p:OnDisable", "p:OnEnable", "c:OnEnable", "p:Update", "c:Update"}));
}

TEST_F(LifecycleTest, ComponentOnAnInactiveObjectWakesWhenFirstActivated) {
    GameObject& object = engine.CreateObject("x");
    // This must come before AddComponent: on an active object the probe would wake as soon as it
    // was added.
    object.SetActive(false);
    object.AddComponent<Probe>(journal, "x");
    backend.Step();
    EXPECT_TRUE(journal.empty());
    object.SetActive(true);
    backend.Step();
    EXPECT_EQ(journal, (Journal{"x:Awake", "x:OnEnable", "x:Start", "x:Update"}));
}

TEST_F(LifecycleTest, DisabledComponentIsAwakeButNotUpdated) {
    Probe& a = Make("a");
    // Awake and OnEnable have already run by now, so disabling adds OnDisable and holds back Start
    // as well as Update.
    a.SetEnabled(false);
    backend.Step();
    EXPECT_EQ(journal, (Journal{"a:Awake", "a:OnEnable", "a:OnDisable"}));
    a.SetEnabled(true);
    backend.Step();
    EXPECT_EQ(journal.back(), "a:Update");
    // The count is 1 after two frames, since the disabled frame gave no update.
    EXPECT_EQ(a.Updates, 1);
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsTheObject) {
    Probe& a = Make("a");
    GameObject& object = a.GetGameObject();
    backend.Step();
    journal.clear();
    // Destroying a component leaves its object in place, so the object reference stays usable
    // below while a dangles after the Step.
    engine.Destroy(a);
    backend.Step();
    EXPECT_EQ(journal, (Journal{"a:OnDisable", "a:OnDestroy"}));
    EXPECT_EQ(object.GetComponent<Probe>(), nullptr);
    EXPECT_EQ(engine.ObjectCount(), 1u);
}

TEST_F(LifecycleTest, TemplateWakesAfterItIsBuiltAndPlaced) {
    // Starts at a value that is neither the origin nor the target. Waking before placement, or not
    // waking at all, would both leave something other than (1, 2, 3).
    glm::vec3 seenAtAwake{-1.0f};
    Template prefab{"Worker", [&](GameObject& root) {
                        Probe& probe = root.AddComponent<Probe>(journal, "w");
                        // Setting the hook after AddComponent works only because waking is held
                        // back until the template is built and placed. On an ordinary active
                        // object Awake would already have run.
                        probe.OnAwake = [&seenAtAwake, &root] { seenAtAwake = root.GetTransform().Position(); };
                        engine.CreateObject("hands", &root.GetTransform()).AddComponent<Probe>(journal, "h");
                    }};
    // The quaternion is the identity, as glm's constructor takes w first.
    GameObject& made = engine.Instantiate(prefab, {1, 2, 3}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(made.Name(), "Worker");
    EXPECT_EQ(seenAtAwake, glm::vec3(1, 2, 3));
    EXPECT_EQ(journal, (Journal{"w:Awake", "w:OnEnable", "h:Awake", "h:OnEnable"}));
    EXPECT_NE(made.GetTransform().Find("hands"), nullptr);
}

TEST_F(LifecycleTest, PauseAndQuitReachActiveComponents) {
    Make("a");
    GameObject& off = engine.CreateObject("off");
    off.AddComponent<Probe>(journal, "off");
    off.SetActive(false);
    journal.clear();
    // No Step is needed: these calls reach the components before they return.
    engine.SendApplicationPause(true);
    engine.SendApplicationPause(false);
    engine.SendApplicationQuit();
    EXPECT_EQ(journal, (Journal{"a:Pause(true)", "a:Pause(false)", "a:Quit"}));
}

TEST_F(LifecycleTest, FindObjectOfTypeSkipsInactiveUnlessAsked) {
    GameObject& hidden = engine.CreateObject("hidden");
    hidden.AddComponent<Probe>(journal, "hidden");
    hidden.SetActive(false);
    EXPECT_EQ(engine.FindObjectOfType<Probe>(), nullptr);
    EXPECT_NE(engine.FindObjectOfType<Probe>(true), nullptr);
    Probe& shown = Make("shown");
    // The hidden probe was created first, so getting the shown one proves that the search passes
    // over inactive objects rather than returning the first it finds.
    EXPECT_EQ(engine.FindObjectOfType<Probe>(), &shown);
    EXPECT_EQ(engine.FindObjectsOfType<Probe>(true).size(), 2u);
}

} // namespace

namespace {

TEST_F(LifecycleTest, AnInactiveObjectsComponentsSkipUpdatesAndResumeOnTheFrameAfterReactivation) {
    Probe& a = Make("a");
    backend.Step();
    journal.clear();
    a.GetGameObject().SetActive(false);
    backend.Step();
    backend.Step();
    EXPECT_EQ(journal, (Journal{"a:OnDisable"})) << "no updates while hidden";
    journal.clear();
    a.GetGameObject().SetActive(true);
    backend.Step();
    backend.Step();
    EXPECT_EQ(journal, (Journal{"a:OnEnable", "a:Update", "a:Update"})) << "one update a frame again, no second Start";
    // Hidden and shown again within one frame: still exactly one update a frame.
    journal.clear();
    a.GetGameObject().SetActive(false);
    a.GetGameObject().SetActive(true);
    backend.Step();
    // A component put on the update list twice by the quick off and on would show a second
    // a:Update here.
    EXPECT_EQ(journal, (Journal{"a:OnDisable", "a:OnEnable", "a:Update"}));
}

TEST_F(LifecycleTest, AComponentHiddenByAnotherStartInItsFirstFrameUpdatesOnceShown) {
    Probe& a = Make("a");
    Probe& b = Make("b");
    // Both probes are due to start in the same frame, and a's Start hides b before b has had any
    // update.
    a.OnStart = [&] { b.GetGameObject().SetActive(false); };
    backend.Step();
    backend.Step();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "b:Update"), 0);
    b.GetGameObject().SetActive(true);
    backend.Step();
    backend.Step();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "b:Update"), 2);
    // Counting entries instead of comparing the whole journal fixes how often b starts and
    // updates, but leaves open in which frame its Start falls.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "b:Start"), 1);
}

} // namespace

namespace {

// Three probes updating in the order they started, a b c; each frame's
// updates as the journal names them.
class RestingTest : public LifecycleTest {
protected:
    // The engine owns the probes. After a test destroys one and runs a frame, its pointer here
    // dangles and must not be used.
    Probe* a = nullptr;
    Probe* b = nullptr;
    Probe* c = nullptr;

    // The extra frame gets every Start out of the way and settles the update order, so later
    // journals begin with plain updates.
    void SetUp() override {
        a = &Make("a");
        b = &Make("b");
        c = &Make("c");
        backend.Step();
        journal.clear();
    }
    // Clearing first drops whatever was written between frames, such as the OnDisable and OnEnable
    // of a SetEnabled pair or the Awake of a new probe. Expected lists therefore name only what
    // ran within the frame.
    Journal Frame() {
        journal.clear();
        backend.Step();
        return journal;
    }
};

TEST_F(RestingTest, AComponentRestingGetsNoUpdateAndComesBackInItsOwnPlace) {
    b->SetUpdating(false);
    EXPECT_FALSE(b->Updating());
    EXPECT_EQ(Frame(), (Journal{"a:Update", "c:Update"}));
    const uint64_t before = engine.UpdatesRun();
    backend.RunFrames(3);
    // Three frames of two updates, a and c, make 6; with b it would be 9.
    EXPECT_EQ(engine.UpdatesRun() - before, 6u) << "a resting component costs no update";
    b->SetUpdating(true);
    EXPECT_EQ(Frame(), (Journal{"a:Update", "b:Update", "c:Update"}));
    // Resting and woken again between two frames changes nothing.
    b->SetUpdating(false);
    b->SetUpdating(true);
    EXPECT_EQ(Frame(), (Journal{"a:Update", "b:Update", "c:Update"}));
}

TEST_F(RestingTest, OneWokenDuringTheUpdatesIsUpdatedThisFrameOnlyIfItComesLater) {
    // a wakes c (behind it): c is updated in this frame.
    c->SetUpdating(false);
    a->OnUpdate = [&] { c->SetUpdating(true); };
    EXPECT_EQ(Frame(), (Journal{"a:Update", "b:Update", "c:Update"}));
    // A hook stays set from frame to frame, so it is removed before the next scenario or a would
    // go on waking c.
    a->OnUpdate = nullptr;
    // c wakes a (ahead of it): a waits for the next frame, then keeps its place.
    a->SetUpdating(false);
    c->OnUpdate = [&] { a->SetUpdating(true); };
    EXPECT_EQ(Frame(), (Journal{"b:Update", "c:Update"}));
    c->OnUpdate = nullptr;
    EXPECT_EQ(Frame(), (Journal{"a:Update", "b:Update", "c:Update"}));
    // b rests in its own update, and a wakes it again in the next frame.
    b->OnUpdate = [&] { b->SetUpdating(false); };
    // b is still listed because it goes to rest inside the update being recorded; the effect first
    // shows in the next frame.
    EXPECT_EQ(Frame(), (Journal{"a:Update", "b:Update", "c:Update"}));
    b->OnUpdate = nullptr;
    EXPECT_EQ(Frame(), (Journal{"a:Update", "c:Update"}));
    a->OnUpdate = [&] { b->SetUpdating(true); };
    EXPECT_EQ(Frame(), (Journal{"a:Update", "b:Update", "c:Update"}));
}

TEST_F(RestingTest, SwitchedOffWhileRestingItComesBackLastAsAnyReenabledComponent) {
    b->SetUpdating(false);
    b->SetEnabled(false);
    b->SetEnabled(true);
    EXPECT_EQ(Frame(), (Journal{"a:Update", "c:Update"})) << "enabling does not wake it";
    b->SetUpdating(true);
    // Being disabled cost b its place, so it now follows c. Resting alone would have kept it
    // between a and c.
    EXPECT_EQ(Frame(), (Journal{"a:Update", "c:Update", "b:Update"}));
    // Woken while switched off, it waits for its object to be shown again.
    c->SetUpdating(false);
    c->GetGameObject().SetActive(false);
    c->SetUpdating(true);
    EXPECT_EQ(Frame(), (Journal{"a:Update", "b:Update"}));
    c->GetGameObject().SetActive(true);
    // The order was a, c, b before this. Hiding c took it off the list and showing it put it at
    // the end, which happens to give a, b, c again.
    EXPECT_EQ(Frame(), (Journal{"a:Update", "b:Update", "c:Update"}));
}

TEST_F(RestingTest, RestingBeforeItStartsStillStartsAndADestroyedOneLeavesTheListSafely) {
    Probe& d = Make("d");
    d.SetUpdating(false);
    // Resting holds back updates but not Start. d's Awake and OnEnable are missing because Frame
    // cleared them.
    EXPECT_EQ(Frame(), (Journal{"d:Start", "a:Update", "b:Update", "c:Update"}));
    d.SetUpdating(true);
    EXPECT_EQ(Frame(), (Journal{"a:Update", "b:Update", "c:Update", "d:Update"}));
    // Destroyed while updating and while resting: neither is ever updated again.
    engine.Destroy(b->GetGameObject());
    c->SetUpdating(false);
    engine.Destroy(c->GetGameObject());
    // Teardown follows the frame's updates, and b and c go in the order in which Destroy was
    // called.
    EXPECT_EQ(Frame(), (Journal{"a:Update", "d:Update", "b:OnDisable", "b:OnDestroy", "c:OnDisable", "c:OnDestroy"}));
    EXPECT_EQ(Frame(), (Journal{"a:Update", "d:Update"}));
}

} // namespace
