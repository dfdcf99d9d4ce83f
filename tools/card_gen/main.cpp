// Draws the house ads' pictures: a structure of each world finished, with
// its crew, its scenery and its light, drawn by the game's own renderer with
// the interface left out:
//   card_gen CONTENT_FOLDER      writes CONTENT_FOLDER/ads/<World>.png
// It needs a display (xvfb-run -a card_gen content). The pictures are
// committed, so the game and its tests read them without a graphics device;
// draw them again when a world's look changes.
#include "engine/backend/sdl_gles/PngFile.h"
#include "engine/backend/sdl_gles/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/event/Subscription.h"
#include "engine/platform/ScratchFolder.h"
#include "engine/render/Aabb.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "game/core/GameController.h"
#include "game/core/LevelsSystem.h"
#include "game/core/WorldsController.h"
#include "game/structure/DestroyedObject.h"
#include "game/structure/Piece.h"
#include "game/scene/CameraAim.h"
#include "game/scene/GameScenes.h"
#include "game/services/HouseAdPictures.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

namespace {

constexpr double Step = 1.0 / 30.0;

// Frames until `done` holds, for at most `seconds` of game time.
bool RunUntil(engine::SdlBackend& backend, const std::function<bool()>& done, double seconds) {
    for (double t = 0; t < seconds; t += Step) {
        if (done()) return true;
        if (!backend.Frame(Step, false)) return false;
    }
    return done();
}

// The camera closer on the finished structure than in play, where it also
// has to show the truck and the gate: aimed at its middle, the field of view
// narrowed so that it fills about half the picture's height.
void Frame(game::DestroyedObject& structure) {
    engine::Aabb bounds = engine::Aabb::Empty();
    for (const engine::MeshRenderer* renderer : structure.GetGameObject().GetComponentsInChildren<engine::MeshRenderer>())
        bounds.Encapsulate(renderer->WorldBounds());
    engine::Camera* camera = engine::Camera::Main();
    if (bounds.IsEmpty() || !camera) return;
    const glm::vec3 middle = bounds.Center();
    if (auto* aim = camera->GetGameObject().GetComponent<game::CameraAim>()) aim->SetTarget(middle);
    const float distance = glm::length(camera->GetTransform().Position() - middle);
    const float radius = glm::length(bounds.Extents());
    const float fits = glm::degrees(2.0f * std::atan(radius / std::max(distance, 1.0f)));
    camera->SetFieldOfView(std::clamp(fits / 0.55f, 10.0f, camera->FieldOfView()));
}

} // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc != 2) {
        std::cerr << "usage: card_gen CONTENT_FOLDER   (writes CONTENT_FOLDER/ads/<World>.png; needs a display)\n";
        return 2;
    }
    const fs::path content = argv[1];
    auto loaded = game::GameScenes::Load(content);
    if (!loaded) {
        std::cerr << "card_gen: " << loaded.Message() << "\n";
        return 1;
    }
    engine::ScratchFolder data("piecework-cards");
    engine::SdlBackend::Options options;
    options.WindowSize = game::HouseAdPictures::Size;
    options.Hidden = true;
    options.Samples = 4;
    options.DataFolder = data.Path();
    options.Seed = 11;
    std::string error;
    auto backend = engine::SdlBackend::Create(options, error);
    if (!backend) {
        std::cerr << "card_gen: no window to draw in: " << error << "\n";
        return 1;
    }
    engine::Engine& engine = backend->GetEngine();
    game::GameScenes::Register(engine, loaded.Value());
    game::GameScenes::Start(engine);
    if (!RunUntil(*backend, [] { return game::GameController::Instance() && game::WorldsController::Instance(); }, 5)) {
        std::cerr << "card_gen: the game did not start\n";
        return 1;
    }
    auto& worlds = *game::WorldsController::Instance();
    auto& controller = *game::GameController::Instance();
    if (!RunUntil(*backend, [&] { return controller.LevelInProgress(); }, 20)) {
        std::cerr << "card_gen: the first level did not start\n";
        return 1;
    }
    const auto& catalogue = loaded.Value()->Structures.Worlds();
    std::error_code made;
    fs::create_directories(content / "ads", made);
    // The first world is where the game starts; it is drawn last, reached
    // like the others through a world change.
    std::vector<size_t> order;
    for (size_t w = 1; w < catalogue.size(); ++w) order.push_back(w);
    order.push_back(0);
    for (size_t w : order) {
        const std::string& name = catalogue[w].Name;
        // A structure from the middle of the world's list: big enough to
        // show what the world builds, small enough for the near camera.
        const int level = static_cast<int>(catalogue[w].Levels.size() / 2);
        bool started = false;
        engine::Subscription change = worlds.WorldChanged.Subscribe([&] {
            // The level starts a frame after the change, from this index.
            if (game::LevelsSystem* levels = game::LevelsSystem::Instance()) levels->SetCurrentLevelIndex(level);
        });
        engine::Subscription start = controller.LevelStarted.Subscribe([&] { started = true; });
        while (worlds.LastOpenWorldIndex() < static_cast<int>(w)) worlds.UnlockNextWorld(true);
        if (!worlds.ChangeWorld(name)) {
            std::cerr << "card_gen: could not go to world " << name << "\n";
            return 1;
        }
        const bool ready = RunUntil(*backend, [&] { return started && worlds.CurrentWorldIndex() == static_cast<int>(w); }, 30);
        game::LevelsSystem* levels = game::LevelsSystem::Instance();
        game::DestroyedObject* structure = levels ? levels->CurrentLevelInstance() : nullptr;
        if (!ready || !structure) {
            std::cerr << "card_gen: level " << level + 1 << " of " << name << " did not start (world "
                      << worlds.CurrentWorldIndex() << ", playing " << controller.LevelInProgress() << ")\n";
            return 1;
        }
        // The structure finished, as a player sees it at the win: every piece
        // in its place, none left on the truck. The count stays, so the level
        // is not won and the crew stays on the stage.
        RunUntil(*backend, [] { return false; }, 1.5);
        while (game::Piece* piece = structure->GetPiece()) {
            piece->Restore(structure->GetTransform());
            piece->GetTransform().SetLocalScale(piece->LocalScale);
        }
        RunUntil(*backend, [] { return false; }, 1.0);
        Frame(*structure);
        RunUntil(*backend, [] { return false; }, 0.5);
        for (engine::Canvas* canvas : engine.FindObjectsOfType<engine::Canvas>(true)) canvas->SetEnabled(false);
        backend->Frame(Step);
        for (engine::Canvas* canvas : engine.FindObjectsOfType<engine::Canvas>(true)) canvas->SetEnabled(true);
        const fs::path target = content / game::HouseAdPictures::RelativePath(name);
        // Unfiltered: the game decodes every card at each start.
        if (!engine::PngFile::Write(target, backend->DrawSize(), backend->ReadPixels(), error,
                                    engine::PngFile::Rows::Unfiltered)) {
            std::cerr << "card_gen: " << error << "\n";
            return 1;
        }
        std::cout << target.string() << "\n";
    }
    engine.SendApplicationQuit();
    return 0;
}
