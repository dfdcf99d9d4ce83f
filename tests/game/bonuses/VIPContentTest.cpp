/*
 * Runs the real content folder through the game's own loading, registering and starting, and
 * checks that the VIP in it can be found, walks in and can be tapped. ShippedGame does the
 * start-up for the first two tests, which then look at the scene through the controller's
 * Instance(). The last test starts no game: it damages a copy of the content and checks that
 * loading refuses it with a message that leads to the mistake.
 */
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Transform.h"
#include "engine/platform/Input.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "game/bonuses/VIPBonusController.h"
#include "game/bonuses/VIPBonusUI.h"
#include "game/crew/CharacterPoses.h"
#include "game/scene/GameScenes.h"
#include "support/Pointer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Climbs from this source file through bonuses, game and tests to the folder that holds content.
// Moving the file to another depth breaks the path.
const fs::path kContent = fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "content";

// The game as shipped, headless, on a fresh data folder.
class ShippedGame {
public:
    ShippedGame() : m_Backend(Options(m_Data)) {
        auto content = game::GameScenes::Load(kContent);
        EXPECT_TRUE(content) << content.Message();
        // A failed load has no value to register, so the constructor stops here. The check above
        // is an EXPECT because fatal assertions cannot be used in a constructor.
        if (!content) return;
        game::GameScenes::Register(Engine(), content.Value());
        game::GameScenes::Start(Engine());
    }
    engine::HeadlessBackend& Backend() { return m_Backend; }
    engine::Engine& Engine() { return m_Backend.GetEngine(); }

private:
    // Static because it runs while the members are still being initialised; it touches only the
    // folder passed in.
    static engine::HeadlessBackend::Options Options(const testing_support::TempFolder& data) {
        engine::HeadlessBackend::Options options;
        options.DataFolder = data.Path();
        return options;
    }
    // Must stay declared before the backend: the backend's options need its path, and the reverse
    // order of destruction keeps the folder until the backend is gone.
    testing_support::TempFolder m_Data;
    engine::HeadlessBackend m_Backend;
};

TEST(VIPContentTest, TheShippedVIPIsBuiltIntoTheGameHiddenOffStageWithLimbsToPoseAndTheBagInItsHands) {
    ShippedGame shipped;
    shipped.Backend().RunFrames(2);

    game::VIPBonusController* vip = game::VIPBonusController::Instance();
    ASSERT_NE(vip, nullptr) << "the first scene has the VIP";
    EXPECT_FALSE(vip->Shown());
    const engine::Transform& root = vip->GetTransform();
    EXPECT_FLOAT_EQ(root.Position().x, game::VIPBonusController::OffStageX);
    EXPECT_NE(vip->GetGameObject().GetComponent<engine::Animator>(), nullptr);
    for (const char* limb : {"LegLeft", "LegRight", "ArmLeft", "ArmRight"})
        EXPECT_NE(root.Find(limb), nullptr) << limb << " is a direct child, so the drawn walk swings it";
    // A path of two names, so the bag must hang directly under the hands; a bag elsewhere in the
    // model would not be found.
    const engine::Transform* bag = root.Find(std::string(game::CharacterPoses::Hands) + "/" +
                                             game::VIPBonusController::BagName);
    ASSERT_NE(bag, nullptr);
    EXPECT_NE(bag->GetGameObject().GetComponent<engine::Animator>(), nullptr);
}

TEST(VIPContentTest, InTheShippedGameTheVIPComesWithTheFirstPieceAndATapOnItOnScreenOpensThePanel) {
    ShippedGame shipped;
    game::VIPBonusController* vip = game::VIPBonusController::Instance();
    ASSERT_NE(vip, nullptr);
    ASSERT_TRUE(shipped.Backend().RunUntil([vip] { return vip->Countdown().IsRunning(); }, 60))
        << "the first piece taken sends the VIP, and it walks in once an ad is ready";
    const game::VIPBonusUI* panel = shipped.Engine().FindObjectOfType<game::VIPBonusUI>(true);
    ASSERT_NE(panel, nullptr);
    const engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);

    auto tap = [&](const glm::vec3& world) {
        testing_support::Pointer(shipped.Backend()).Tap(glm::vec2(camera->WorldToScreenPoint(world)));
    };
    const glm::vec3 feet = vip->GetTransform().Position();
    // The miss comes first, while the panel is closed, so a button that answered taps anywhere
    // near the VIP would fail here.
    tap(feet + glm::vec3(2.5f, 0.0f, 0.0f)); // the ground beside it
    EXPECT_FALSE(panel->GetGameObject().ActiveSelf());
    tap(feet + glm::vec3(0.0f, 0.8f, 0.0f)); // its middle, as the player sees it
    EXPECT_TRUE(panel->GetGameObject().ActiveSelf());
}

TEST(VIPContentTest, AVIPOffItsWalkOrWithoutABagIsRefusedNamingTheFileAndTheField) {
    struct Case {
        const char* from;
        const char* to;
        const char* field;
    };
    // Each case swaps one exact piece of the file's text, spacing included: the first moves the
    // VIP's x from -5 to -4, the second leaves no part named Bag.
    for (const Case c : {Case{R"("position": [-5, 0, -0.4])", R"("position": [-4, 0, -0.4])", "VIP.position"},
                         Case{R"({"name": "Bag")", R"({"name": "Sack")", "VIP.model"}}) {
        SCOPED_TRACE(c.field);
        testing_support::TempFolder copy;
        fs::copy(kContent, copy.Path() / "content", fs::copy_options::recursive);
        const fs::path stage = copy.Path() / "content" / "stage.json";
        std::ostringstream text;
        text << std::ifstream(stage).rdbuf();
        const std::string original = text.str();
        const size_t at = original.find(c.from);
        // If the content is reformatted and the text no longer matches, the test stops here
        // instead of loading an undamaged copy.
        ASSERT_NE(at, std::string::npos);
        std::string edited = original;
        edited.replace(at, std::string(c.from).size(), c.to);
        // The temporary stream closes at the end of this statement, so the edit is on disk before
        // the load reads it.
        std::ofstream(stage) << edited;

        auto content = game::GameScenes::Load(copy.Path() / "content");
        ASSERT_FALSE(content);
        EXPECT_NE(content.Message().find(std::string("content/stage.json: ") + c.field), std::string::npos)
            << content.Message();
    }
}

} // namespace
