/*
 * Checks the worker templates from both sides: what the shipped workers.json builds, and what is
 * reported when that content is broken, malformed or absent. The building tests load the content
 * folder, instantiate the prefabs or add a foreman to a headless engine, and step it by hand with
 * a fixed frame time. The failure tests need no scene: they change one thing in a fresh copy of
 * the shipped JSON, or write a file to a temporary folder, and compare the whole error message.
 * Loading gives back a result that is tested for success before its value or message is read.
 */
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "game/crew/Demontajnik.h"
#include "game/crew/Prorab.h"
#include "game/crew/WorkerTemplates.h"
#include "game/base/ContentReader.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

using game::WorkerTemplates;

namespace {

const std::filesystem::path ContentFolder = std::filesystem::path(__FILE__).parent_path() / "../../../content";

// The file is parsed anew on each call, so a caller can damage the JSON it gets without affecting
// the next one. The second argument is a label for messages, separate from the real path in the
// first.
WorkerTemplates::Json Shipped() {
    return game::ContentReader::ParseFile(ContentFolder / "workers.json", "content/workers.json");
}

class WorkerTemplatesTest : public ::testing::Test {
protected:
    // The options are filled in by a lambda that is called on the spot, because the backend takes
    // them at construction. With 0.05 s a frame, three frames are 0.15 s whatever the speed of the
    // machine.
    engine::HeadlessBackend backend{[] {
        engine::HeadlessBackend::Options o;
        o.FrameSeconds = 0.05;
        return o;
    }()};
    // Members are initialised in the order of declaration, so this reference has to stay below the
    // backend it comes from.
    engine::Engine& engine = backend.GetEngine();

    static engine::Transform& Child(engine::GameObject& root, const char* name) {
        engine::Transform* found = root.GetTransform().Find(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
};

TEST_F(WorkerTemplatesTest, TheShippedCrewBuildsEveryTypeAsAWholeCharacter) {
    auto loaded = WorkerTemplates::Load(ContentFolder);
    ASSERT_TRUE(loaded) << loaded.Message();
    // Types and prefabs both come from this one object, which lives inside `loaded`; the
    // references taken in the loop are valid only while `loaded` is.
    const WorkerTemplates& workers = loaded.Value();
    ASSERT_GE(workers.Types().size(), 2u) << "two workers in a row never share a type";
    // A prefab is matched to its type by position alone, so equal lengths are the precondition of
    // the loop.
    ASSERT_EQ(workers.Prefabs().size(), workers.Types().size());

    std::vector<const engine::Material*> hats;
    for (size_t i = 0; i < workers.Prefabs().size(); ++i) {
        const WorkerTemplates::WorkerType& type = workers.Types()[i];
        // The trace adds the type's name to any failure below, which would otherwise not tell
        // which round of the loop it came from.
        SCOPED_TRACE(type.Name);
        engine::GameObject& root = engine.Instantiate(workers.Prefabs()[i], {1, 0, 2}, glm::quat(1, 0, 0, 0));
        EXPECT_EQ(root.Name(), "Worker " + type.Name);
        EXPECT_EQ(root.GetTransform().Position(), glm::vec3(1, 0, 2));
        auto* worker = root.GetComponent<game::Demontajnik>();
        ASSERT_NE(worker, nullptr);
        EXPECT_FLOAT_EQ(worker->SpeedModifier(), type.SpeedModifier);
        EXPECT_NE(worker->MoneyGatheringFX(), nullptr);
        EXPECT_EQ(worker->MoneyGatheringFX()->GetGameObject().Name(), "MoneyGatheringFX");
        EXPECT_TRUE(worker->FreeHands());

        // Body: two slots, the body in its level-1 look and the belt in the type's colour.
        auto* body = Child(root, "Body").GetGameObject().GetComponent<engine::MeshRenderer>();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->GetMesh()->SubMeshCount(), 2u);
        // This stops the test rather than just noting the failure, since the next lines index
        // slots 0 and 1.
        ASSERT_EQ(body->MaterialCount(), 2u);
        EXPECT_EQ(body->Materials()[0]->Color(), type.StrengthColors.front());
        EXPECT_EQ(body->Materials()[1]->Color(), type.Trim);
        for (const char* part : {"Head", "Hat", "LegLeft", "LegRight", "ArmLeft", "ArmRight"}) {
            auto* renderer = Child(root, part).GetGameObject().GetComponent<engine::MeshRenderer>();
            ASSERT_NE(renderer, nullptr) << part;
            EXPECT_GT(renderer->GetMesh()->TriangleCount(), 0u) << part;
        }
        auto* hat = Child(root, "Hat").GetGameObject().GetComponent<engine::MeshRenderer>();
        EXPECT_EQ(hat->SharedMaterial()->Color(), type.Hat);
        hats.push_back(hat->SharedMaterial().get());
        // Limbs mirror each other; the hat sits on the head, the head on the body.
        EXPECT_EQ(Child(root, "LegLeft").LocalPosition().x, -Child(root, "LegRight").LocalPosition().x);
        EXPECT_EQ(Child(root, "ArmLeft").LocalPosition().x, -Child(root, "ArmRight").LocalPosition().x);
        EXPECT_GT(Child(root, "Hat").LocalPosition().y, Child(root, "Head").LocalPosition().y);
        EXPECT_GT(Child(root, "Head").LocalPosition().y, Child(root, "Body").LocalPosition().y);
        EXPECT_GT(Child(root, "Hands").LocalPosition().z, 0.0f) << "pieces are carried in front";

        for (const char* effect : {"SpeedUpFX", "StrengthUpFX", "MoneyGatheringFX"}) {
            auto* fx = Child(root, effect).GetGameObject().GetComponent<engine::ParticleSystem>();
            ASSERT_NE(fx, nullptr) << effect;
            EXPECT_FALSE(fx->IsPlaying()) << effect;
        }
        engine::Transform& trail = Child(root, "DoubleSpeedTrail");
        EXPECT_NE(trail.GetGameObject().GetComponent<engine::TrailRenderer>(), nullptr);
        // ActiveSelf is the trail object's own flag, so the trail has to be switched off itself
        // and not merely sit under something inactive.
        EXPECT_FALSE(trail.GetGameObject().ActiveSelf());

        // The animator contract: "Walk" and "Idle", a "Fall" trigger, a "Speed" float that sets the pace.
        auto* animator = root.GetComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr);
        EXPECT_EQ(animator->CurrentState(), "Idle");
        animator->Play("Walk", 0, 0.0f);
        EXPECT_EQ(animator->CurrentState(), "Walk");
        animator->SetFloat(engine::Animator::StringToHash("Speed"), 2.0f);
        backend.RunFrames(3); // 0.15 s at double pace: 0.3 s of a 0.6 s cycle
        EXPECT_NEAR(animator->NormalizedTime(), 0.5f, 1e-4f);
        animator->SetTrigger(engine::Animator::StringToHash("Fall"));
        EXPECT_EQ(animator->CurrentState(), "Fall");
        // Twenty frames of 0.05 s are 1 s, by which time the fall must have run to its end.
        backend.RunFrames(20);
        EXPECT_TRUE(animator->StateFinished());
        engine.Destroy(root);
        backend.Step();
    }
    std::sort(hats.begin(), hats.end());
    // Two types that shared one material object would leave equal neighbours after the sort, and
    // std::unique would then return an earlier position than the end.
    EXPECT_EQ(std::unique(hats.begin(), hats.end()), hats.end()) << "each type has its own hat";
}

// Follows one call that wires up the foreman: he becomes the current instance, receives as many
// prefabs as were loaded, and gets a spawn effect that is then played to show that it works.
TEST_F(WorkerTemplatesTest, TheForemanGetsTheTemplatesTheStageAndTheSpawnEffect) {
    auto loaded = WorkerTemplates::Load(ContentFolder);
    ASSERT_TRUE(loaded) << loaded.Message();
    engine::Transform& truck = engine.CreateObject("Truck").GetTransform();
    engine::Transform& gate = engine.CreateObject("Gate").GetTransform();
    engine::Transform& spawn = engine.CreateObject("SpawnPoint").GetTransform();
    // A spawn point away from the origin makes the position check below tell a placed effect from
    // one left at the origin or at its offset alone.
    spawn.SetPosition({-4, 0, 1});
    game::Prorab& foreman = loaded->AddForeman(engine, truck, gate, spawn);
    EXPECT_EQ(game::Prorab::Instance(), &foreman);
    EXPECT_EQ(foreman.Prefabs().size(), loaded->Prefabs().size());
    engine::GameObject* fx = engine.Find("SpawnFX");
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->GetTransform().Parent(), &foreman.GetTransform());
    // The effect hangs under the foreman but is placed from the spawn point: its position is (-4,
    // 0, 1) plus the offset from the content. Parent and place are therefore checked separately.
    EXPECT_EQ(fx->GetTransform().Position(), spawn.Position() + loaded->SpawnEffect().Position);
    auto* system = fx->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(system, nullptr);
    // Played with its children: the puff and the sparkles in it.
    ASSERT_EQ(loaded->SpawnEffect().Children.size(), 1u);
    system->Play(true);
    // A single frame of 0.05 s has to be enough for both the effect and its child to have
    // particles; a later start in the content would fail the two checks below.
    backend.Step();
    EXPECT_GT(system->ParticleCount(), 0u);
    EXPECT_GT(fx->GetTransform().Child(0).GetGameObject().GetComponent<engine::ParticleSystem>()->ParticleCount(), 0u);
}

TEST_F(WorkerTemplatesTest, BrokenContentNamesTheFileAndTheField) {
    using Json = WorkerTemplates::Json;
    // Break damages a good document in one place, and Message is the complete text expected for
    // it, from the file label through the field's path to the reason.
    struct Case {
        const char* Name;
        std::function<void(Json&)> Break;
        const char* Message;
    };
    // Indexes in the messages count from 0, so Types[1] is the second type. A repeated name is
    // reported where it occurs again, not where it came first. The cases lean on the shipped
    // content: the first type is called "Sky", a third type exists, and the Spawn effect lasts
    // less than the 5 s its burst is moved to. Changing those in the content means changing the
    // cases too.
    const Case cases[] = {
        {"no types", [](Json& j) { j["Types"] = Json::array(); },
         "content/workers.json: Types: expected 1 to 32 elements, found 0"},
        {"speed modifier zero", [](Json& j) { j["Types"][1]["speedModifier"] = 0; },
         "content/workers.json: Types[1].speedModifier: expected a number above 0"},
        {"a type without looks", [](Json& j) { j["Types"][0]["strengthColors"] = Json::array(); },
         "content/workers.json: Types[0].strengthColors: expected 1 to 64 elements, found 0"},
        {"bad colour", [](Json& j) { j["Types"][2]["hat"] = "yellow"; },
         "content/workers.json: Types[2].hat: expected a colour \"#RRGGBB\", found \"yellow\""},
        {"a name twice", [](Json& j) { j["Types"][1]["name"] = j["Types"][0]["name"]; },
         "content/workers.json: Types[1].name: the name \"Sky\" is used twice"},
        {"misspelt field", [](Json& j) { j["Character"]["head"]["colour"] = "#FFFFFF"; },
         "content/workers.json: Character.head.colour: unknown field"},
        {"missing limb", [](Json& j) { j["Character"].erase("arms"); },
         "content/workers.json: Character.arms: missing"},
        {"negative size", [](Json& j) { j["Character"]["body"]["radius"] = -0.1; },
         "content/workers.json: Character.body.radius: expected a number above 0"},
        {"range upside down", [](Json& j) { j["Effects"]["SpeedUp"]["lifetime"] = Json::array({0.9, 0.2}); },
         "content/workers.json: Effects.SpeedUp.lifetime: expected [min, max] with min no larger than max"},
        {"unknown shape", [](Json& j) { j["Effects"]["StrengthUp"]["shape"] = "cube"; },
         "content/workers.json: Effects.StrengthUp.shape: expected \"point\", \"sphere\" or \"cone\", found \"cube\""},
        {"burst after the end", [](Json& j) { j["Effects"]["Spawn"]["bursts"][0]["time"] = 5; },
         "content/workers.json: Effects.Spawn.bursts[0].time: must lie within the effect's duration"},
        {"broken child effect", [](Json& j) { j["Effects"]["Spawn"]["children"][0]["duration"] = 0; },
         "content/workers.json: Effects.Spawn.children[0].duration: expected a number above 0"},
        {"alpha above one", [](Json& j) { j["Trail"]["alpha"] = Json::array({1.5, 0}); },
         "content/workers.json: Trail.alpha[0]: expected a number from 0 to 1"},
        {"no animation lengths", [](Json& j) { j["Animation"]["walkSeconds"] = "fast"; },
         "content/workers.json: Animation.walkSeconds: expected a number, found a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from an intact document; if damage piled up, an earlier fault could be
        // reported in place of the one under test.
        Json json = Shipped();
        c.Break(json);
        auto loaded = WorkerTemplates::FromJson(json, "content/workers.json");
        ASSERT_FALSE(loaded);
        // Comparing the whole text also proves that nothing else in the damaged document is
        // complained about first.
        EXPECT_EQ(loaded.Message(), c.Message);
    }
}

TEST_F(WorkerTemplatesTest, AMissingOrMalformedFileIsReportedNotThrown) {
    testing_support::TempFolder folder;
    const std::filesystem::path content = folder.Path() / "content";
    // The folder exists but is empty, so the first load fails on the file itself and not on its
    // folder.
    std::filesystem::create_directories(content);
    auto missing = WorkerTemplates::Load(content);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.Message(), "content/workers.json: file not found");

    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and the file closed before the load reads it.
    std::ofstream(content / "workers.json") << "{\n  \"Types\": [,]\n}\n";
    auto malformed = WorkerTemplates::Load(content);
    ASSERT_FALSE(malformed);
    // Columns count from 1: two spaces, seven characters of "Types" with its quotes, a colon, a
    // space and the bracket fill columns 1 to 12, which puts the stray comma at 13.
    EXPECT_EQ(malformed.Message(), "content/workers.json: not valid JSON (line 2, column 13)");
}

} // namespace
