#pragma once

#include "game/base/ContentResult.h"
#include "game/services/AudioClipsStorage.h"

#include <filesystem>
#include <memory>

namespace engine {
class Engine;
class Font;
} // namespace engine

namespace game {

// Puts the application shell into the first scene: the audio, haptics and
// back-key services, and over everything the settings corner and the exit
// confirmation (with the interface's event system).
class ShellAssembly {
public:
    // Authored volumes: the music is a bed under the interface sounds.
    static constexpr float MusicVolume = 0.35f;
    static constexpr float SoundsVolume = 1.0f;
    // Above the game's own screens.
    static constexpr int CanvasSortOrder = 50;

    struct Content {
        AudioClipsStorage Sounds;
        AudioClipsStorage::Clip Music;
        std::shared_ptr<const engine::Font> Font;
    };

    // content/sounds/{click,win,lose,music}.wav and content/fonts/Comfortaa-Bold.ttf,
    // all or nothing.
    static ContentResult<Content> Load(const std::filesystem::path& contentFolder);

    // AudioSystem (with its music and sounds sources), Vibrator, MappingController.
    static void AddServices(engine::Engine& engine, const Content& content);
    // The shell's canvas with the settings corner and the exit screen, and
    // the event system if the scene has none yet.
    static void AddScreens(engine::Engine& engine, const Content& content);
};

} // namespace game
