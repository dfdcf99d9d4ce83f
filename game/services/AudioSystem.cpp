#include "game/services/AudioSystem.h"

#include "engine/platform/Platform.h"

namespace game {

namespace {

bool ReadSwitch(const char* key) { return engine::Platform::Current().Prefs().GetInt(key, 1) != 0; }

// Stored at once: a switch the player flipped must survive a crash too.
void WriteSwitch(const char* key, bool on) {
    engine::Preferences& prefs = engine::Platform::Current().Prefs();
    prefs.SetInt(key, on ? 1 : 0);
    prefs.Save();
}

} // namespace

void AudioSystem::OnAwake() {
    if (engine::AudioSource* sounds = m_SoundsSource.Get()) m_DefaultSoundVolume = sounds->Volume();
    // Both switches start on, so a stored (or absent) "on" leaves the
    // sources as authored and writes nothing.
    SetMusicActive(ReadSwitch(MusicActiveID));
    SetSoundsActive(ReadSwitch(SoundsActiveID));
}

void AudioSystem::SetMusicActive(bool active) {
    engine::AudioSource* music = m_MusicSource.Get();
    if (!music || active == m_MusicActive) return;
    m_MusicActive = active;
    WriteSwitch(MusicActiveID, active);
    music->SetEnabled(active);
    if (active) music->Play();
}

void AudioSystem::SetSoundsActive(bool active) {
    engine::AudioSource* sounds = m_SoundsSource.Get();
    if (!sounds || active == m_SoundsActive) return;
    m_SoundsActive = active;
    WriteSwitch(SoundsActiveID, active);
    sounds->SetVolume(active ? m_DefaultSoundVolume : 0.0f);
}

void AudioSystem::PlayButtonClick() { PlaySound(m_Storage.ButtonClick(), 0.5f, 1.0f); }
void AudioSystem::PlayWin() { PlaySound(m_Storage.Win(), 0.75f, 1.0f); }
void AudioSystem::PlayLose() { PlaySound(m_Storage.Lose(), 0.25f, 1.0f); }
// Under the win sound that follows it a second later.
void AudioSystem::PlayCelebrate() { PlaySound(m_Storage.Celebrate(), 0.6f, 1.0f); }

void AudioSystem::PlaySound(const AudioClipsStorage::Clip& clip, float volumeScale, float pitch) {
    engine::AudioSource* sounds = m_SoundsSource.Get();
    if (!sounds) return;
    sounds->PlayOneShot(clip, volumeScale);
    sounds->SetPitch(pitch);
}

void AudioSystem::PlayMusic(const AudioClipsStorage::Clip& clip, bool loop) {
    engine::AudioSource* music = m_MusicSource.Get();
    if (!music) return;
    music->SetClip(clip);
    music->SetLoop(loop);
    music->Play();
}

} // namespace game
