/*
 * Reads the interface sounds from the content folder and reports failures as messages that name
 * the file. Load calls LoadSound for each sound and builds a storage only if all of them
 * succeeded.
 */
#include "game/services/AudioClipsStorage.h"

#include "engine/audio/WavCodec.h"
#include "game/base/ContentReader.h"

namespace game {

ContentResult<AudioClipsStorage::Clip> AudioClipsStorage::LoadSound(const std::filesystem::path& contentFolder,
                                                                     const std::string& name) {
    const std::filesystem::path relative = std::filesystem::path("sounds") / (name + ".wav");
    std::string error;
    Clip clip = engine::WavCodec::ReadFile(contentFolder / relative, error);
    if (!clip) {
        // Name the file the way every content message does, then say why.
        const std::string full = (contentFolder / relative).string();
        // If the codec's message already starts with the full path, that part is cut so the file
        // isn't named twice: "c/sounds/win.wav: bad header" leaves ": bad header". Any other
        // message gets the colon added.
        const std::string why = error.rfind(full, 0) == 0 ? error.substr(full.size()) : ": " + error;
        return ContentResult<Clip>::Failure(ContentReader::LabelFor(contentFolder, relative) + why);
    }
    return ContentResult<Clip>::Success(std::move(clip));
}

ContentResult<AudioClipsStorage> AudioClipsStorage::Load(const std::filesystem::path& contentFolder) {
    std::vector<std::string> errors;
    auto load = [&](const char* name) -> Clip {
        auto clip = LoadSound(contentFolder, name);
        if (!clip) {
            // Collected instead of returned at once, so one run reports all the broken sounds
            // together.
            errors.insert(errors.end(), clip.Errors().begin(), clip.Errors().end());
            return nullptr;
        }
        return clip.Value();
    };
    Clip click = load("click");
    Clip win = load("win");
    Clip lose = load("lose");
    Clip celebrate = load("celebrate");
    if (!errors.empty()) return ContentResult<AudioClipsStorage>::Failure(std::move(errors));
    return ContentResult<AudioClipsStorage>::Success(
        AudioClipsStorage(std::move(click), std::move(win), std::move(lose), std::move(celebrate)));
}

} // namespace game
