/*
 * Drives single workers through their trips on a headless engine: taking pieces at the truck side,
 * carrying them, setting them and ending the work. The fixture builds a one-world game without a
 * foreman, and each test hires its own workers from predictable worker types. Tests adjust the
 * targets, speeds or body looks first, then call Boot, then Hire, then step frames and read
 * positions, animation, materials and events. Table-driven tests boot a new engine for each case
 * and drop the old one at the end of the loop. Many expected numbers follow from the frame length
 * of 0.05 s.
 */
#include "game/crew/Demontajnik.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/base/ContentReader.h"
#include "game/core/GameController.h"
#include "game/core/LevelsSystem.h"
#include "game/core/SceneLoader.h"
#include "game/core/WorldsController.h"
#include "game/crew/TestCrew.h"
#include "game/economy/CoinsSystem.h"
#include "game/economy/UpgradeSystem.h"
#include "game/structure/DestroyedObject.h"
#include "game/structure/Piece.h"
#include "support/FixedFrames.h"
#include "support/TempFolder.h"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using game::Demontajnik;

namespace {

// Built from this source file's own path, so the shipped content is found through the source tree:
// three folders up from crew, then content.
const std::filesystem::path ContentFolder = std::filesystem::path(__FILE__).parent_path() / "../../../content";

// Twenty frames to the second. The waits divide evenly by it: 0.25 s is 5 frames, 0.3 s is 6 and
// 0.75 s is 15.
constexpr double kFrame = 0.05;
const glm::vec3 kGate(0, 0, 0);
// Raised 0.9 above the ground, so a worker waiting here has a height to lose when it hops down to
// the gate.
const glm::vec3 kTruck(-3, 0.9f, 2);

// The shipped worker types, made predictable: speed modifier 1 and
// `bodyLevels` strength looks.
crew::TestCrew Workers(int bodyLevels = 5) {
    return crew::TestCrew::Shipped(ContentFolder, [bodyLevels](game::WorkerCatalogue::Json& json) {
        // Every type is changed, so it does not matter which one the first prefab comes from.
        for (auto& type : json["Types"]) {
            type["speedModifier"] = 1.0;
            auto colors = game::ContentReader::Json::array();
            const char* palette[] = {"#101010", "#202020", "#303030", "#404040", "#505050", "#606060"};
            // The palette has six entries, so bodyLevels must stay between 0 and 6.
            for (int i = 0; i < bodyLevels; ++i) colors.push_back(palette[i]);
            type["strengthColors"] = colors;
        }
    });
}

// One world, one structure whose pieces stand where the test says (the
// root at the origin, so a piece's local and world places coincide), the
// stage, and every service a worker talks to; no foreman, so the tests hire
// workers themselves.
class DemontajnikTest : public ::testing::Test {
protected:
    testing_support::TempFolder m_Data;
    std::unique_ptr<engine::HeadlessBackend> m_Backend;
    // Where the pieces stand. Boot reads this, so a test sets it beforehand; an empty list gives a
    // structure with no work to do.
    std::vector<glm::vec3> m_Targets{{0.8f, 0, 0.5f}};
    // Walking speed by level. The jump to 12 at level 3 is there for the animation ceiling: 12 x
    // 0.75 = 9, well above the limit of 7.
    std::vector<float> m_Speeds{1.5f, 2.0f, 12.0f, 12.5f};
    int m_BodyLevels = 5;
    std::unique_ptr<crew::TestCrew> m_Workers;

    engine::Engine& Engine() { return m_Backend->GetEngine(); }
    void Step(int frames = 1) { m_Backend->RunFrames(frames); }

    static game::LevelsSystem& Levels() { return *game::LevelsSystem::Instance(); }
    static game::UpgradeSystem& Upgrades() { return *game::UpgradeSystem::Instance(); }
    static game::DestroyedObject* Structure() { return Levels().CurrentLevelInstance(); }

    engine::Template StructureTemplate() const {
        engine::Template t;
        t.Name = "fixture";
        // The targets are copied into the builder, so changing m_Targets later does not affect a
        // game already booted.
        t.Build = [targets = m_Targets](engine::GameObject& root) {
            auto& structure = root.AddComponent<game::DestroyedObject>();
            std::vector<game::Piece*> pieces;
            for (size_t i = 0; i < targets.size(); ++i) {
                auto& part = root.GetEngine().CreateObject("part" + std::to_string(i), &root.GetTransform());
                part.GetTransform().SetLocalPosition(targets[i]);
                auto& piece = part.AddComponent<game::Piece>();
                piece.LocalPosition = targets[i];
                piece.TargetPosition = targets[i];
                // Differs from the final scale of 1, so a test can tell that a placed piece has
                // really grown.
                piece.ScaleInHands = 0.5f;
                pieces.push_back(&piece);
            }
            structure.SetPieces(pieces);
        };
        return t;
    }

    game::UpgradeData Tables() const {
        game::WorldUpgradeData w;
        w.WorldName = "Meadow";
        for (float speed : m_Speeds) {
            game::UpgradeSpeedStep s;
            s.Price = 10;
            s.Speed = speed;
            w.SpeedLevels.push_back(s);
        }
        // Six levels for workers and strength, more than the four that the tests climb to.
        for (int i = 0; i < 6; ++i) {
            game::UpgradeStep step;
            step.Price = 10;
            w.WorkersLevels.push_back(step);
            w.StrengthLevels.push_back(step);
        }
        return game::UpgradeData({w});
    }

    // Boots the game and steps until the structure stands and the level runs.
    void Boot() {
        // The new engine is constructed before the assignment drops the old one. A test that boots
        // repeatedly therefore resets m_Backend first, so that two games never share the
        // singletons.
        m_Backend = std::make_unique<engine::HeadlessBackend>(testing_support::FixedFrames(kFrame, m_Data));
        m_Workers = std::make_unique<crew::TestCrew>(Workers(m_BodyLevels));
        auto& scenes = Engine().Scenes();
        scenes.Register("Main", [this](engine::Engine& e) {
            std::vector<game::WorldsController::WorldData> worlds(1);
            worlds[0].Name = "Meadow";
            worlds[0].LevelsCount = 3;
            worlds[0].Levels = {StructureTemplate()};
            e.CreateObject("WorldsController").AddComponent<game::WorldsController>().SetWorlds(std::move(worlds));
            auto& truck = e.CreateObject("Truck");
            truck.GetTransform().SetPosition(kTruck);
            e.CreateObject("Gate").GetTransform().SetPosition(kGate);
            auto& levels = e.CreateObject("LevelsSystem").AddComponent<game::LevelsSystem>();
            levels.SetTruck(&truck.GetTransform());
            e.CreateObject("SceneLoader").AddComponent<game::SceneLoader>();
            e.CreateObject("CoinsSystem").AddComponent<game::CoinsSystem>();
            e.CreateObject("UpgradeSystem").AddComponent<game::UpgradeSystem>().SetData(Tables());
            e.CreateObject("GameController").AddComponent<game::GameController>();
        });
        scenes.Register("Meadow", [](engine::Engine& e) { e.CreateObject("ground"); });
        scenes.LoadFirst("Main");
        // Returns only once the level is in progress, so workers can be hired straight away. If
        // this fails, it leaves Boot but not the calling test.
        ASSERT_TRUE(m_Backend->RunUntil([] { return game::GameController::Instance()->LevelInProgress(); }, 10));
    }

    // Creates a worker from the first prefab, unrotated, and starts it. An active one begins its
    // trips from `at`; an inactive one is moved to the truck whatever `at` says, and waits for
    // Activate. The reference is good until the worker is destroyed or the backend is reset.
    Demontajnik& Hire(const glm::vec3& at, bool active) {
        engine::GameObject& object =
            Engine().Instantiate(m_Workers->Factory.Prefabs().front(), at, glm::quat(1, 0, 0, 0));
        Demontajnik& worker = *object.GetComponent<Demontajnik>();
        worker.Init(kTruck, kGate, active);
        return worker;
    }

    static engine::Animator& AnimatorOf(Demontajnik& worker) {
        return *worker.GetGameObject().GetComponent<engine::Animator>();
    }
    static engine::ParticleSystem& Effect(Demontajnik& worker, const char* name) {
        return *worker.GetTransform().Find(name)->GetGameObject().GetComponent<engine::ParticleSystem>();
    }
    // The body's renderer carries two materials: index 0 shows the strength look, index 1 the
    // trim, which upgrades leave alone.
    static engine::MeshRenderer& Body(Demontajnik& worker) {
        return *worker.GetTransform().Find("Body")->GetGameObject().GetComponent<engine::MeshRenderer>();
    }
    // The animation's speed, not the walking speed: 0.75 times the walking speed and never above
    // 7, so 1.5 gives 1.125.
    static float SpeedParameter(Demontajnik& worker) {
        return AnimatorOf(worker).GetFloat(engine::Animator::StringToHash("Speed"));
    }
};

// A worker starting on the gate with strength 1 and speed 1.5: each wait of
// its trip lands on a known frame at 1/20 s a frame. Tweens finish in the
// tween phase of the frame their time is up; the routine waiting on one
// resumes in the next frame's routine phase.
TEST_F(DemontajnikTest, ATripIsTimedToTheFrame) {
    Boot();
    // With these waits the frames come out as: turn done on 7, piece taken on 8, walk from 14,
    // arrival on 31, piece set on 32, delivery on 113.
    const int turnDone = 1 + 6;              // starts on frame 1 and turns to the truck for 0.3 s
    const int flightStart = turnDone + 1;    // takes the piece, which flies for 0.25 s
    // Five frames of flight, then one more because the waiting routine resumes only in the frame
    // after the tween ends.
    const int walkStart = flightStart + 5 + 1;
    const int walkFrames = 18;               // to (1.3, 0, 0): 1.3 / (1.5 x 0.05) = 17.3 steps
    // The worker stops beside the target, not on it: for a piece at (0.8, 0, 0.5) it stands at
    // (1.3, 0, 0). The first walking frame already moves it, hence the minus one.
    const int arrives = walkStart + walkFrames - 1; // the last, shorter step lands on the spot
    const int growStart = arrives + 1;       // sees it has arrived and sets the piece
    const int delivered = growStart + 80 + 1; // grows for 4 s

    Demontajnik& worker = Hire(kGate, true);
    int deliveries = 0;
    int deliveredOn = -1;
    // Shared with the loop below, so the handler can note the frame on which the event came.
    // Declaring a new variable in the loop would leave the handler reading 0.
    int frame = 0;
    engine::Subscription s = worker.PiecesDelivered.Subscribe([&](Demontajnik* who, int count) {
        EXPECT_EQ(who, &worker);
        EXPECT_EQ(count, 1);
        ++deliveries;
        deliveredOn = frame;
    });
    engine::Ref<game::Piece> piece = Structure()->Pieces().back();

    for (frame = 1; frame <= delivered; ++frame) {
        Step();
        SCOPED_TRACE("frame " + std::to_string(frame));
        // Each change is checked on both sides, just before and on its frame, so being one frame
        // early fails as surely as being one late.
        if (frame < flightStart) { EXPECT_TRUE(worker.FreeHands()); }
        if (frame == flightStart) { EXPECT_EQ(worker.PiecesInHands(), 1u); }
        if (frame < walkStart) { EXPECT_EQ(worker.GetTransform().Position(), kGate); }
        if (frame == walkStart) { EXPECT_NE(worker.GetTransform().Position(), kGate); }
        if (frame == arrives - 1) { EXPECT_NE(worker.GetTransform().Position(), glm::vec3(1.3f, 0, 0)); }
        if (frame == arrives) {
            EXPECT_EQ(worker.GetTransform().Position(), glm::vec3(1.3f, 0, 0));
            EXPECT_FALSE(worker.FreeHands());
        }
        // The hands are free as soon as the piece is set and belongs to the structure. Delivery is
        // announced only when it has finished growing, 81 frames later.
        if (frame == growStart) {
            EXPECT_TRUE(worker.FreeHands());
            EXPECT_EQ(piece->GetTransform().Parent(), &Structure()->GetTransform());
        }
        if (frame == delivered - 1) { EXPECT_EQ(deliveries, 0); }
    }
    EXPECT_EQ(deliveries, 1);
    EXPECT_EQ(deliveredOn, delivered);
    EXPECT_EQ(piece->GetTransform().LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(piece->GetTransform().LocalPosition(), m_Targets.front());
}

TEST_F(DemontajnikTest, OnlyAWorkerAwayFromTheGateWalksThereAndIdles) {
    struct Case {
        const char* Name;
        glm::vec3 Start;
        bool Walks;
    };
    // The gate's radius is 0.25, measured on the ground, with the edge counted as inside. (0.15,
    // -0.19) lies 0.242 away, and (0.1, 3, 0.1) only 0.141 because its height is left out.
    const Case cases[] = {
        {"on the gate", {0, 0, 0}, false},
        {"just inside 0.25", {0.15f, 0, -0.19f}, false},
        {"exactly 0.25 away", {0.25f, 0, 0}, false},
        {"height does not count", {0.1f, 3, 0.1f}, false},
        {"just outside", {0, 0, 0.26f}, true},
        {"far away", {-2, 0, 1.5f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Boot();
        Demontajnik& worker = Hire(c.Start, true);
        bool idled = false;
        bool moved = false;
        // Until the first piece is in its hands: the gate and the turn are behind it.
        for (int i = 0; i < 200 && worker.FreeHands(); ++i) {
            Step();
            idled = idled || AnimatorOf(worker).CurrentState() == "Idle";
            moved = moved || worker.GetTransform().Position() != c.Start;
        }
        ASSERT_FALSE(worker.FreeHands());
        EXPECT_EQ(moved, c.Walks);
        EXPECT_EQ(idled, c.Walks);
        const glm::vec3 at = worker.GetTransform().Position();
        // Compares squares, 0.25 x 0.25 = 0.0625, with a small allowance for rounding where the
        // walk ends.
        EXPECT_LE((at.x - kGate.x) * (at.x - kGate.x) + (at.z - kGate.z) * (at.z - kGate.z), 0.0625f + 1e-6f);
        m_Backend.reset();
    }
}

TEST_F(DemontajnikTest, WorkersStartedTogetherWalkOutOfStep) {
    m_Targets = {{1, 0, 0.5f}, {1.5f, 0, 0.5f}, {2, 0, 0.5f}};
    Boot();
    std::vector<Demontajnik*> crew;
    // All three start on the same spot in the same frame, two units from the gate, so only a
    // difference in the animation's own phase can tell them apart.
    for (int i = 0; i < 3; ++i) crew.push_back(&Hire({0, 0, 2}, true));
    Step();
    for (size_t i = 0; i < crew.size(); ++i) {
        ASSERT_EQ(AnimatorOf(*crew[i]).CurrentState(), "Walk");
        // Comparing with earlier workers only covers each pair once.
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(AnimatorOf(*crew[i]).NormalizedTime(), AnimatorOf(*crew[j]).NormalizedTime()) << i << " and " << j;
    }
}

TEST_F(DemontajnikTest, StrengthSetsThePiecesATripTakes) {
    struct Case {
        const char* Name;
        int Pieces;
        int Strength;
        size_t FirstTrip;
    };
    // A trip takes the smaller of the strength and the pieces left: strength 3 with two pieces
    // gives 2.
    const Case cases[] = {
        {"strength 1", 4, 1, 1},
        {"strength 3 of five", 5, 3, 3},
        {"strength 3, two left", 2, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        m_Targets.clear();
        for (int i = 0; i < c.Pieces; ++i) m_Targets.push_back({1.0f + 0.3f * static_cast<float>(i), 0, 0.5f});
        Boot();
        // A booted game starts at strength level 1, so level 3 takes two upgrades.
        for (int i = 1; i < c.Strength; ++i) ASSERT_TRUE(Upgrades().TryUpgradeStrength(true));
        Demontajnik& worker = Hire(kGate, true);
        int delivered = 0;
        // Counts events, not pieces. The total must equal the number of pieces even when a trip
        // carries several, so each piece is announced separately.
        engine::Subscription s = worker.PiecesDelivered.Subscribe([&](Demontajnik*, int) { ++delivered; });

        size_t most = 0;
        // Runs through the first trip only: it waits while nothing has been picked up yet, then
        // until the hands are empty again. `most` keeps the peak load, which a look after the loop
        // would miss.
        for (int i = 0; i < 2000 && (most == 0 || !worker.FreeHands()); ++i) {
            Step();
            most = std::max(most, worker.PiecesInHands());
        }
        EXPECT_EQ(most, c.FirstTrip);
        EXPECT_EQ(Structure()->PiecesCount(), c.Pieces - static_cast<int>(c.FirstTrip));

        // Every piece placed, then the worker stands at the gate facing the truck and falls.
        ASSERT_TRUE(m_Backend->RunUntil([&] { return !worker.IsActive(); }, 120));
        EXPECT_EQ(delivered, c.Pieces);
        EXPECT_EQ(AnimatorOf(worker).CurrentState(), "Fall");
        const glm::vec3 at = worker.GetTransform().Position();
        EXPECT_LE(glm::length(glm::vec2(at.x - kGate.x, at.z - kGate.z)), 0.25f + 1e-5f);
        // Height is dropped from the direction because the worker turns on the ground while the
        // truck stands 0.9 higher.
        const glm::vec3 toTruck = glm::normalize(glm::vec3(kTruck.x - at.x, 0, kTruck.z - at.z));
        EXPECT_TRUE(glm::all(glm::epsilonEqual(worker.GetTransform().Forward(), toTruck, 1e-4f)));
        m_Backend.reset();
    }
}

TEST_F(DemontajnikTest, WaitingAtTheTruckItFacesTheGateAndActivateHopsItThere) {
    Boot();
    // Hired far from the truck on purpose: the position check after one step shows that waiting
    // workers are moved there.
    Demontajnik& worker = Hire({5, 0, 5}, false);
    Step();
    EXPECT_EQ(worker.GetTransform().Position(), kTruck);
    const glm::vec3 toGate = glm::normalize(glm::vec3(kGate.x - kTruck.x, 0, kGate.z - kTruck.z));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(worker.GetTransform().Forward(), toGate, 1e-5f)));
    // 1.5 s, twice as long as a hop, so a worker that left without being released would be seen.
    Step(30);
    EXPECT_EQ(worker.GetTransform().Position(), kTruck);
    EXPECT_FALSE(worker.IsActive());
    EXPECT_EQ(Structure()->PiecesCount(), 1);

    worker.Activate();
    float highest = kTruck.y;
    // Fourteen frames make 0.7 s, just short of the 0.75 s hop, so the worker must not count as
    // active yet.
    for (int i = 1; i < 15; ++i) {
        Step();
        highest = std::max(highest, worker.GetTransform().Position().y);
        EXPECT_FALSE(worker.IsActive()) << "frame " << i;
    }
    Step(); // 0.75 s
    EXPECT_TRUE(worker.IsActive());
    const glm::vec3 at = worker.GetTransform().Position();
    EXPECT_EQ(at.y, 0.0f);
    EXPECT_LE(glm::length(glm::vec2(at.x - kGate.x, at.z - kGate.z)), 0.25f + 1e-5f);
    EXPECT_GT(highest, kTruck.y) << "the hop rises before it lands";
    ASSERT_TRUE(m_Backend->RunUntil([&] { return Structure()->PiecesCount() == 0; }, 5));
}

// A release reaches only a worker waiting at the truck, and only once: a
// second one (mid-hop, at work, or on a worker that started working at once)
// must not start a second round of trips sharing the same hands.
TEST_F(DemontajnikTest, OnlyTheFirstReleaseOfAWaitingWorkerCounts) {
    struct Case {
        const char* Name;
        bool StartsActive;
        int SecondReleaseAfter; // frames after the first
    };
    // The hop takes 15 frames, so 5 frames after the release falls inside it and 40 frames falls
    // well after the landing.
    const Case cases[] = {
        {"again mid-hop", false, 5},
        {"again at work", false, 40},
        {"started working at once", true, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        m_Targets.clear();
        for (int i = 0; i < 4; ++i) m_Targets.push_back({1.0f + 0.3f * static_cast<float>(i), 0, 0.5f});
        Boot();
        Demontajnik& worker = Hire(c.StartsActive ? kGate : kTruck, c.StartsActive);
        Step();
        if (!c.StartsActive) worker.Activate();
        Step(c.SecondReleaseAfter);
        const glm::vec3 before = worker.GetTransform().Position();
        worker.Activate();
        Step();
        if (c.StartsActive) {
            // At speed 1.5 a walking frame covers at most 0.075, so ordinary work stays below this
            // limit.
            EXPECT_LT(glm::length(worker.GetTransform().Position() - before), 0.2f) << "no hop from where it stands";
        }
        size_t most = 0;
        // Waits for the truck to be empty and for the last load to be set down. A second round of
        // trips would show up as two pieces held at once.
        ASSERT_TRUE(m_Backend->RunUntil([&] {
            most = std::max(most, worker.PiecesInHands());
            return Structure()->PiecesCount() == 0 && worker.FreeHands();
        }, 120));
        EXPECT_EQ(most, 1u) << "strength 1: one trip at a time";
        m_Backend.reset();
    }
}

TEST_F(DemontajnikTest, UpgradesChangeOnlyAWorkingWorker) {
    struct Case {
        const char* Name;
        bool Waiting;  // created to wait at the truck
        bool Finished; // the truck is empty: it has done its work
        bool Reacts;
    };
    const Case cases[] = {
        {"waiting at the truck", true, false, false},
        {"finished", false, true, false},
        {"working", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // With no pieces at all, the worker finds nothing to take and is soon finished.
        if (c.Finished) m_Targets.clear();
        else m_Targets = {{1, 0, 0.5f}, {1.5f, 0, 0.5f}};
        Boot();
        Demontajnik& worker = Hire(kGate, !c.Waiting);
        Step(2);
        if (c.Finished) { ASSERT_TRUE(m_Backend->RunUntil([&] { return !worker.IsActive(); }, 5)); }
        EXPECT_FLOAT_EQ(SpeedParameter(worker), 1.5f * 0.75f);
        // A copy, so the later comparison still has the materials from before the upgrades.
        const auto bodyBefore = Body(worker).Materials();

        ASSERT_TRUE(Upgrades().TryUpgradeSpeed(true));
        ASSERT_TRUE(Upgrades().TryUpgradeStrength(true));
        Step();
        // One expectation serves all three cases: effects, animation speed and body look react
        // together or not at all.
        EXPECT_EQ(Effect(worker, "SpeedUpFX").TotalEmitted() > 0, c.Reacts);
        EXPECT_EQ(Effect(worker, "StrengthUpFX").TotalEmitted() > 0, c.Reacts);
        EXPECT_FLOAT_EQ(SpeedParameter(worker), c.Reacts ? 2.0f * 0.75f : 1.5f * 0.75f);
        EXPECT_EQ(Body(worker).Materials()[0] != bodyBefore[0], c.Reacts);
        EXPECT_EQ(Body(worker).Materials()[1], bodyBefore[1]);

        // Fast enough and the animation stops at its ceiling.
        ASSERT_TRUE(Upgrades().TryUpgradeSpeed(true));
        // The second upgrade brings speed 12, which would give 9 for the animation; a working
        // worker shows 7, and the others keep the 1.125 they had.
        EXPECT_FLOAT_EQ(SpeedParameter(worker), c.Reacts ? 7.0f : 1.5f * 0.75f);
        m_Backend.reset();
    }
}

TEST_F(DemontajnikTest, TheBodyShowsTheStrengthLevelUpToItsLastLook) {
    // Two looks for four strength levels: level 1 shows the first, and levels 2, 3 and 4 all show
    // the second.
    m_BodyLevels = 2;
    Boot();
    // Remembers the material first seen for each look. Later workers must show the very same
    // object, so workers of equal look share one material instead of each making its own.
    const engine::Material* looks[2] = {nullptr, nullptr};
    for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE("strength level " + std::to_string(level));
        Demontajnik& worker = Hire({0, 0, 3}, true);
        const auto materials = Body(worker).Materials();
        ASSERT_EQ(materials.size(), 2u);
        const size_t expected = static_cast<size_t>(std::min(level, 2) - 1);
        if (!looks[expected]) looks[expected] = materials[0].get();
        EXPECT_EQ(materials[0].get(), looks[expected]);
        EXPECT_EQ(materials[0]->Name(), m_Workers->Catalogue.Types.front().Name + " body " + std::to_string(expected + 1));
        EXPECT_EQ(materials[1]->Name(), m_Workers->Catalogue.Types.front().Name + " trim");
        engine::Destroy(worker.GetGameObject());
        Step();
        // Upgraded while no worker exists, so the next one has to pick its look from the current
        // level when it is hired.
        if (level < 4) { ASSERT_TRUE(Upgrades().TryUpgradeStrength(true)); }
    }
    EXPECT_NE(looks[0], looks[1]);
}

// Pieces a worker holds are its own; pieces it has placed are the
// structure's. Whichever goes away, nothing is left behind or touched again.
TEST_F(DemontajnikTest, RemovingTheStructureOrTheWorkerLeavesNoStrayPiece) {
    enum class Moment { InFlight, Carrying, Growing };
    struct Case {
        const char* Name;
        bool DestroyWorker; // else the structure
        Moment When;
    };
    const Case cases[] = {
        {"structure, piece in hands", false, Moment::Carrying},
        {"structure, piece growing", false, Moment::Growing},
        {"worker, piece in flight", true, Moment::InFlight},
        {"worker, piece in hands", true, Moment::Carrying},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        m_Targets = {{2.5f, 0, 0.5f}, {3, 0, 0.5f}};
        Boot();
        Demontajnik& worker = Hire(kGate, true);
        // Turns false when the worker is destroyed, so its fate can be checked without touching
        // the old reference.
        engine::Ref<Demontajnik> alive(worker);
        int delivered = 0;
        engine::Subscription s = worker.PiecesDelivered.Subscribe([&](Demontajnik*, int) { ++delivered; });
        // The last piece is the first one taken, so this is the piece the worker will handle.
        engine::Ref<game::Piece> piece = Structure()->Pieces().back();
        // Stops at the chosen moment. Hands count as full from the instant a piece is taken, while
        // it still flies; since walking starts after the flight, having left the gate means that
        // it is being carried.
        ASSERT_TRUE(m_Backend->RunUntil([&] {
            switch (c.When) {
            case Moment::InFlight: return !worker.FreeHands();
            case Moment::Carrying: return !worker.FreeHands() && worker.GetTransform().Position() != kGate;
            case Moment::Growing: return piece->GetTransform().Parent() == &Structure()->GetTransform();
            }
            return false;
        }, 10));
        if (c.When == Moment::InFlight) { ASSERT_EQ(piece->GetTransform().Parent(), nullptr) << "still on its way"; }
        if (c.DestroyWorker) engine::Destroy(worker.GetGameObject());
        else Structure()->Destroy();
        // Gives the removal a frame to take effect before the references are checked.
        Step();
        EXPECT_EQ(static_cast<bool>(alive), !c.DestroyWorker);
        // A carried piece stays in the hands of a worker that lives on, until
        // it finds nowhere to set it.
        if (c.DestroyWorker || c.When == Moment::Growing) { EXPECT_FALSE(piece) << "the piece went with its owner"; }
        if (c.DestroyWorker) { EXPECT_EQ(Structure()->PiecesCount(), 1) << "nothing goes back to the truck"; }
        // Ten seconds, longer than the 4 s a piece needs to grow, so a delivery still pending from
        // before the removal would have been announced by now.
        m_Backend->RunFrames(200);
        EXPECT_FALSE(piece);
        EXPECT_EQ(delivered, 0);
        if (!c.DestroyWorker) {
            EXPECT_TRUE(worker.FreeHands());
            EXPECT_FALSE(worker.IsActive()) << "with no structure, the work is over";
        }
        // Losing the worker leaves the one piece that was never taken; losing the structure leaves
        // none, because the worker also gives up the piece it was carrying.
        EXPECT_TRUE(Engine().FindObjectsOfType<game::Piece>(true).size() == (c.DestroyWorker ? 1u : 0u));
        m_Backend.reset();
    }
}

} // namespace
