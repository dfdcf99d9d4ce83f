// Draws the moments a player judges the game by, in hidden windows, into one
// folder with an index page: each world's level start and a structure half
// built, the win screen, the map, a bonus offer and its popup, the VIP and
// his claim panel, settings, the exit question, a house ad, level 1 at the
// phone and tablet shapes and in a landscape window, and the far view, the
// map and the win screen at the tallest phones and in landscape.
//
//   xvfb-run -a -s "-screen 0 1600x3300x24" build/release/tools/gallery/gallery docs/gallery
//
// Frames are stepped at 1/60 s and drawn only where a picture is taken, so
// the moments are the game's own, reached by its own clock.
#include "engine/backend/sdl_gles/PngFile.h"
#include "engine/backend/sdl_gles/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Input.h"
#include "engine/platform/ScratchFolder.h"
#include "engine/ui/RectTransform.h"
#include "game/bonuses/BonusPopup.h"
#include "game/bonuses/DoubleProfitBonusController.h"
#include "game/bonuses/DoubleSpeedBonusController.h"
#include "game/bonuses/VIPBonusController.h"
#include "game/core/GameController.h"
#include "game/core/LevelsSystem.h"
#include "game/core/WorldsController.h"
#include "game/crew/Demontajnik.h"
#include "game/crew/Prorab.h"
#include "game/structure/DestroyedObject.h"
#include "game/scene/GameScenes.h"
#include "game/services/AdSystem.h"
#include "game/ui/WinScreen.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr double Frame = 1.0 / 60.0;

struct Picture {
    std::string File;
    std::string Caption;
};

class Session {
public:
    Session(glm::ivec2 size, const std::shared_ptr<const game::GameScenes::Content>& content, std::string& error)
        : m_Data("piecework-gallery") {
        engine::SdlBackend::Options options;
        options.WindowSize = size;
        options.Hidden = true;
        options.DataFolder = m_Data.Path();
        options.Seed = 11;
        m_Backend = engine::SdlBackend::Create(options, error);
        if (!m_Backend) return;
        game::GameScenes::Register(Engine(), content);
        game::GameScenes::Start(Engine());
    }
    ~Session() {
        if (m_Backend) Engine().SendApplicationQuit();
    }
    bool Open() const { return m_Backend != nullptr; }
    engine::Engine& Engine() { return m_Backend->GetEngine(); }

    // Game frames, none drawn.
    void Run(double seconds) {
        for (double t = 0; t < seconds; t += Frame) m_Backend->Frame(Frame, false);
    }
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        for (double t = 0; t < seconds; t += Frame) {
            if (done()) return true;
            m_Backend->Frame(Frame, false);
        }
        return done();
    }
    void Tap(glm::vec2 at) {
        Engine().GetInput().PointerDown(at);
        m_Backend->Frame(Frame, false);
        Engine().GetInput().PointerUp(at);
        m_Backend->Frame(Frame, false);
    }
    // The middle of an interface object found by its path from a root object.
    std::optional<glm::vec2> Centre(const std::string& root, const std::string& path) {
        engine::GameObject* object = Engine().Find(root);
        engine::Transform* found = object ? (path.empty() ? &object->GetTransform() : object->GetTransform().Find(path))
                                          : nullptr;
        if (!found) return std::nullopt;
        const auto corners = engine::RectTransform::Of(found->GetGameObject()).WorldCorners();
        return (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
    }
    bool TapOn(const std::string& root, const std::string& path) {
        const auto at = Centre(root, path);
        if (at) Tap(*at);
        return at.has_value();
    }
    // The bonus popup, if the game opened it, closed by its button (shown
    // 3 s after it opens), so it is not in the next picture.
    void ClosePopup() {
        if (!Engine().Find("BonusPopup")) return;
        RunUntil([this] { return Engine().Find("BonusPopup") == nullptr || Centre("BonusPopup", "Panel/Close"); }, 4);
        TapOn("BonusPopup", "Panel/Close");
        Run(1);
    }
    // One drawn frame, written to `file`.
    bool Shoot(const fs::path& file) {
        m_Backend->Frame(Frame, true);
        std::string error;
        if (!engine::PngFile::Write(file, m_Backend->DrawSize(), m_Backend->ReadPixels(), error)) {
            std::cerr << "gallery: " << error << "\n";
            return false;
        }
        return true;
    }

private:
    engine::ScratchFolder m_Data;
    std::unique_ptr<engine::SdlBackend> m_Backend;
};

bool LevelRunning() {
    const game::GameController* game = game::GameController::Instance();
    return game && game->LevelInProgress() && game::LevelsSystem::Instance() &&
           game::LevelsSystem::Instance()->CurrentLevelInstance();
}

// A worker of the crew carrying a piece on the open path from the gate to
// the structure, where his double-speed trail shows whole: not in the gate
// nor yet at (or behind) the structure.
bool WorkerOnHisWay() {
    const game::Prorab* foreman = game::Prorab::Instance();
    const engine::GameObject* gate = engine::Engine::Get().Find("Gate");
    const game::DestroyedObject* structure = game::LevelsSystem::Instance()->CurrentLevelInstance();
    if (!foreman || !gate || !structure) return false;
    const float from = gate->GetTransform().Position().x + 0.8f;
    const float to = structure->GetTransform().Position().x - 1.2f;
    for (const auto& guy : foreman->Guys()) {
        if (!guy || guy->PiecesInHands() == 0) continue;
        const float x = guy->GetTransform().Position().x;
        if (x > from && x < to) return true;
    }
    return false;
}

// Pieces still to place on the level being played.
int PiecesLeft() { return game::LevelsSystem::Instance()->Current().CurrentLevelPiecesCount; }

// The rest of the level built quickly, up to a little after its last piece.
void LastPiece(Session& session) {
    session.Engine().GetTime().SetTimeScale(6.0f);
    session.RunUntil([] { return PiecesLeft() <= 0; }, 300);
    session.Engine().GetTime().SetTimeScale(1.0f);
    session.Run(0.4);
}

// From the last piece to the win screen standing open.
void WinScreen(Session& session) {
    session.RunUntil([] { return !LevelRunning(); }, 5);
    session.Run(1.6);
}

class Gallery {
public:
    Gallery(fs::path folder, std::shared_ptr<const game::GameScenes::Content> content)
        : m_Folder(std::move(folder)), m_Content(std::move(content)) {}

    bool Take(Session& session, const std::string& name, const std::string& caption, bool popupAllowed = false) {
        if (!popupAllowed) session.ClosePopup();
        const std::string file = name + ".png";
        if (!session.Shoot(m_Folder / file)) return false;
        m_Pictures.push_back({file, caption});
        std::cout << "gallery: " << file << "\n";
        return true;
    }

    // Level 1 at one screen shape, 5 s in; with `screens`, then the screens
    // that fill the window there: the far view (the rig where it stands for
    // a big structure), the map and the win screen.
    bool Shape(glm::ivec2 size, const std::string& what, bool screens) {
        std::string error;
        Session session(size, m_Content, error);
        if (!session.Open()) return Fail("no window: " + error);
        if (!session.RunUntil(LevelRunning, 10)) return Fail("level 1 did not start");
        session.Run(5);
        const std::string shape = std::to_string(size.x) + "x" + std::to_string(size.y);
        const std::string at = " at " + shape + " (" + what + ")";
        if (!Take(session, "level1_" + shape, "Level 1" + at)) return false;
        if (!screens) return true;
        auto* levels = game::LevelsSystem::Instance();
        levels->CameraBig();
        session.Run(3);
        if (!Take(session, "far_" + shape, "The view for a big structure" + at)) return false;
        levels->CameraSmall();
        session.Run(3);
        session.ClosePopup();
        if (!session.TapOn("PlayScreen", "MapPanel")) return Fail("no map button" + at);
        session.Run(1);
        if (!Take(session, "map_" + shape, "The world map" + at)) return false;
        session.TapOn("PlayScreen", "MapPanel");
        session.Run(1);
        LastPiece(session);
        WinScreen(session);
        return Take(session, "win_" + shape, "The win screen" + at);
    }

    // The moments of one world, in one 540x960 session: the first world also
    // shows the screens over the play screen.
    bool World(size_t index) {
        std::string error;
        Session session({540, 960}, m_Content, error);
        if (!session.Open()) return Fail("no window: " + error);
        if (!session.RunUntil(LevelRunning, 10)) return Fail("the first level did not start");
        auto& worlds = *game::WorldsController::Instance();
        const std::string name = worlds.Worlds().at(index).Name;
        if (index > 0) {
            while (worlds.LastOpenWorldIndex() < static_cast<int>(index)) worlds.UnlockNextWorld(true);
            worlds.ChangeWorld(name);
            session.Run(1);
            if (!session.RunUntil(LevelRunning, 20)) return Fail(name + ": its first level did not start");
        }
        session.Run(3);
        std::string lower = name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!Take(session, lower + "_start", name + ": the first level starts")) return false;
        // Time passes faster between pictures: a busy crew, as after a few buys.
        const int total = game::LevelsSystem::Instance()->CurrentLevelInstance()->PiecesCount();
        session.Engine().GetTime().SetTimeScale(6.0f);
        session.RunUntil([&] { return PiecesLeft() <= total / 2; }, 120);
        session.Engine().GetTime().SetTimeScale(1.0f);
        session.Run(0.5);
        if (!Take(session, lower + "_mid", name + ": half built")) return false;
        // A piece paid for: its "+N" rising where the coins burst, and the
        // dust where the next piece lands.
        if (index == 0) {
            bool paid = false;
            engine::Subscription pay = game::Prorab::Instance()->PiecePaid.Subscribe([&](glm::vec3, uint64_t) { paid = true; });
            session.RunUntil([&] { return paid; }, 30);
            session.Run(0.25);
            if (!Take(session, "coin_pop", "A piece paid for: the +N over the worker, the dust where a piece lands")) return false;
        }
        if (index == 0 && !Screens(session)) return false;
        return true;
    }

    bool Screens(Session& session) {
        // A bonus offer: the double profit button slides in by itself.
        session.RunUntil([] { auto* p = game::DoubleProfitBonusController::Instance(); return p && p->Shown(); }, 20);
        session.Run(1);
        if (!Take(session, "bonus_offer", "A bonus offered: the side buttons stand on the upgrade cards")) return false;
        // The VIP walks in; a tap on him opens his claim panel.
        if (auto* vip = game::VIPBonusController::Instance()) {
            if (!vip->Shown()) vip->Show();
            session.Run(3.5);
            if (!Take(session, "vip", "The VIP walks in with his bag")) return false;
            vip->Click();
            session.Run(0.8);
            if (!Take(session, "vip_panel", "The VIP's claim panel")) return false;
            session.TapOn("VIPBonusUI", "Card/Close");
            session.Run(1.5);
        }
        session.ClosePopup();
        if (session.TapOn("PlayScreen", "MapPanel")) {
            session.Run(1);
            if (!Take(session, "map", "The world map")) return false;
            session.TapOn("PlayScreen", "MapPanel");
            session.Run(1);
        }
        session.ClosePopup();
        if (session.TapOn("ShellCanvas", "Settings/SettingsArea/SettingsButton")) {
            session.Run(0.8);
            if (!Take(session, "settings", "Settings")) return false;
            session.TapOn("ShellCanvas", "Settings/SettingsArea/SettingsButton");
            session.Run(0.8);
        }
        session.ClosePopup();
        session.Engine().GetInput().PressBack();
        session.Run(0.8);
        if (!Take(session, "exit", "The exit question (back key)")) return false;
        session.TapOn("CancelButton", "");
        session.Run(0.8);
        if (auto popup = session.Engine().FindObjectsOfType<game::BonusPopup>(true); !popup.empty()) {
            popup.front()->Show(true);
            session.Run(0.6);
            if (!Take(session, "bonus_popup", "The bonus popup (double speed)", true)) return false;
            session.ClosePopup();
        }
        // Double speed running: its timer and the crew's trail, a worker on
        // his way to the build with the VIP gone, so nothing stands before him.
        if (auto* vip = game::VIPBonusController::Instance(); vip && vip->Shown()) {
            vip->Hide();
            session.RunUntil([vip] { return !vip->Shown(); }, 15);
        }
        if (auto* speed = game::DoubleSpeedBonusController::Instance()) {
            speed->ActivateBonus();
            session.Run(1.0);
            // Caught on the frame he is there: a popup the game opens
            // meanwhile is closed first, and the wait for him taken again.
            for (int tries = 0; tries < 3; ++tries) {
                session.ClosePopup();
                session.RunUntil(WorkerOnHisWay, 10);
                if (!session.Engine().Find("BonusPopup")) break;
            }
            if (!Take(session, "double_speed", "Double speed running: the timer says x2 and the seconds left; the crew trails",
                      true))
                return false;
        }
        // The win: the last pieces placed quickly, the celebration in the
        // second before the panel, then the panel.
        LastPiece(session);
        if (!Take(session, "win_celebration", "The last piece placed: the celebration")) return false;
        WinScreen(session);
        if (!Take(session, "win", "The win screen")) return false;
        if (auto* ads = game::AdSystem::Instance()) {
            ads->ShowInterstitial("after_level");
            session.Run(1.5);
            if (!Take(session, "house_ad", "A house ad")) return false;
        }
        return true;
    }

    bool WriteIndex() const {
        std::ofstream index(m_Folder / "index.md");
        index << "# Piecework gallery\n\n"
              << "Drawn by `tools/gallery` from the game itself (hidden windows, the game's own clock).\n\n";
        for (const Picture& picture : m_Pictures)
            index << "## " << picture.Caption << "\n\n![" << picture.Caption << "](" << picture.File << ")\n\n";
        return static_cast<bool>(index);
    }

    bool Fail(const std::string& why) {
        std::cerr << "gallery: " << why << "\n";
        return false;
    }

private:
    fs::path m_Folder;
    std::shared_ptr<const game::GameScenes::Content> m_Content;
    std::vector<Picture> m_Pictures;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]) == "--help") {
        std::cout << "usage: gallery FOLDER [--content DIR]\n"
                     "Draws the game's moments into FOLDER (PNG files and index.md); needs a display.\n";
        return argc < 2 ? 2 : 0;
    }
    fs::path contentFolder = PIECEWORK_CONTENT_DIR;
    if (argc >= 4 && std::string(argv[2]) == "--content") contentFolder = argv[3];
    if (const std::string why = engine::SdlBackend::MissingDisplay(); !why.empty()) {
        std::cerr << "gallery: " << why << " (try: xvfb-run -a gallery ...)\n";
        return 1;
    }
    auto content = game::GameScenes::Load(contentFolder);
    if (!content) {
        std::cerr << "gallery: the content is broken:\n" << content.Message() << "\n";
        return 1;
    }
    const fs::path folder = argv[1];
    std::error_code error;
    fs::create_directories(folder, error);
    Gallery gallery(folder, content.Value());
    bool ok = true;
    for (size_t world = 0; world < content.Value()->Structures.Worlds().size(); ++world) ok = gallery.World(world) && ok;
    const struct {
        glm::ivec2 Size;
        const char* What;
    } shapes[] = {{{540, 960}, "16:9 phone"},     {{540, 1170}, "19.5:9 phone"}, {{1080, 2400}, "20:9 phone"},
                  {{720, 1600}, "20:9 phone"},    {{1440, 3200}, "20:9 phone, high density"},
                  {{768, 1024}, "4:3 tablet"},    {{1280, 720}, "landscape window"}};
    for (const auto& shape : shapes) {
        // The screens too where the window is least like 16:9: the tallest phones, and landscape.
        const bool screens =
            shape.Size == glm::ivec2(540, 1170) || shape.Size == glm::ivec2(1080, 2400) || shape.Size.x > shape.Size.y;
        ok = gallery.Shape(shape.Size, shape.What, screens) && ok;
    }
    ok = gallery.WriteIndex() && ok;
    return ok ? 0 : 1;
}
