/*
 * Loads the sounds, music and font that the shell needs, then creates its service objects and its
 * canvas from them. Loading touches no scene: it gives back either a complete content bundle or
 * the list of everything that went wrong, and the two adding steps take that bundle. The services
 * should be in place before the screens start, because the settings switches read their first
 * state from them.
 */
#include "game/ui/ShellAssembly.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"
#include "game/base/ContentReader.h"
#include "game/services/AudioSystem.h"
#include "game/services/MappingController.h"
#include "game/services/Vibrator.h"
#include "game/ui/ExitScreenPanel.h"
#include "game/ui/FPSCounter.h"
#include "game/ui/SettingsPanel.h"

#include <system_error>

namespace game {

namespace {
// Relative to the content folder, so the same path serves both for loading and for the label in
// error messages.
const std::filesystem::path FontFile = std::filesystem::path("fonts") / "Comfortaa-Bold.ttf";
}

// A failed part does not stop the others from being tried, so one run reports all the broken files
// together.
ContentResult<ShellAssembly::Content> ShellAssembly::Load(const std::filesystem::path& contentFolder) {
    std::vector<std::string> errors;
    auto sounds = AudioClipsStorage::Load(contentFolder);
    if (!sounds) errors.insert(errors.end(), sounds.Errors().begin(), sounds.Errors().end());
    auto music = AudioClipsStorage::LoadSound(contentFolder, "music");
    if (!music) errors.insert(errors.end(), music.Errors().begin(), music.Errors().end());

    std::shared_ptr<const engine::Font> font;
    // Passing an error code makes the file check return false instead of throwing when the path
    // cannot be examined.
    std::error_code missing;
    if (!std::filesystem::is_regular_file(contentFolder / FontFile, missing))
        errors.push_back(ContentReader::LabelFor(contentFolder, FontFile) + ": file not found");
    else if (!(font = engine::Font::Load(contentFolder / FontFile)))
        errors.push_back(ContentReader::LabelFor(contentFolder, FontFile) + ": not a font that can be read");

    if (!errors.empty()) return ContentResult<Content>::Failure(std::move(errors));
    // Reached only with no errors, so all three values exist and can be moved out.
    return ContentResult<Content>::Success(Content{std::move(sounds.Value()), std::move(music.Value()), std::move(font)});
}

void ShellAssembly::AddServices(engine::Engine& engine, const Content& content) {
    engine::GameObject& audioObject = engine.CreateObject("AudioSystem");
    auto& audio = audioObject.AddComponent<AudioSystem>();
    // Music and effects have a source each, so that looping and volume can differ between them.
    engine::GameObject& musicObject = engine.CreateObject("Music", &audioObject.GetTransform());
    auto& music = musicObject.AddComponent<engine::AudioSource>();
    music.SetClip(content.Music);
    music.SetLoop(true);
    music.SetVolume(MusicVolume);
    music.SetPlayOnAwake(true);
    engine::GameObject& soundsObject = engine.CreateObject("Sounds", &audioObject.GetTransform());
    auto& sounds = soundsObject.AddComponent<engine::AudioSource>();
    // This source gets no clip here; the storage handed to the audio system below holds the
    // effects.
    sounds.SetVolume(SoundsVolume);
    sounds.SetPlayOnAwake(false);
    audio.SetMusicSource(&music);
    audio.SetSoundsSource(&sounds);
    audio.SetStorage(content.Sounds);

    engine.CreateObject("Vibrator").AddComponent<Vibrator>();
    engine.CreateObject("MappingController").AddComponent<MappingController>();
}

void ShellAssembly::AddScreens(engine::Engine& engine, const Content& content) {
    // A scene that already has an input object keeps it, so input is not handled twice.
    if (!engine.FindObjectOfType<engine::UiInput>(true)) engine.CreateObject("EventSystem").AddComponent<engine::UiInput>();

    engine::GameObject& root = engine.CreateObject("ShellCanvas");
    auto& canvas = root.AddComponent<engine::Canvas>();
    // At 50 this canvas lies over the play screen's 10 and the 5 of its rising "+N" labels.
    canvas.SetSortOrder(CanvasSortOrder);
    // The result is dropped on purpose: the call is for the canvas object's rectangle, which the
    // panels below are laid out in.
    engine::RectTransform::Of(root);
    SettingsPanel::Build(root.GetTransform(), content.Font);
    // Built last, so it lies over the settings corner.
    ExitScreenPanel::Build(root.GetTransform(), content.Font);
#ifndef NDEBUG
    // The frame-rate readout is a developer's aid: debug builds only.
    engine::GameObject& fps = engine.CreateObject("FPSCounter", &root.GetTransform());
    engine::RectTransform::Of(fps).Stretch();
    fps.AddComponent<FPSCounter>().SetFont(content.Font);
#endif
}

} // namespace game
