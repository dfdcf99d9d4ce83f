#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "game/base/Singleton.h"
#include "game/services/AudioClipsStorage.h"

namespace game {

// What the player hears: the music on one source, the short interface
// sounds on another, and the two switches, kept in the preferences (not in
// the save) so they outlive a reset of progress. Sounds switched off are
// silenced by volume, so every request still plays, at volume 0.
class AudioSystem final : public Singleton<AudioSystem> {
public:
    static constexpr const char* MusicActiveID = "MusicActive";
    static constexpr const char* SoundsActiveID = "SoundsActive";

    // Authored wiring, set before the service wakes.
    void SetMusicSource(engine::AudioSource* source) { m_MusicSource = source; }
    void SetSoundsSource(engine::AudioSource* source) { m_SoundsSource = source; }
    void SetStorage(AudioClipsStorage storage) { m_Storage = std::move(storage); }
    const AudioClipsStorage& Storage() const { return m_Storage; }

    bool MusicActive() const { return m_MusicActive; }
    void SetMusicActive(bool active);
    bool SoundsActive() const { return m_SoundsActive; }
    void SetSoundsActive(bool active);

    void PlayButtonClick();
    void PlayWin();
    void PlayLose();
    // The finished structure's sparks, in the second before the win screen.
    void PlayCelebrate();
    void PlaySound(const AudioClipsStorage::Clip& clip, float volumeScale, float pitch);
    // Puts `clip` on the music source and starts it.
    void PlayMusic(const AudioClipsStorage::Clip& clip, bool loop);

    float DefaultSoundVolume() const { return m_DefaultSoundVolume; }

protected:
    void OnAwake() override;

private:
    engine::Ref<engine::AudioSource> m_MusicSource;
    engine::Ref<engine::AudioSource> m_SoundsSource;
    AudioClipsStorage m_Storage;
    bool m_MusicActive = true;
    bool m_SoundsActive = true;
    float m_DefaultSoundVolume = 1.0f;
};

} // namespace game
