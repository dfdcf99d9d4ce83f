/*
 * Runs the foreman and its crew inside a headless engine with fixed 0.05 s frames, so releases,
 * trips, payments and wins fall on predictable frames. A test sets the fixture's numbers, calls
 * Boot to build the scene and wait for the first level start, then steps frames and reads the live
 * services through their singletons. Upgrades and world changes are requested as the game would
 * request them, and the effects are read from events, coins, particles and worker positions. Tests
 * that boot more than once shut the engine down in between and reset the recorded start frame.
 */
#include "game/crew/Prorab.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "game/base/ContentReader.h"
#include "game/core/GameController.h"
#include "game/core/LevelsSystem.h"
#include "game/core/SceneLoader.h"
#include "game/core/WorldsController.h"
#include "game/crew/Demontajnik.h"
#include "game/crew/TestCrew.h"
#include "game/economy/CoinsSystem.h"
#include "game/economy/UpgradeSystem.h"
#include "game/structure/DestroyedObject.h"
#include "game/structure/Piece.h"
#include "support/FixedFrames.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <tuple>
#include <memory>
#include <set>
#include <string>
#include <vector>

using game::Demontajnik;
using game::Prorab;

namespace {

// Built from this source file's own path: three levels up from tests/game/crew is the folder that
// holds content. Moving the file to another depth breaks the lookup of workers.json.
const std::filesystem::path ContentFolder = std::filesystem::path(__FILE__).parent_path() / "../../../content";

// Frame counts written out in the tests depend on this length: Step(30) is 1.5 s and the 0.3 s
// between releases is 6 frames.
constexpr double kFrame = 0.05;
const glm::vec3 kTruck(-3, 0.9f, 2);
const glm::vec3 kGate(0, 0, 0);
// Kept apart from kTruck, so a worker's position alone tells whether it joined at the set-up or
// was bought during a level.
const glm::vec3 kSpawn(-4, 0, 0.6f);

// The first `types` shipped worker types.
crew::TestCrew Workers(size_t types) {
    // The edit runs on the parsed JSON before the catalogue is made from it, so the factory sees
    // just the shortened list.
    return crew::TestCrew::Shipped(ContentFolder, [types](game::WorkerCatalogue::Json& json) {
        // Erasing from the end leaves the remaining types in their shipped order, which the
        // expected worker names rely on. Asking for more types than the list holds leaves it
        // unchanged.
        auto& list = json["Types"];
        while (list.size() > types) list.erase(list.size() - 1);
    });
}

// The first scene with the foreman and every service the crew meets, worlds
// named by the test each with one structure of `m_Pieces` pieces in a row.
class ProrabTest : public ::testing::Test {
protected:
    // Declared before the backend, which is given this folder, so that it is destroyed after it.
    // One folder serves all the boots of a test.
    testing_support::TempFolder m_Data;
    std::unique_ptr<engine::HeadlessBackend> m_Backend;
    // The scene builder uses this when Main loads, so it must stay alive after Boot has created
    // it. Shutdown destroys the engine while this object still exists.
    std::unique_ptr<crew::TestCrew> m_Workers;
    std::vector<std::string> m_WorldNames{"Meadow", "Desert", "North"};
    // This and the three numbers below are read when the scene is built. Set them before Boot; a
    // later change does not reach a scene that already stands.
    int m_StartWorld = 0;
    int m_Pieces = 6;
    int m_CrewSize = 1;
    size_t m_Types = 3;
    // Minus one means that no level start has been heard. Boot waits for a value of zero or more,
    // so a second Boot in the same test needs this put back to -1, or the old frame number ends
    // the wait.
    int m_LevelStartedFrame = -1;
    // Boot does not reset this, so it adds up over the boots of one test.
    int m_LevelsPassed = 0;
    // The handlers capture the fixture and belong to the running engine's controller, so Shutdown
    // drops them before the engine goes.
    std::vector<engine::Subscription> m_Watch;

    engine::Engine& Engine() { return m_Backend->GetEngine(); }
    void Step(int frames = 1) { m_Backend->RunFrames(frames); }
    int Frame() { return static_cast<int>(Engine().GetTime().FrameCount()); }

    // This accessor and those below dereference the current instance without a check. Use them
    // between Boot and Shutdown, and fetch them again after another Boot, because the objects are
    // new.
    static Prorab& Foreman() { return *Prorab::Instance(); }
    static game::LevelsSystem& Levels() { return *game::LevelsSystem::Instance(); }
    static game::UpgradeSystem& Upgrades() { return *game::UpgradeSystem::Instance(); }
    static game::CoinsSystem& Coins() { return *game::CoinsSystem::Instance(); }
    static game::GameController& Controller() { return *game::GameController::Instance(); }
    static game::DestroyedObject* Structure() { return Levels().CurrentLevelInstance(); }

    // Describes the structure without building it; the lambda creates the pieces whenever the
    // template is instantiated on a root object.
    engine::Template StructureTemplate() const {
        engine::Template t;
        t.Name = "row";
        // The piece count is copied into the lambda, so an instance made later has the size that
        // was set when the template was created.
        t.Build = [pieces = m_Pieces](engine::GameObject& root) {
            auto& structure = root.AddComponent<game::DestroyedObject>();
            std::vector<game::Piece*> list;
            for (int i = 0; i < pieces; ++i) {
                // Pieces stand 0.3 apart along x: piece 0 at 1.0 and piece 5 at 2.5. The puff
                // test's distance limit depends on this spacing.
                const glm::vec3 at(1.0f + 0.3f * static_cast<float>(i), 0, 0.5f);
                auto& part = root.GetEngine().CreateObject("part" + std::to_string(i), &root.GetTransform());
                part.GetTransform().SetLocalPosition(at);
                auto& piece = part.AddComponent<game::Piece>();
                // The recorded local position and the target both equal the place where the part
                // is built, so the finished row is the row made here.
                piece.LocalPosition = at;
                piece.TargetPosition = at;
                list.push_back(&piece);
            }
            structure.SetPieces(list);
        };
        return t;
    }

    // Gives every named world the same flat price list, so a purchase costs 10 whatever the world
    // or level, and the coin sums in the tests stay simple.
    game::UpgradeData Tables() const {
        std::vector<game::WorldUpgradeData> all;
        for (const auto& name : m_WorldNames) {
            game::WorldUpgradeData w;
            w.WorldName = name;
            // Eight steps cover levels 0 to 7. The largest crews here are eight strong, either set
            // up so or six plus two bought, which is workers level 7, the last step.
            for (int i = 0; i < 8; ++i) {
                game::UpgradeSpeedStep s;
                s.Price = 10;
                // The same speed at every step keeps trip times equal across speed levels.
                s.Speed = 2.0f;
                w.SpeedLevels.push_back(s);
                game::UpgradeStep step;
                step.Price = 10;
                w.WorkersLevels.push_back(step);
                w.StrengthLevels.push_back(step);
            }
            all.push_back(std::move(w));
        }
        return game::UpgradeData(std::move(all));
    }

    // Creates a fresh engine, registers the scenes, loads Main and returns once the first level
    // has started. The assertion at the end leaves only this function when it fails, as gtest
    // assertions do in a helper.
    void Boot() {
        m_Backend = std::make_unique<engine::HeadlessBackend>(testing_support::FixedFrames(kFrame, m_Data));
        m_Workers = std::make_unique<crew::TestCrew>(Workers(m_Types));
        auto& scenes = Engine().Scenes();
        // Registering only stores the builder; the services are created when Main loads. The
        // builder reads the fixture's members through the captured pointer at that moment.
        scenes.Register("Main", [this](engine::Engine& e) {
            std::vector<game::WorldsController::WorldData> worlds;
            for (const auto& name : m_WorldNames) {
                game::WorldsController::WorldData data;
                data.Name = name;
                // Three levels share a list of one structure, so after a win the level index wraps
                // to 0 while the total level number goes on to 2.
                data.LevelsCount = 3;
                data.Levels = {StructureTemplate()};
                worlds.push_back(std::move(data));
            }
            auto& catalogue = e.CreateObject("WorldsController").AddComponent<game::WorldsController>();
            catalogue.SetWorlds(std::move(worlds));
            // Loading this save is how a test picks its world: a stored 2 makes the current world
            // index 2, which is North, and 0 leaves it at Meadow.
            game::WorldsController::SaveData opened;
            opened.OpenWorldsCount = m_StartWorld;
            catalogue.Deserialize(opened);
            auto& truck = e.CreateObject("Truck");
            truck.GetTransform().SetPosition(kTruck);
            auto& gate = e.CreateObject("Gate");
            gate.GetTransform().SetPosition(kGate);
            auto& spawn = e.CreateObject("SpawnPoint");
            spawn.GetTransform().SetPosition(kSpawn);
            auto& levels = e.CreateObject("LevelsSystem").AddComponent<game::LevelsSystem>();
            levels.SetTruck(&truck.GetTransform());
            e.CreateObject("SceneLoader").AddComponent<game::SceneLoader>();
            e.CreateObject("CoinsSystem").AddComponent<game::CoinsSystem>();
            auto& upgrades = e.CreateObject("UpgradeSystem").AddComponent<game::UpgradeSystem>();
            upgrades.SetData(Tables());
            game::UpgradeSystem::SaveData progress;
            // The third value is the workers level, counted from zero, so a crew of 3 is stored as
            // 2. Only the starting world gets an entry; another world begins with its own single
            // worker, as the world change test expects.
            progress.WorldUpgrades.push_back({m_WorldNames[static_cast<size_t>(m_StartWorld)], 0, m_CrewSize - 1, 0, 0});
            upgrades.Deserialize(progress);
            m_Workers->AddForeman(e, truck.GetTransform(), gate.GetTransform(), spawn.GetTransform());
            // Created last, when the worlds, price tables, saved progress and foreman are already
            // in place.
            e.CreateObject("GameController").AddComponent<game::GameController>();
        });
        // World names double as scene names. These scenes hold one plain object, since the
        // services and the crew live in Main.
        for (const auto& name : m_WorldNames) scenes.Register(name, [](engine::Engine& e) { e.CreateObject("ground"); });
        scenes.LoadFirst("Main");
        // The controller exists only after Main has loaded, so the subscriptions come after
        // LoadFirst. They must also come before the run below, which would otherwise miss the
        // level start it waits for.
        m_Watch.push_back(Controller().LevelStarted.Subscribe([this] { m_LevelStartedFrame = Frame(); }));
        m_Watch.push_back(Controller().LevelPassed.Subscribe([this] { ++m_LevelsPassed; }));
        ASSERT_TRUE(m_Backend->RunUntil([this] { return m_LevelStartedFrame >= 0; }, 10));
    }

    // Subscriptions go first, then the engine that raises their events. Calling it twice does no
    // harm, as the list is then empty and the backend pointer null, so a test may shut down itself
    // before TearDown.
    void Shutdown() {
        m_Watch.clear();
        m_Backend.reset();
    }
    void TearDown() override { Shutdown(); }

    // A snapshot of raw pointers in the foreman's order, which is creation order. The pointers are
    // good only while that crew exists; tests that look at workers after a win or a world change
    // hold engine::Ref instead.
    std::vector<Demontajnik*> Crew() const {
        std::vector<Demontajnik*> crew;
        for (const auto& guy : Foreman().Guys()) crew.push_back(guy.Get());
        return crew;
    }
    // Exact comparison is intended: a waiting worker stands precisely on the truck's position, and
    // the first movement of its hop makes this false.
    static bool AtTruck(const Demontajnik* guy) { return guy->GetTransform().Position() == kTruck; }
};

TEST_F(ProrabTest, TheCrewLeavesTheTruckLastCreatedFirstEvery03Seconds) {
    m_CrewSize = 3;
    Boot();
    const std::vector<Demontajnik*> crew = Crew();
    ASSERT_EQ(crew.size(), 3u);
    for (Demontajnik* guy : crew) {
        EXPECT_FALSE(guy->IsActive());
        EXPECT_EQ(guy->GetGameObject().Scene(), Foreman().GetGameObject().Scene());
    }
    // Set up on frame s; 0.3 s is 6 frames. A worker released on a frame
    // starts its hop there and is off the truck by the next.
    const int s = m_LevelStartedFrame;
    // Leaving the waiting list and leaving the truck are recorded separately, because the first
    // happens on the release frame and the second shows one frame later.
    struct Release {
        int Frame;
        size_t Waiting;
        std::vector<size_t> OnTruck; // indices in creation order
    };
    // The rows bracket each release. At s + 5 all three wait; at s + 6 the list drops to 2 while
    // worker 2 still stands there; at s + 7 it is gone. The same pattern repeats at s + 12 and s +
    // 18.
    const Release checks[] = {
        {s + 1, 3, {0, 1, 2}}, {s + 5, 3, {0, 1, 2}}, {s + 6, 2, {0, 1, 2}}, {s + 7, 2, {0, 1}},
        {s + 11, 2, {0, 1}},   {s + 12, 1, {0, 1}},   {s + 13, 1, {0}},      {s + 17, 1, {0}},
        {s + 18, 0, {0}},      {s + 19, 0, {}},
    };
    // Frames only run forwards, so the rows must stay in ascending frame order.
    for (const Release& check : checks) {
        while (Frame() < check.Frame) Step();
        SCOPED_TRACE("frame s + " + std::to_string(check.Frame - s));
        EXPECT_EQ(Foreman().Unreleased().size(), check.Waiting);
        for (size_t i = 0; i < crew.size(); ++i) {
            const bool expected = std::find(check.OnTruck.begin(), check.OnTruck.end(), i) != check.OnTruck.end();
            EXPECT_EQ(AtTruck(crew[i]), expected) << "worker " << i;
        }
    }
    // The waiting list keeps creation order; the last one leaves first.
    Shutdown();
    // Without this reset the second Boot would accept the first run's start frame.
    m_LevelStartedFrame = -1;
    Boot();
    // Six frames reach the first release and one more passes it, leaving workers 0 and 1 of three
    // on the list.
    Step(6 + 1);
    ASSERT_EQ(Foreman().Unreleased().size(), 2u);
    EXPECT_EQ(Foreman().Unreleased()[0].Get(), Crew()[0]);
    EXPECT_EQ(Foreman().Unreleased()[1].Get(), Crew()[1]);
}

TEST_F(ProrabTest, AnEmptyTruckKeepsTheRestOfTheCrewWaiting) {
    // Released at 0.3, 0.6, 0.9 and 1.2 s; the first lands at 1.05 s, turns
    // for 0.3 s and takes the only piece at 1.4 s, so the 1.5 s step ends it.
    m_CrewSize = 6;
    m_Pieces = 1;
    Boot();
    const std::vector<Demontajnik*> crew = Crew();
    // Forty frames are 2 s, past 1.5 s and 1.8 s, when the fifth and sixth workers would have left
    // had the releases gone on.
    Step(40);
    ASSERT_EQ(Foreman().Unreleased().size(), 2u);
    EXPECT_EQ(Foreman().Unreleased()[0].Get(), crew[0]);
    EXPECT_EQ(Foreman().Unreleased()[1].Get(), crew[1]);
    // The last piece is in: they are still at the truck when the level is won.
    ASSERT_TRUE(m_Backend->RunUntil([] { return Levels().Current().CurrentLevelPiecesCount == 0; }, 20));
    EXPECT_TRUE(AtTruck(crew[0]));
    EXPECT_TRUE(AtTruck(crew[1]));
    EXPECT_FALSE(crew[0]->IsActive());
    // Placing the last piece and winning are separate moments. The crew is still there at the
    // first and gone by the second, including the two that did not leave the truck.
    ASSERT_TRUE(m_Backend->RunUntil([this] { return m_LevelsPassed == 1; }, 2));
    EXPECT_TRUE(Foreman().Guys().empty());
    EXPECT_TRUE(Engine().FindObjectsOfType<Demontajnik>(true).empty());
}

TEST_F(ProrabTest, ALevelIsWonWithFourCoinsAPieceAndTheCrewGoes) {
    m_CrewSize = 2;
    Boot();
    const uint64_t start = Coins().Coins();
    EXPECT_EQ(start, game::CoinsSystem::StartCoins);
    // Refs rather than pointers, because the workers are destroyed before the last checks; a Ref
    // to a destroyed worker tests false.
    std::vector<engine::Ref<Demontajnik>> crew(Foreman().Guys().begin(), Foreman().Guys().end());
    ASSERT_TRUE(m_Backend->RunUntil([this] { return m_LevelsPassed > 0; }, 60));
    EXPECT_EQ(m_LevelsPassed, 1);
    EXPECT_EQ(Coins().Coins(), start + 6 * 4);
    EXPECT_EQ(Levels().CurrentLevelIndex(), 0) << "one structure in the list: the index wraps";
    EXPECT_EQ(Levels().TotalLevelNumber(), 2);
    EXPECT_TRUE(Foreman().Guys().empty());
    // The foreman's list is already empty at the win, but the worker objects are checked one frame
    // later.
    Step();
    for (const auto& guy : crew) EXPECT_FALSE(guy);
    // Every piece stands in the structure at full size.
    const auto pieces = Structure()->GetGameObject().GetComponentsInChildren<game::Piece>();
    EXPECT_EQ(pieces.size(), 6u);
    for (const game::Piece* piece : pieces) EXPECT_EQ(piece->GetTransform().LocalScale(), glm::vec3(1.0f));
    // Another 5 s without PlayLevel must not count the finished level a second time.
    Step(100);
    EXPECT_EQ(m_LevelsPassed, 1);
}

TEST_F(ProrabTest, EachPlacedPiecePaysTenTimesMoreInEachWorldAndCountsDownOne) {
    struct Case {
        int World;
        uint64_t Pay;
    };
    // The base pay of 4 is multiplied by ten per world: world 0 pays 4, and world 2 pays 4 x 10 x
    // 10 = 400.
    for (const Case c : {Case{0, 4}, Case{2, 400}}) {
        SCOPED_TRACE("world " + std::to_string(c.World));
        m_StartWorld = c.World;
        m_LevelStartedFrame = -1;
        Boot();
        ASSERT_EQ(game::WorldsController::Instance()->CurrentWorldIndex(), c.World);
        std::vector<uint64_t> balances;
        engine::Subscription s = Coins().CoinsCountChanged.Subscribe([&](uint64_t b) { balances.push_back(b); });
        std::vector<std::pair<glm::vec3, uint64_t>> paid;
        std::vector<glm::vec3> burstAt; // where the worker's coins burst at that moment
        // The burst position is read inside the handler, since the worker moves on and a later
        // read would give another place.
        engine::Subscription p = Foreman().PiecePaid.Subscribe([&](glm::vec3 at, uint64_t coins) {
            paid.emplace_back(at, coins);
            burstAt.push_back(Crew().front()->MoneyGatheringFX()->GetTransform().Position());
        });
        const uint64_t before = Coins().Coins();
        const int left = Levels().Current().CurrentLevelPiecesCount;
        // Stops at the first change of the balance. The size check after it then fails if the pay
        // arrives in several parts on that frame.
        ASSERT_TRUE(m_Backend->RunUntil([&] { return !balances.empty(); }, 20));
        ASSERT_EQ(balances.size(), 1u);
        EXPECT_EQ(balances[0], before + c.Pay);
        EXPECT_EQ(Levels().Current().CurrentLevelPiecesCount, left - 1);
        EXPECT_EQ(Crew().front()->MoneyGatheringFX()->TotalEmitted(), 1u);
        // Told where the coins burst, for the "+N" over the scene.
        ASSERT_EQ(paid.size(), 1u);
        EXPECT_EQ(paid[0].first, burstAt[0]);
        EXPECT_EQ(paid[0].second, c.Pay);
        Shutdown();
    }
}

// Each piece a worker sets throws up one puff of dust where it lands, as it
// starts to grow; the dust stays there while the worker walks on.
TEST_F(ProrabTest, EveryPlacedPieceThrowsUpOnePuffWhereItLands) {
    m_CrewSize = 2;
    Boot();
    // Particles counted so far for each worker. A worker not seen before starts at 0 through the
    // map's default value.
    std::map<const Demontajnik*, uint64_t> emitted;
    std::vector<glm::vec3> puffs;
    int burst = 0;
    // Looks at every frame, because a piece has to be caught while it is still small. The limit of
    // 2000 frames, or 100 s, ends the loop if the level is not won.
    for (int frame = 0; frame < 2000 && m_LevelsPassed == 0; ++frame) {
        for (Demontajnik* guy : Crew()) {
            engine::ParticleSystem* puff = guy->LandingFX();
            ASSERT_NE(puff, nullptr);
            ASSERT_EQ(puff->GetSettings().Space, engine::ParticleSystem::SimulationSpace::World);
            const uint64_t now = puff->TotalEmitted();
            if (now == emitted[guy]) continue;
            // The growth of the total since the last look must equal one burst, so two puffs from
            // one worker within a frame would fail here.
            ASSERT_EQ(now - emitted[guy], static_cast<uint64_t>(puff->GetSettings().Bursts.at(0).Count)) << "one burst";
            burst = puff->GetSettings().Bursts.at(0).Count;
            emitted[guy] = now;
            // The dust just thrown up (world space: it stays while the
            // worker walks on) is round the piece that just landed, not
            // yet grown.
            glm::vec3 centre(0.0f);
            const auto& dust = puff->Particles();
            ASSERT_GE(dust.size(), static_cast<size_t>(burst));
            // The newest particles are at the end of the list, so the last `burst` of them are
            // this puff. With 10 particles and a burst of 4, entries 6 to 9 are averaged into the
            // centre, and older dust is left out.
            for (size_t k = dust.size() - static_cast<size_t>(burst); k < dust.size(); ++k)
                centre += puff->WorldPosition(dust[k]) / static_cast<float>(burst);
            const game::Piece* nearest = nullptr;
            for (const game::Piece* piece : Structure()->GetGameObject().GetComponentsInChildren<game::Piece>())
                if (!nearest || glm::distance(piece->GetTransform().Position(), centre) <
                                    glm::distance(nearest->GetTransform().Position(), centre))
                    nearest = piece;
            ASSERT_NE(nearest, nullptr);
            // Pieces in the row are 0.3 apart, so a centre within 0.12 of one is more than 0.18
            // from its neighbours and the match is unambiguous.
            EXPECT_LT(glm::distance(nearest->GetTransform().Position(), centre), 0.12f);
            EXPECT_LT(nearest->GetTransform().LocalScale().x, 0.5f) << "a piece still growing";
            puffs.push_back(nearest->GetTransform().Position());
        }
        Step();
    }
    // Shows that the loop ended with the win and not at the frame limit, so the puff count below
    // covers the whole level.
    ASSERT_EQ(m_LevelsPassed, 1);
    EXPECT_GT(burst, 0);
    ASSERT_EQ(puffs.size(), static_cast<size_t>(m_Pieces)) << "one puff a piece";
    // Tuples are used because glm::vec3 has no ordering for a set. Two puffs at the same piece
    // would collapse into one entry and make the sizes differ.
    std::set<std::tuple<float, float, float>> spots;
    for (const glm::vec3& p : puffs) spots.insert({p.x, p.y, p.z});
    EXPECT_EQ(spots.size(), puffs.size()) << "each at its own piece";
}

TEST_F(ProrabTest, PayIsTheSinglePrecisionPowerOfTenTimesFourAPiece) {
    struct Case {
        int World;
        int Pieces;
        uint64_t Pay;
    };
    // Pay is 4 x 10^world x pieces, so world 2 with two pieces gives 4 x 100 x 2 = 800. In the
    // last row the rounded power gives 4 x 99999997952 = 399999991808, where exact arithmetic
    // would give 400000000000.
    const Case cases[] = {
        {0, 1, 4},
        {1, 1, 40},
        {2, 1, 400},
        {2, 2, 800}, // a piece under double profit
        {0, 0, 0},
        // 10^11 is not a float: the nearest is 99999997952.
        {11, 1, 399999991808ull},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Prorab::PayFor(c.World, c.Pieces), c.Pay) << "world " << c.World << ", " << c.Pieces;
}

TEST_F(ProrabTest, AWorkerBoughtMidLevelComesFromTheSpawnPointAndGoesAtTheWin) {
    Boot();
    int spawned = 0;
    engine::Subscription s = Foreman().DemontajnikSpawned.Subscribe([&] { ++spawned; });
    // At 1.5 s the only worker was released long ago, at 0.3 s, so the purchase falls in the
    // middle of the work.
    Step(30);
    ASSERT_EQ(Foreman().Guys().size(), 1u);
    const uint64_t coins = Coins().Coins();
    ASSERT_TRUE(Upgrades().TryUpgradeWorkers(false));
    EXPECT_EQ(Coins().Coins(), coins - 10);
    // Read with no frame in between: the event, the new list entry and the spawn position must all
    // be in place when the purchase call returns.
    EXPECT_EQ(spawned, 1);
    ASSERT_EQ(Foreman().Guys().size(), 2u);
    Demontajnik* added = Foreman().Guys().back().Get();
    engine::Ref<Demontajnik> addedRef(added);
    EXPECT_EQ(added->GetTransform().Position(), kSpawn);
    // The glm constructor takes w first, so this is the identity rotation.
    EXPECT_EQ(added->GetTransform().Rotation(), glm::quat(1, 0, 0, 0));
    EXPECT_GT(Engine().Find("SpawnFX")->GetComponent<engine::ParticleSystem>()->TotalEmitted(), 0u);
    Step();
    EXPECT_TRUE(added->IsActive()) << "it starts on its first frame";
    EXPECT_NE(added->GetTransform().Position(), kSpawn);

    bool carried = false;
    // Hands are sampled after each frame, as they are empty again by the win. The Ref is tested
    // first because the worker may already be gone on the frame of the win.
    ASSERT_TRUE(m_Backend->RunUntil([&] {
        if (addedRef && !addedRef->FreeHands()) carried = true;
        return m_LevelsPassed > 0;
    }, 60));
    EXPECT_TRUE(carried);
    EXPECT_EQ(spawned, 1);
    // The purchase costs 10 and the six pieces bring 24, whichever worker carried them. The sum
    // works only because no piece had been paid for when `coins` was read.
    EXPECT_EQ(Coins().Coins(), coins - 10 + 6 * 4);
    Step();
    EXPECT_FALSE(addedRef);
    EXPECT_TRUE(Engine().FindObjectsOfType<Demontajnik>(true).empty());
}

// Between the win and the next level start there is no crew: a worker
// bought then is one of the next level's crew, waiting at the truck like the
// rest and released once (hired at the spawn point as well, it was released
// while already working and two rounds of trips shared its hands).
TEST_F(ProrabTest, AWorkerBoughtBetweenLevelsJoinsTheNextCrewOnce) {
    m_Pieces = 4;
    Boot();
    int spawned = 0;
    engine::Subscription s = Foreman().DemontajnikSpawned.Subscribe([&] { ++spawned; });
    // The fixture overwrites its start frame at the next level, so the old value is kept to
    // recognise the new start.
    const int firstStart = m_LevelStartedFrame;
    engine::Subscription buy = Controller().LevelPassed.Subscribe([&] {
        ASSERT_TRUE(Upgrades().TryUpgradeWorkers(true));
        EXPECT_TRUE(Foreman().Guys().empty()) << "no worker joins a level that is over";
    });
    ASSERT_TRUE(m_Backend->RunUntil([this] { return m_LevelsPassed == 1; }, 60));
    EXPECT_EQ(spawned, 1) << "the crew counter still hears of it";
    EXPECT_EQ(Engine().Find("SpawnFX")->GetComponent<engine::ParticleSystem>()->TotalEmitted(), 0u);
    // Drops the handler, so the second win does not buy another worker.
    buy = {};

    Step(10);
    Controller().PlayLevel(); // the win screen's Collect
    ASSERT_TRUE(m_Backend->RunUntil([&] { return m_LevelStartedFrame != firstStart; }, 20));
    Step(); // the crew lines up at the truck on its first frame
    const std::vector<Demontajnik*> crew = Crew();
    ASSERT_EQ(crew.size(), 2u) << "the workers level, no more";
    for (Demontajnik* guy : crew) {
        EXPECT_TRUE(AtTruck(guy));
        EXPECT_FALSE(guy->IsActive());
    }
    EXPECT_EQ(Foreman().Unreleased().size(), 2u);
    // Strength 1: a worker never holds two pieces, which a second round of
    // trips on the same worker would make it do.
    size_t most = 0;
    // The maximum over all frames is kept, because one frame with two pieces in a worker's hands
    // is enough to show a doubled round of trips.
    ASSERT_TRUE(m_Backend->RunUntil([&] {
        for (Demontajnik* guy : Crew()) most = std::max(most, guy->PiecesInHands());
        return m_LevelsPassed == 2;
    }, 60));
    EXPECT_EQ(most, 1u);
    // Still 1 after the second level: lining up a crew at the truck does not raise the spawn
    // event, only the purchase did.
    EXPECT_EQ(spawned, 1);
}

TEST_F(ProrabTest, WorkerTypesNeverRepeatBackToBack) {
    for (size_t types : {1u, 2u, 3u}) {
        SCOPED_TRACE(std::to_string(types) + " types");
        m_Types = types;
        m_CrewSize = 6;
        m_LevelStartedFrame = -1;
        Boot();
        // Six from the set-up, two more bought during the level.
        for (int i = 0; i < 2; ++i) ASSERT_TRUE(Upgrades().TryUpgradeWorkers(true));
        std::vector<std::string> names;
        // The object's name stands for the worker's type here, and the list order is the order in
        // which the types were chosen.
        for (Demontajnik* guy : Crew()) names.push_back(guy->GetGameObject().Name());
        ASSERT_EQ(names.size(), 8u);
        for (size_t i = 0; i < names.size(); ++i) {
            SCOPED_TRACE("worker " + std::to_string(i));
            if (types == 1) { EXPECT_EQ(names[i], "Worker Sky"); }
            // The last type starts at 0, so a choice of two starts with the second and alternates.
            if (types == 2) { EXPECT_EQ(names[i], i % 2 == 0 ? "Worker Fern" : "Worker Sky"); }
            if (i > 0 && types > 1) { EXPECT_NE(names[i], names[i - 1]); }
        }
        // More than two different names out of three types means that all of them appear among the
        // eight, so swapping between two types would not pass.
        if (types == 3) { EXPECT_GT(std::set<std::string>(names.begin(), names.end()).size(), 2u); }
        Shutdown();
    }
}

TEST_F(ProrabTest, AWorldChangeRemovesTheCrewAndEndsTheRelease) {
    // Eight leave over 2.4 s; the change lands after the 1 s splash, mid-release.
    m_CrewSize = 8;
    Boot();
    std::vector<engine::Ref<Demontajnik>> old(Foreman().Guys().begin(), Foreman().Guys().end());
    // Seven frames are 0.35 s: one worker has been released and seven are left, so the change is
    // requested with the release under way.
    Step(7);
    ASSERT_EQ(Foreman().Unreleased().size(), 7u);
    bool changed = false;
    // Checked inside the handler, so the old crew and its waiting list must already be cleared
    // when listeners hear of the new world.
    engine::Subscription s = game::WorldsController::Instance()->WorldChanged.Subscribe([&] {
        changed = true;
        EXPECT_TRUE(Foreman().Unreleased().empty());
        EXPECT_TRUE(Foreman().Guys().empty());
    });
    const int started = m_LevelStartedFrame;
    ASSERT_TRUE(game::WorldsController::Instance()->ChangeWorld("Desert"));
    ASSERT_TRUE(m_Backend->RunUntil([&] { return changed; }, 10));
    // The start frame still belongs to the old level, and multiplying it by the frame length gives
    // seconds. Eight releases at 0.3 s take 2.4 s, so a smaller difference means workers were
    // still waiting.
    EXPECT_LT(Engine().GetTime().Now() - (m_LevelStartedFrame * kFrame), 2.4) << "the change came mid-release";
    Step();
    for (const auto& guy : old) EXPECT_FALSE(guy);
    // The new world's level brings a crew of its own, released afresh.
    ASSERT_TRUE(m_Backend->RunUntil([&] { return m_LevelStartedFrame != started; }, 10));
    EXPECT_EQ(Foreman().Guys().size(), 1u) << "Desert's own workers level";
    // Read at the new level's start, before its first release is due 0.3 s later, so the single
    // worker is still waiting.
    EXPECT_EQ(Foreman().Unreleased().size(), 1u);
}

} // namespace
