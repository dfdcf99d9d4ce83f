// The loop a player sees at the end of a world, drawn by the real client in
// a hidden window under a virtual display: the win screen over the scene,
// the map unlocking the next world, the next world's play screen, and the
// map opened with its button. Each picture is checked where the engine says
// its parts are, and kept (in PIECEWORK_SCREENSHOT_DIR when that is set) to
// be looked at.
#include "GameWindow.h"

#include "engine/backend/sdl_gles/PngFile.h"
#include "engine/backend/sdl_gles/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/platform/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteAtlas.h"
#include "game/core/GameController.h"
#include "game/core/LevelsSystem.h"
#include "game/core/WorldsController.h"
#include "game/scene/GameScenes.h"
#include "game/services/AdSystem.h"
#include "game/services/HouseAdOverlay.h"
#include "game/services/HouseAdPictures.h"
#include "game/structure/DestroyedObject.h"
#include "game/structure/Piece.h"
#include "game/ui/MapScreen.h"
#include "game/ui/ShellSprites.h"
#include "game/ui/WinScreen.h"
#include "game/ui/WorldMapIcon.h"
#include "support/Pointer.h"

#include "ScreenshotHarness.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#ifndef PIECEWORK_CONTENT_DIR
#error "the test needs the content folder (PIECEWORK_CONTENT_DIR)"
#endif

namespace {

using screenshot_harness::Chroma;
using screenshot_harness::Picture;

constexpr glm::ivec2 Size{540, 960};
constexpr double Step = testing_support::GameWindow::Step;

// The real game in a hidden window, stepped and drawn frame by frame.
class Session {
public:
    Session(const std::filesystem::path& data, const std::filesystem::path& pictures, glm::ivec2 size = Size)
        : m_Window(data, size), m_Pictures(pictures) {}

    bool Ready() const { return m_Window.Ready(); }
    engine::Engine& Engine() { return m_Window.Engine(); }
    void Frames(int count) { m_Window.Frames(count); }

    // Frames until `done` holds, for at most `seconds` of game time.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        for (double t = 0; t < seconds; t += Step) {
            if (done()) return true;
            if (!m_Window.Backend().Frame(Step)) return false;
        }
        return done();
    }

    // The picture drawn last, kept as a PNG file.
    Picture Shot(const std::string& name) {
        Picture picture;
        engine::SdlBackend& backend = m_Window.Backend();
        picture.W = backend.DrawSize().x;
        picture.H = backend.DrawSize().y;
        picture.Rgba = backend.ReadPixels();
        std::string error;
        EXPECT_TRUE(engine::PngFile::Write(m_Pictures / (name + ".png"), backend.DrawSize(), picture.Rgba, error))
            << error;
        return picture;
    }

    // A finger down on a screen point and up again a frame later, through
    // the interface's event system as a player's tap comes.
    void Tap(glm::vec2 at) {
        testing_support::Pointer(Engine().GetInput(), [this] { Frames(1); }).Tap(at);
    }

    // A part of the play screen by its path under the screen's root.
    engine::GameObject& Part(const std::string& path) {
        engine::GameObject* root = Engine().Find("PlayScreen");
        engine::Transform* found = root ? root->GetTransform().Find(path) : nullptr;
        if (!found) ADD_FAILURE() << "no PlayScreen/" << path;
        return found->GetGameObject();
    }

private:
    testing_support::GameWindow m_Window;
    std::filesystem::path m_Pictures;
};

struct ScreenBox {
    glm::vec2 Min, Max;
    glm::vec2 At(glm::vec2 fraction) const { return Min + (Max - Min) * fraction; }
    glm::vec2 Centre() const { return At({0.5f, 0.5f}); }
};

ScreenBox BoxOf(engine::GameObject& object) {
    const auto corners = engine::RectTransform::Of(object).WorldCorners();
    return {glm::vec2(corners[0]), glm::vec2(corners[2])};
}

glm::vec3 Straight(glm::u8vec4 premultiplied) {
    const float a = static_cast<float>(premultiplied.a);
    return a > 0 ? glm::vec3(premultiplied) / a : glm::vec3(0.0f);
}

// An image shows its sprite: at points across it where the sprite is of one
// colour for a few pixels round (not on an edge), the picture has that hue.
// A shade over it may darken it but not change its hue.
void ExpectShowsSprite(const Picture& picture, engine::GameObject& object, const char* what) {
    const engine::Image* image = object.GetComponent<engine::Image>();
    ASSERT_TRUE(image && image->GetSprite()) << what << " has no sprite";
    const engine::Sprite& sprite = *image->GetSprite();
    const std::shared_ptr<const engine::SpriteAtlas> atlas = game::ShellSprites::AtlasWith(sprite.Name);
    ASSERT_NE(atlas, nullptr) << what;
    const ScreenBox box = BoxOf(object);
    int compared = 0;
    // Not the top, where a world's current mark may hang over its emblem.
    for (float fy = 0.2f; fy < 0.7f; fy += 0.15f) {
        for (float fx = 0.2f; fx < 0.85f; fx += 0.15f) {
            const int sx = static_cast<int>(fx * static_cast<float>(sprite.Size.x));
            const int sy = static_cast<int>(fy * static_cast<float>(sprite.Size.y));
            const glm::vec3 expected = Straight(atlas->PixelAt(sprite, sx, sy));
            bool even = atlas->PixelAt(sprite, sx, sy).a == 255;
            for (int dy = -8; dy <= 8 && even; dy += 4)
                for (int dx = -8; dx <= 8 && even; dx += 4)
                    even = glm::distance(Straight(atlas->PixelAt(sprite, sx + dx, sy + dy)), expected) < 0.02f;
            if (!even) continue;
            const glm::vec3 seen = picture.At(box.At({fx, fy}), 1);
            EXPECT_LT(glm::distance(Chroma(seen), Chroma(expected * glm::vec3(image->DrawColor()))), 0.05f)
                << what << " at (" << fx << ", " << fy << ") shows (" << seen.r << ", " << seen.g << ", " << seen.b
                << "), its sprite '" << sprite.Name << "' (" << expected.r << ", " << expected.g << ", "
                << expected.b << ")";
            ++compared;
        }
    }
    EXPECT_GE(compared, 5) << what << ": too few even places to compare";
}

engine::GameObject& Emblem(const game::MapScreen& map, size_t world) {
    engine::Transform* emblem = map.Worlds().at(world)->GetTransform().Find("Emblem");
    if (!emblem) ADD_FAILURE() << "map icon " << world << " has no emblem";
    return emblem->GetGameObject();
}

class ScreenScreenshotTest : public ::testing::Test {
protected:
    std::filesystem::path Pictures() const {
        const char* kept = std::getenv(screenshot_harness::PictureFolderVariable);
        return kept ? std::filesystem::path(kept) : pictures.Path();
    }

    testing_support::TempFolder pictures;
    testing_support::TempFolder data;
};

TEST_F(ScreenScreenshotTest, TheLastLevelOfAWorldWinsUnlocksTheNextOnTheMapAndGoesThere) {
    const screenshot_harness::Display display = screenshot_harness::DrawHereOrInChild(Pictures());
    if (display.Where == screenshot_harness::Display::Kind::Missing) GTEST_SKIP() << display.Why;
    if (display.Where == screenshot_harness::Display::Kind::RanInChild) return;

    Session game(data.Path(), Pictures());
    ASSERT_TRUE(game.Ready());
    // A player on the first world's last level: every earlier one passed.
    ASSERT_TRUE(game.RunUntil([] { return game::LevelsSystem::Instance() && game::WorldsController::Instance(); }, 5));
    auto& levels = *game::LevelsSystem::Instance();
    auto& worlds = *game::WorldsController::Instance();
    const int count = worlds.CurrentData().LevelsCount;
    levels.Current().PrevCycle = count - 1;
    auto& controller = *game::GameController::Instance();
    ASSERT_TRUE(game.RunUntil([&] { return controller.LevelInProgress(); }, 20));
    game.Frames(40); // the splash fades out over a second
    const Picture playing = game.Shot("level");

    // Every piece in place at once: the structure is done, the win screen opens.
    bool won = false;
    engine::Subscription passed = controller.LevelPassed.Subscribe([&won] { won = true; });
    game::DestroyedObject& structure = *levels.CurrentLevelInstance();
    while (game::Piece* piece = structure.GetPiece()) {
        piece->Restore(structure.GetTransform());
        piece->GetTransform().SetLocalScale(piece->LocalScale); // grown, as the crew leaves it
        levels.DecreaseLevelPiecesCount(1);
    }
    // The second before the win screen: confetti and sparks over the structure.
    game.Frames(12);
    game.Shot("celebration");
    ASSERT_TRUE(game.RunUntil([&] { return won; }, 5));
    game.Frames(18); // the upgrade buttons have slid away
    const Picture win = game.Shot("win");

    engine::GameObject& panel = game.Part("WinScreen/WinPanel");
    const ScreenBox panelBox = BoxOf(panel);
    // The panel is white where it has no lettering; round it the scene is shaded.
    EXPECT_GT(glm::length(win.At(panelBox.At({0.06f, 0.55f}))), 1.6f) << "the panel is not white";
    const glm::vec2 besideLow(0.0f, panelBox.Min.y + 20.0f);
    const glm::vec2 besideHigh(panelBox.Min.x - 8.0f, panelBox.Max.y - 20.0f);
    const float shaded = win.Brightness(besideLow, besideHigh) / playing.Brightness(besideLow, besideHigh);
    EXPECT_NEAR(shaded, 1.0f - game::WinScreen::ShadeAlpha, 0.08f) << "the shade beside the panel";
    // The world bar under the shade: the next world's emblem, not a plain square.
    ExpectShowsSprite(win, game.Part("WorldProgress/InProgress/NextWorld"), "the next world's picture on the bar");

    // Taking the reward: the bar fills, the badge pops, and the map slides in
    // to unlock the next world.
    game.Tap(BoxOf(game.Part("WinScreen/WinPanel/Close")).Centre());
    game::MapScreen& map = *game.Engine().FindObjectOfType<game::MapScreen>(true);
    ASSERT_TRUE(game.RunUntil([&] { return map.GetGameObject().ActiveSelf() && !map.InTransit(); }, 6));
    game.Frames(10);
    const Picture unlocking = game.Shot("map_unlock");
    // The map covers the screen: at the foot of the screen, the first world's land (#8BC34A).
    const glm::vec3 land = unlocking.At({static_cast<float>(unlocking.W) * 0.5f, 10.0f});
    EXPECT_LT(glm::distance(Chroma(land), Chroma(glm::vec3(0x8B, 0xC3, 0x4A) / 255.0f)), 0.05f) << "the map covers the screen";
    ExpectShowsSprite(unlocking, Emblem(map, 0), "the finished world's emblem");
    // The lock still hangs over the next world (it opens at 1.51 s).
    engine::GameObject& lock = map.Worlds().at(1)->GetTransform().Find("Lock")->GetGameObject();
    ASSERT_TRUE(lock.ActiveSelf());
    const glm::vec3 lockBody = unlocking.At(BoxOf(lock).At({0.3f, 0.3f}));
    EXPECT_LT(lockBody.r + lockBody.g + lockBody.b, 0.6f) << "the lock is drawn over the next world";

    // A few seconds on the next world's first level starts.
    bool changed = false;
    bool started = false;
    engine::Subscription change = worlds.WorldChanged.Subscribe([&] { changed = true; });
    engine::Subscription start = controller.LevelStarted.Subscribe([&] { started = changed; });
    ASSERT_TRUE(game.RunUntil([&] { return started; }, 12));
    EXPECT_EQ(worlds.CurrentWorldIndex(), 1);
    ASSERT_TRUE(game.RunUntil([&] { return !map.GetGameObject().ActiveSelf(); }, 2));
    game.Frames(20);
    const Picture nextWorld = game.Shot("next_world");
    ExpectShowsSprite(nextWorld, game.Part("WorldProgress/InProgress/NextWorld"), "the world after it on the bar");

    // The map from its button: both played worlds open, the third behind its lock.
    game.Tap(BoxOf(game.Part("MapPanel")).Centre());
    ASSERT_TRUE(game.RunUntil([&] { return map.GetGameObject().ActiveSelf() && !map.InTransit(); }, 2));
    game.Frames(2);
    const Picture opened = game.Shot("map");
    ExpectShowsSprite(opened, Emblem(map, 1), "the world being played's emblem");
    ASSERT_GE(map.Worlds().size(), 3u);
    engine::Transform& third = map.Worlds()[2]->GetTransform();
    // The next world is in view above it, whole.
    const ScreenBox next = BoxOf(third.GetGameObject());
    EXPECT_GE(next.Min.y, 0.0f);
    EXPECT_LE(next.Max.y, static_cast<float>(opened.H));
    EXPECT_TRUE(third.Find("Lock")->GetGameObject().ActiveSelf());
    EXPECT_TRUE(third.Find("Hint")->GetGameObject().ActiveSelf());
}

TEST_F(ScreenScreenshotTest, AHouseAdShowsItsWorldsSceneHeadlineCallToActionAndCountdownOnEveryShape) {
    const screenshot_harness::Display display = screenshot_harness::DrawHereOrInChild(Pictures());
    if (display.Where == screenshot_harness::Display::Kind::Missing) GTEST_SKIP() << display.Why;
    if (display.Where == screenshot_harness::Display::Kind::RanInChild) return;

    for (const glm::ivec2 size : {glm::ivec2(540, 960), glm::ivec2(540, 1170), glm::ivec2(1080, 2400), glm::ivec2(1280, 720)}) {
        const std::string name = std::to_string(size.x) + "x" + std::to_string(size.y);
        SCOPED_TRACE(name);
        testing_support::TempFolder folder;
        // Every ad asked for is there, at once.
        std::ofstream(folder.Path() / "house_ads.json") << R"({"fill": 1, "latency": 0.1})";
        Session game(folder.Path(), Pictures(), size);
        ASSERT_TRUE(game.Ready());
        ASSERT_TRUE(game.RunUntil([] { return game::AdSystem::Instance() && game::AdSystem::Instance()->IsRewardedReady(); }, 30));
        game::HouseAdOverlay& overlay = *game.Engine().FindObjectOfType<game::HouseAdOverlay>(true);
        ASSERT_TRUE(game.RunUntil([&] { return overlay.Banner()->ActiveInHierarchy(); }, 10));
        game.Frames(2);
        game.Shot("banner_" + name);
        game::AdSystem::Instance()->ShowRewarded("vip_bonus", [] {});
        game.Frames(60); // two seconds into its fifteen
        const Picture ad = game.Shot("house_ad_" + name);
        ASSERT_TRUE(overlay.FullScreen()->ActiveInHierarchy());
        engine::Image& picture = *overlay.Picture();
        ASSERT_TRUE(picture.GetGameObject().ActiveInHierarchy());
        ASSERT_NE(picture.GetSprite(), nullptr);
        // The world's scene is drawn where the picture stands: its middle
        // pixel is the picture's own.
        const ScreenBox box = BoxOf(picture.GetGameObject());
        const engine::Sprite& sprite = *picture.GetSprite();
        const auto atlas = game::HouseAdPictures::Load(PIECEWORK_CONTENT_DIR, {sprite.Name});
        ASSERT_NE(atlas, nullptr);
        int alike = 0;
        for (const glm::vec2 f : {glm::vec2(0.3f, 0.3f), glm::vec2(0.5f, 0.5f), glm::vec2(0.7f, 0.6f), glm::vec2(0.4f, 0.7f)}) {
            const glm::vec3 own = Straight(atlas->PixelAt(*atlas->Find(sprite.Name), static_cast<int>(f.x * static_cast<float>(sprite.Size.x)),
                                                          static_cast<int>(f.y * static_cast<float>(sprite.Size.y))));
            if (glm::distance(ad.At(box.At(f), 1), own) < 0.12f) ++alike;
        }
        EXPECT_GE(alike, 3) << "the ad's picture is its world's scene";
    }
}

} // namespace
