// Finding components by class: through a base class, through an interface
// some components implement, and the lists of enabled components that the
// frame's lookups (main camera, renderers, canvases) read instead of
// searching the scene.
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

class Shape : public Component {
public:
    virtual int Corners() const = 0;
};
class Square final : public Shape {
public:
    int Corners() const override { return 4; }
};
class Triangle final : public Shape {
public:
    int Corners() const override { return 3; }
};

// An interface that is not a component, implemented as a second base: the
// lookup has to find the interface part, not reinterpret the component.
class Named {
public:
    virtual ~Named() = default;
    virtual std::string Label() const = 0;
};
class Sign final : public Component, public Named {
public:
    std::string Label() const override { return "sign"; }
    int Padding = 7;
};

class Tracked final : public Component {
public:
    static constexpr bool TracksEnabled = true;
};

std::vector<std::string> NamesOf(const std::vector<Component*>& listed) {
    std::vector<std::string> names;
    for (const Component* c : listed) names.push_back(c->GetGameObject().Name());
    return names;
}

class ComponentLookupTest : public ::testing::Test {
protected:
    HeadlessBackend backend;
    Engine& engine = backend.GetEngine();
};

TEST_F(ComponentLookupTest, FindsByExactClassBaseClassAndInterface) {
    GameObject& object = engine.CreateObject("thing");
    Triangle& triangle = object.AddComponent<Triangle>();
    Sign& sign = object.AddComponent<Sign>();

    EXPECT_EQ(object.GetComponent<Triangle>(), &triangle);
    EXPECT_EQ(object.GetComponent<Square>(), nullptr);
    EXPECT_EQ(object.GetComponent<Shape>(), &triangle);
    EXPECT_EQ(object.GetComponent<Sign>(), &sign);
    Named* named = object.GetComponent<Named>();
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->Label(), "sign");
    EXPECT_EQ(dynamic_cast<Sign*>(named), &sign) << "the interface part of the same component";
    // Asked again (now from the table the first answers filled), the same.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(object.GetComponent<Shape>(), &triangle);
        EXPECT_EQ(object.GetComponent<Named>(), named);
    }

    // Another class under the same base is told apart from the first.
    GameObject& other = engine.CreateObject("other");
    Square& square = other.AddComponent<Square>();
    EXPECT_EQ(other.GetComponent<Shape>(), &square);
    EXPECT_EQ(other.GetComponent<Shape>()->Corners(), 4);
    EXPECT_EQ(other.GetComponent<Named>(), nullptr);
    EXPECT_EQ(other.GetComponent<Triangle>(), nullptr);

    std::vector<Shape*> shapes;
    object.GetComponents(shapes);
    other.GetComponents(shapes);
    EXPECT_EQ(shapes, (std::vector<Shape*>{&triangle, &square}));
    EXPECT_EQ(object.GetComponent<Transform>(), &object.GetTransform());
}

TEST_F(ComponentLookupTest, EnabledListFollowsEnablingInCreationOrder) {
    GameObject& a = engine.CreateObject("a");
    GameObject& b = engine.CreateObject("b");
    GameObject& c = engine.CreateObject("c");
    Tracked& onB = b.AddComponent<Tracked>();
    Tracked& onA = a.AddComponent<Tracked>();
    c.AddComponent<Tracked>();
    EXPECT_EQ(NamesOf(engine.EnabledOf<Tracked>()), (std::vector<std::string>{"a", "b", "c"}))
        << "listed in the order the objects were made, whatever order the components came in";

    onB.SetEnabled(false);
    a.SetActive(false);
    EXPECT_EQ(NamesOf(engine.EnabledOf<Tracked>()), (std::vector<std::string>{"c"}));
    onB.SetEnabled(true);
    a.SetActive(true);
    EXPECT_EQ(NamesOf(engine.EnabledOf<Tracked>()), (std::vector<std::string>{"a", "b", "c"}));

    // Destroyed: still listed (and telling so) until the end of its frame.
    engine.Destroy(onA);
    EXPECT_FALSE(engine.EnabledOf<Tracked>().front()->IsActiveAndEnabled());
    backend.Step();
    EXPECT_EQ(NamesOf(engine.EnabledOf<Tracked>()), (std::vector<std::string>{"b", "c"}));
    engine.Destroy(b);
    backend.Step();
    // A later object, made after a gap closed in the object list, still comes last.
    GameObject& d = engine.CreateObject("d");
    d.AddComponent<Tracked>();
    EXPECT_EQ(NamesOf(engine.EnabledOf<Tracked>()), (std::vector<std::string>{"c", "d"}));
}

TEST_F(ComponentLookupTest, AnObjectWakingLateIsListedOnlyOnceAwake) {
    GameObject& parent = engine.CreateObject("parent");
    parent.SetActive(false);
    GameObject& child = engine.CreateObject("child", &parent.GetTransform());
    child.AddComponent<Tracked>();
    EXPECT_TRUE(engine.EnabledOf<Tracked>().empty()) << "asleep under an inactive parent";
    parent.SetActive(true);
    EXPECT_EQ(NamesOf(engine.EnabledOf<Tracked>()), (std::vector<std::string>{"child"}));
}

TEST_F(ComponentLookupTest, WholeSceneSearchesAreCounted) {
    engine.CreateObject("x").AddComponent<Square>();
    const uint64_t before = engine.SceneSearches();
    EXPECT_NE(engine.FindObjectOfType<Square>(), nullptr);
    EXPECT_EQ(engine.FindObjectsOfType<Shape>().size(), 1u);
    EXPECT_NE(engine.Find("x"), nullptr);
    EXPECT_EQ(engine.SceneSearches(), before + 3);
    backend.RunFrames(5);
    EXPECT_EQ(engine.SceneSearches(), before + 3) << "an empty frame searches nothing";
}

} // namespace
