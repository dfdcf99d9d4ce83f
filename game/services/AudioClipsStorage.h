#pragma once

#include "engine/audio/AudioClip.h"
#include "game/base/ContentResult.h"

#include <filesystem>
#include <memory>

namespace game {

// The interface sounds, authored as content/sounds/click.wav, win.wav,
// lose.wav and celebrate.wav (the finished structure's shower of sparks),
// made by tools/sound_gen.
class AudioClipsStorage {
public:
    using Clip = std::shared_ptr<const engine::AudioClip>;

    AudioClipsStorage() = default;
    AudioClipsStorage(Clip buttonClick, Clip win, Clip lose, Clip celebrate = nullptr)
        : m_ButtonClick(std::move(buttonClick)), m_Win(std::move(win)), m_Lose(std::move(lose)),
          m_Celebrate(std::move(celebrate)) {}

    const Clip& ButtonClick() const { return m_ButtonClick; }
    const Clip& Win() const { return m_Win; }
    const Clip& Lose() const { return m_Lose; }
    const Clip& Celebrate() const { return m_Celebrate; }

    // All four or none: a missing or unplayable file is an error naming it.
    static ContentResult<AudioClipsStorage> Load(const std::filesystem::path& contentFolder);
    // One sound of content/sounds, by name without the extension.
    static ContentResult<Clip> LoadSound(const std::filesystem::path& contentFolder, const std::string& name);

private:
    Clip m_ButtonClick;
    Clip m_Win;
    Clip m_Lose;
    Clip m_Celebrate;
};

} // namespace game
