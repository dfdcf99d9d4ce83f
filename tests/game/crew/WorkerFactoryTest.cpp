/*
 * Loads the shipped content into a catalogue, builds a factory from it and instantiates the
 * prefabs one after another to check that each is a complete worker. The catalogue entry at the
 * same index supplies the expected speed, colours and name, so the test follows edits to the
 * content instead of fixing those values itself. A worker goes through parts and materials, then
 * layout, idle effects and the animator driven by simulated frames, and is destroyed before the
 * next one is built.
 */
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "game/base/WorkerCatalogue.h"
#include "game/crew/Demontajnik.h"
#include "game/crew/TestCrew.h"
#include "game/crew/WorkerFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

using game::WorkerCatalogue;

namespace {

// The path is derived from this source's own place: three levels up from tests/game/crew is the
// folder that holds content. Moving the test to another depth means changing the number of ".."
// steps.
const std::filesystem::path ContentFolder = std::filesystem::path(__FILE__).parent_path() / "../../../content";

class WorkerFactoryTest : public crew::CrewBuildTest {
protected:
    static engine::Transform& Child(engine::GameObject& root, const char* name) {
        engine::Transform* found = root.GetTransform().Find(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
};

TEST_F(WorkerFactoryTest, TheShippedCrewBuildsEveryTypeAsAWholeCharacter) {
    auto loaded = WorkerCatalogue::Load(ContentFolder);
    ASSERT_TRUE(loaded) << loaded.Message();
    // This refers into the load result, so `loaded` has to stay alive for as long as the catalogue
    // is used.
    const WorkerCatalogue& catalogue = loaded.Value();
    const game::WorkerFactory workers(catalogue);
    ASSERT_GE(catalogue.Types.size(), 2u) << "two workers in a row never share a type";
    // The loop uses one index for both lists; with different lengths it could run past the end of
    // Types.
    ASSERT_EQ(workers.Prefabs().size(), catalogue.Types.size());

    std::vector<const engine::Material*> hats;
    for (size_t i = 0; i < workers.Prefabs().size(); ++i) {
        const WorkerCatalogue::WorkerType& type = catalogue.Types[i];
        SCOPED_TRACE(type.Name);
        // glm::quat takes w first, so (1, 0, 0, 0) is no rotation. The position is off the origin
        // so that a position that was ignored would show.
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
        // The bare address is kept for comparison only: the list owns no material and nothing is
        // read through it later.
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
        EXPECT_FALSE(trail.GetGameObject().ActiveSelf());

        // The animator contract: "Walk" and "Idle", a "Fall" trigger, a "Speed" float that sets the pace.
        auto* animator = root.GetComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr);
        EXPECT_EQ(animator->CurrentState(), "Idle");
        // Walk starts at time 0, so the half cycle measured below comes from the three frames that
        // follow and from nothing earlier.
        animator->Play("Walk", 0, 0.0f);
        EXPECT_EQ(animator->CurrentState(), "Walk");
        animator->SetFloat(engine::Animator::StringToHash("Speed"), 2.0f);
        backend.RunFrames(3); // 0.15 s at double pace: 0.3 s of a 0.6 s cycle
        EXPECT_NEAR(animator->NormalizedTime(), 0.5f, 1e-4f);
        // The state is read with no frame in between, so the trigger has to switch the state at
        // once.
        animator->SetTrigger(engine::Animator::StringToHash("Fall"));
        EXPECT_EQ(animator->CurrentState(), "Fall");
        backend.RunFrames(20);
        EXPECT_TRUE(animator->StateFinished());
        // The step after the destroy runs a frame, so that the worker is gone before the next type
        // is built.
        engine.Destroy(root);
        backend.Step();
    }
    // Sorting puts equal addresses side by side, and std::unique returns the end only if it found
    // no such pair. Material objects are compared here, not colours.
    std::sort(hats.begin(), hats.end());
    EXPECT_EQ(std::unique(hats.begin(), hats.end()), hats.end()) << "each type has its own hat";
}

} // namespace
