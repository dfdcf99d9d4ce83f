#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "engine/render/gl/RigPose.h"
#include "game/bonuses/VIPBonusController.h"
#include "game/scene/GameScenes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const fs::path kContent = fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "content";

TEST(VIPContentTest, TheShippedVIPIsBuiltIntoTheGameHiddenOffStageWithLimbsToPoseAndTheBagInItsHands) {
    testing_support::TempFolder data;
    engine::HeadlessBackend::Options options;
    options.DataFolder = data.Path();
    engine::HeadlessBackend backend(options);
    auto content = game::GameScenes::Load(kContent);
    ASSERT_TRUE(content) << content.Message();
    game::GameScenes::Register(backend.GetEngine(), content.Value());
    game::GameScenes::Start(backend.GetEngine());
    backend.RunFrames(2);

    game::VIPBonusController* vip = game::VIPBonusController::Instance();
    ASSERT_NE(vip, nullptr) << "the first scene has the VIP";
    EXPECT_FALSE(vip->Shown());
    const engine::Transform& root = vip->GetTransform();
    EXPECT_FLOAT_EQ(root.Position().x, game::VIPBonusController::OffStageX);
    EXPECT_NE(vip->GetGameObject().GetComponent<engine::Animator>(), nullptr);
    for (const char* limb : {"LegLeft", "LegRight", "ArmLeft", "ArmRight"})
        EXPECT_NE(root.Find(limb), nullptr) << limb << " is a direct child, so the drawn walk swings it";
    const engine::Transform* bag = root.Find(std::string(engine::RigPose::HandsName) + "/" +
                                             game::VIPBonusController::BagName);
    ASSERT_NE(bag, nullptr);
    EXPECT_NE(bag->GetGameObject().GetComponent<engine::Animator>(), nullptr);
}

TEST(VIPContentTest, AVIPOffItsWalkOrWithoutABagIsRefusedNamingTheFileAndTheField) {
    struct Case {
        const char* from;
        const char* to;
        const char* field;
    };
    for (const Case c : {Case{R"("position": [-5, 0, 0.3])", R"("position": [-4, 0, 0.3])", "VIP.position"},
                         Case{R"({"name": "Bag")", R"({"name": "Sack")", "VIP.model"}}) {
        SCOPED_TRACE(c.field);
        testing_support::TempFolder copy;
        fs::copy(kContent, copy.Path() / "content", fs::copy_options::recursive);
        const fs::path stage = copy.Path() / "content" / "stage.json";
        std::ostringstream text;
        text << std::ifstream(stage).rdbuf();
        const std::string original = text.str();
        const size_t at = original.find(c.from);
        ASSERT_NE(at, std::string::npos);
        std::string edited = original;
        edited.replace(at, std::string(c.from).size(), c.to);
        std::ofstream(stage) << edited;

        auto content = game::GameScenes::Load(copy.Path() / "content");
        ASSERT_FALSE(content);
        EXPECT_NE(content.Message().find(std::string("content/stage.json: ") + c.field), std::string::npos)
            << content.Message();
    }
}

} // namespace
