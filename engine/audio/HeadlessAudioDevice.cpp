/*
 * Runs an AudioMixer by a clock and keeps a record of each clip it starts. The calls bring the
 * mixer up to the present with Sync before they ask or change anything, so a clip's end is
 * recorded at the time it fell due, not when someone looked. Track adds a record and links its
 * voice to it in m_Live; the mixer's end listener fills in the end and removes the link. Records
 * are not removed, so the indexes in m_Live stay valid.
 */
#include "engine/audio/HeadlessAudioDevice.h"

#include "engine/core/Engine.h"

#include <algorithm>

namespace engine {

// The engine is looked up at each reading, so the clock follows whichever engine is current.
HeadlessAudioDevice::HeadlessAudioDevice()
    : HeadlessAudioDevice([] { return Engine::HasCurrent() ? Engine::Get().GetTime().RealNow() : 0.0; }) {}

HeadlessAudioDevice::HeadlessAudioDevice(Clock clock) : m_Clock(std::move(clock)) {
    m_Synced = m_Clock();
    // The listener holds `this`, so the device has to stay at one address for as long as it lives.
    m_Mixer.SetEndListener([this](AudioMixer::VoiceId voice, double secondsIntoStep, bool finished) {
        PlayRecord* record = RecordOf(voice);
        if (!record) return;
        record->EndTime = m_StepStart + secondsIntoStep;
        record->Finished = finished;
        std::erase_if(m_Live, [voice](const auto& entry) { return entry.first == voice; });
    });
}

void HeadlessAudioDevice::Sync() const {
    const double now = m_Clock();
    if (now < m_Synced) m_Synced = now; // a new engine's clock starts again from 0
    // Set before Advance, because the end listener reads it during that call: a step from 10.0 s
    // with an end 0.2 s into it gives an EndTime of 10.2.
    m_StepStart = m_Synced;
    if (now > m_Synced) m_Mixer.Advance(now - m_Synced);
    m_Synced = now;
    m_StepStart = now; // ends from calls happen now
}

HeadlessAudioDevice::PlayRecord* HeadlessAudioDevice::RecordOf(AudioMixer::VoiceId voice) const {
    for (const auto& [id, index] : m_Live)
        if (id == voice) return &m_Plays[index];
    return nullptr;
}

void HeadlessAudioDevice::Track(AudioMixer::VoiceId voice, SourceId source, const AudioClip& clip, bool oneShot,
                                bool loop, float volumeScale) {
    // The mixer returns 0 for a play it refused, and that leaves no record.
    if (voice == 0) return;
    const AudioMixer::Source* state = m_Mixer.Find(source);
    PlayRecord record;
    record.Source = source;
    record.Clip = clip.Name();
    record.OneShot = oneShot;
    record.Loop = loop;
    record.VolumeScale = volumeScale;
    // Read back from the mixer, so the record holds the clamped volume and pitch, not the values
    // asked for.
    record.SourceVolume = state ? state->Volume : 0.0f;
    record.Pitch = state ? state->Pitch : 1.0f;
    record.StartTime = m_Synced;
    m_Plays.push_back(std::move(record));
    // An index rather than a pointer, since adding records can move the earlier ones.
    m_Live.emplace_back(voice, m_Plays.size() - 1);
}

AudioDevice::SourceId HeadlessAudioDevice::CreateSource() {
    Sync();
    return m_Mixer.CreateSource();
}

void HeadlessAudioDevice::DestroySource(SourceId source) {
    Sync();
    m_Mixer.DestroySource(source);
}

void HeadlessAudioDevice::SetSourceEnabled(SourceId source, bool enabled) {
    Sync();
    m_Mixer.SetEnabled(source, enabled);
}

void HeadlessAudioDevice::SetSourceVolume(SourceId source, float volume) {
    Sync();
    m_Mixer.SetVolume(source, volume);
}

void HeadlessAudioDevice::SetSourcePitch(SourceId source, float pitch) {
    Sync();
    m_Mixer.SetPitch(source, pitch);
    // The pitch belongs to the source, so every clip on it now sounds at it.
    if (const AudioMixer::Source* state = m_Mixer.Find(source))
        for (const auto& [voice, index] : m_Live)
            if (m_Plays[index].Source == source) m_Plays[index].Pitch = state->Pitch;
}

void HeadlessAudioDevice::Play(SourceId source, std::shared_ptr<const AudioClip> clip, bool loop) {
    Sync();
    if (!clip) return;
    const AudioClip& played = *clip;
    // If a main clip was playing, the listener closes its record as not finished during this call,
    // before the new one is tracked.
    const AudioMixer::VoiceId voice = m_Mixer.Play(source, clip, loop);
    Track(voice, source, played, false, loop, 1.0f);
}

void HeadlessAudioDevice::SetLoop(SourceId source, bool loop) {
    Sync();
    m_Mixer.SetLoop(source, loop);
    // Only the main voice can loop, so the records of one-shots are left as they are.
    if (const AudioMixer::Source* state = m_Mixer.Find(source); state && state->Main)
        if (PlayRecord* record = RecordOf(state->Main->Id)) record->Loop = loop;
}

void HeadlessAudioDevice::PlayOneShot(SourceId source, std::shared_ptr<const AudioClip> clip, float volumeScale) {
    Sync();
    if (!clip) return;
    const AudioClip& played = *clip;
    const AudioMixer::VoiceId voice = m_Mixer.PlayOneShot(source, clip, volumeScale);
    if (voice == 0) return;
    const AudioMixer::Source* state = m_Mixer.Find(source);
    Track(voice, source, played, true, false, state ? state->OneShots.back().VolumeScale : volumeScale);
}

void HeadlessAudioDevice::Stop(SourceId source) {
    Sync();
    m_Mixer.Stop(source);
}

bool HeadlessAudioDevice::IsPlaying(SourceId source) const {
    Sync();
    return m_Mixer.IsPlaying(source);
}

double HeadlessAudioDevice::PlaybackTime(SourceId source) const {
    Sync();
    return m_Mixer.PlaybackTime(source);
}

const std::vector<HeadlessAudioDevice::PlayRecord>& HeadlessAudioDevice::Plays() const {
    Sync();
    // The list keeps growing with later plays, which can move its records, so references to single
    // records should not be kept.
    return m_Plays;
}

int HeadlessAudioDevice::PlayCount(std::string_view clip) const {
    const auto& plays = Plays();
    return static_cast<int>(std::count_if(plays.begin(), plays.end(), [clip](const PlayRecord& r) { return r.Clip == clip; }));
}

std::vector<HeadlessAudioDevice::PlayRecord> HeadlessAudioDevice::Sounding() const {
    Sync();
    std::vector<PlayRecord> out;
    for (const auto& [voice, index] : m_Live) out.push_back(m_Plays[index]);
    return out;
}

const AudioMixer::Source* HeadlessAudioDevice::Source(SourceId source) const {
    Sync();
    // Points into the mixer, and holds only until a source is created or destroyed.
    return m_Mixer.Find(source);
}

} // namespace engine
