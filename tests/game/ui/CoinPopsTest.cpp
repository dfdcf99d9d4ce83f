// The "+N" over the scene as the game builds it: each paid piece shows what
// the wallet got where its coins burst, rising and fading for its life, from
// a fixed pool of labels.
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameController.h"
#include "game/crew/Prorab.h"
#include "game/economy/CoinsSystem.h"
#include "game/scene/GameScenes.h"
#include "game/ui/CoinPops.h"
#include "game/ui/PlayScreenBuilder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kContent = fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "content";
constexpr double kFrame = 1.0 / 60.0;

class CoinPopsTest : public ::testing::Test {
protected:
    testing_support::TempFolder m_Data;
    std::unique_ptr<engine::HeadlessBackend> m_Backend;

    void SetUp() override {
        auto content = game::GameScenes::Load(kContent);
        ASSERT_TRUE(content) << content.Message();
        engine::HeadlessBackend::Options options;
        options.DataFolder = m_Data.Path();
        options.ScreenSize = {540, 960};
        options.FrameSeconds = kFrame;
        m_Backend = std::make_unique<engine::HeadlessBackend>(options);
        game::GameScenes::Register(Engine(), content.Value());
        game::GameScenes::Start(Engine());
        ASSERT_TRUE(m_Backend->RunUntil([] { return game::GameController::Instance()->LevelInProgress(); }, 10));
        engine::Camera::Main()->SetScreenSize({540.0f, 960.0f}); // as the window's owner does
    }
    void TearDown() override { m_Backend.reset(); }

    engine::Engine& Engine() { return m_Backend->GetEngine(); }
    static game::CoinPops& Pops() { return *engine::Engine::Get().FindObjectOfType<game::CoinPops>(); }

    // Where a label stands, in screen pixels: its anchor point (the bottom
    // middle of its box) from the canvas's own bottom-left corner.
    static glm::vec2 OnScreen(const engine::Text& label) {
        const engine::Canvas& canvas = *engine::Canvas::RootOf(label.GetTransform());
        const glm::vec2 at = engine::RectTransform::Of(label.GetGameObject()).AnchoredPosition();
        return canvas.LayoutArea().Min + at * canvas.ScaleFactor();
    }
    static glm::vec2 Projected(const glm::vec3& world) {
        return glm::vec2(engine::Camera::Main()->WorldToScreenPoint(world));
    }
};

TEST_F(CoinPopsTest, APaidPieceShowsWhatTheWalletGotWhereItsCoinsBurstRisingAndFadingForItsLife) {
    std::vector<std::pair<glm::vec3, uint64_t>> paid;
    uint64_t before = 0, after = 0;
    engine::Subscription pay = game::Prorab::Instance()->PiecePaid.Subscribe([&](glm::vec3 at, uint64_t coins) {
        paid.emplace_back(at, coins);
        after = game::CoinsSystem::Instance()->Coins();
    });
    before = game::CoinsSystem::Instance()->Coins();
    ASSERT_TRUE(m_Backend->RunUntil([&] { return !paid.empty(); }, 60));
    ASSERT_EQ(paid.size(), 1u);
    const auto [at, coins] = paid.front();
    EXPECT_EQ(after - before, coins);

    auto out = Pops().Out();
    ASSERT_EQ(out.size(), 1u);
    const engine::Text& label = *out.front().Label;
    EXPECT_TRUE(label.GetGameObject().ActiveInHierarchy());
    EXPECT_EQ(label.GetText(), "+" + std::to_string(coins) + " <sprite=0>");
    EXPECT_EQ(out.front().At, at);
    const double born = out.front().Born;
    EXPECT_NEAR(OnScreen(label).x, Projected(at).x, 1.0f);
    EXPECT_NEAR(OnScreen(label).y, Projected(at).y, 1.0f);
    EXPECT_FLOAT_EQ(label.Alpha(), 1.0f);

    // Three quarters through its life: risen three quarters of the way, half faded.
    const int life = static_cast<int>(std::lround(game::CoinPops::LifeSeconds / kFrame));
    ASSERT_EQ(life % 4, 2) << "the frames below assume a life of 54 frames";
    m_Backend->RunFrames(life * 3 / 4 + 1); // 41 frames: 41/54 of its life
    const float t = static_cast<float>(Engine().GetTime().Now() - born) / game::CoinPops::LifeSeconds;
    const float scale = engine::Canvas::RootOf(label.GetTransform())->ScaleFactor();
    EXPECT_NEAR(OnScreen(label).y, Projected(at).y + game::CoinPops::RiseUnits * t * scale, 1.0f);
    EXPECT_NEAR(label.Alpha(), 2.0f * (1.0f - t), 1e-3f);
    EXPECT_LT(label.Alpha(), 0.5f);

    // Gone on the frame its life ends, not one before.
    while (Engine().GetTime().Now() + kFrame < born + game::CoinPops::LifeSeconds - 1e-6) m_Backend->RunFrames(1);
    EXPECT_TRUE(label.GetGameObject().ActiveInHierarchy());
    m_Backend->RunFrames(1);
    EXPECT_FALSE(label.GetGameObject().ActiveInHierarchy());
}

// More pays at once than there are labels: the oldest are taken again, no
// label is made, and the newest amounts show.
TEST_F(CoinPopsTest, ABurstOfPaysReusesTheOldestLabelsAndMakesNone) {
    game::CoinPops& pops = Pops();
    const size_t pool = pops.PoolSize();
    ASSERT_EQ(pool, static_cast<size_t>(game::PlayScreenBuilder::PopCount));
    const size_t objects = pops.GetGameObject().GetTransform().ChildCount();
    const glm::vec3 at = engine::Engine::Get().Find("Gate")->GetTransform().Position();
    const size_t pays = pool + 5;
    for (size_t i = 1; i <= pays; ++i) pops.Pop(at, i);
    m_Backend->RunFrames(1);
    const auto out = pops.Out();
    ASSERT_EQ(out.size(), pool);
    std::set<const engine::Text*> labels;
    for (size_t k = 0; k < out.size(); ++k) {
        labels.insert(out[k].Label);
        EXPECT_EQ(out[k].Label->GetText(), "+" + std::to_string(pays - pool + 1 + k) + " <sprite=0>");
    }
    EXPECT_EQ(labels.size(), pool) << "each label shows one pay";
    EXPECT_EQ(pops.GetGameObject().GetTransform().ChildCount(), objects);
}

} // namespace
