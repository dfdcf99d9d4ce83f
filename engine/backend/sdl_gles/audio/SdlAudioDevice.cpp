#include "engine/backend/sdl_gles/audio/SdlAudioDevice.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr int OutputRate = 48000;
constexpr int OutputChannels = 2;
// About 21 ms a buffer: short enough that a click follows the tap.
constexpr Uint16 BufferFrames = 1024;
} // namespace

// The callback runs with the device locked, so holding the lock on the main
// thread keeps the mixer whole on both sides.
class SdlAudioDevice::Lock {
public:
    explicit Lock(SDL_AudioDeviceID device) : m_Device(device) { SDL_LockAudioDevice(m_Device); }
    ~Lock() { SDL_UnlockAudioDevice(m_Device); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    SDL_AudioDeviceID m_Device;
};

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open() {
    // The callback gets the object, so it exists before the device opens.
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice(0, OutputRate));
    SDL_AudioSpec want{};
    want.freq = OutputRate;
    want.format = AUDIO_F32SYS;
    want.channels = OutputChannels;
    want.samples = BufferFrames;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = device.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts our float stereo to what the hardware takes.
    device->m_Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device->m_Device == 0) {
        Log::Info("no sound: no audio device could be opened (", SDL_GetError(), ")");
        return nullptr;
    }
    SDL_PauseAudioDevice(device->m_Device, 0); // devices open paused
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Info("sound through ", driver ? driver : "SDL", " at ", OutputRate, " Hz");
    return device;
}

SdlAudioDevice::SdlAudioDevice(SDL_AudioDeviceID device, int rate) : m_Device(device), m_Mixer(rate, OutputChannels) {}

SdlAudioDevice::~SdlAudioDevice() {
    if (m_Device != 0) SDL_CloseAudioDevice(m_Device); // waits for the callback to return
}

void SDLCALL SdlAudioDevice::Callback(void* self, Uint8* stream, int bytes) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    const size_t frames = static_cast<size_t>(bytes) / (sizeof(float) * OutputChannels);
    float* out = reinterpret_cast<float*>(stream);
    device->m_Mixer.Render(out, frames);
    device->m_FramesRendered += frames;
}

AudioDevice::SourceId SdlAudioDevice::CreateSource() {
    Lock lock(m_Device);
    return m_Mixer.CreateSource();
}

void SdlAudioDevice::DestroySource(SourceId source) {
    Lock lock(m_Device);
    m_Mixer.DestroySource(source);
}

void SdlAudioDevice::SetSourceEnabled(SourceId source, bool enabled) {
    Lock lock(m_Device);
    m_Mixer.SetEnabled(source, enabled);
}

void SdlAudioDevice::SetSourceVolume(SourceId source, float volume) {
    Lock lock(m_Device);
    m_Mixer.SetVolume(source, volume);
}

void SdlAudioDevice::SetSourcePitch(SourceId source, float pitch) {
    Lock lock(m_Device);
    m_Mixer.SetPitch(source, pitch);
}

void SdlAudioDevice::Play(SourceId source, std::shared_ptr<const AudioClip> clip, bool loop) {
    Lock lock(m_Device);
    m_Mixer.Play(source, std::move(clip), loop);
}

void SdlAudioDevice::SetLoop(SourceId source, bool loop) {
    Lock lock(m_Device);
    m_Mixer.SetLoop(source, loop);
}

void SdlAudioDevice::PlayOneShot(SourceId source, std::shared_ptr<const AudioClip> clip, float volumeScale) {
    Lock lock(m_Device);
    m_Mixer.PlayOneShot(source, std::move(clip), volumeScale);
}

void SdlAudioDevice::Stop(SourceId source) {
    Lock lock(m_Device);
    m_Mixer.Stop(source);
}

bool SdlAudioDevice::IsPlaying(SourceId source) const {
    Lock lock(m_Device);
    return m_Mixer.IsPlaying(source);
}

double SdlAudioDevice::PlaybackTime(SourceId source) const {
    Lock lock(m_Device);
    return m_Mixer.PlaybackTime(source);
}

uint64_t SdlAudioDevice::FramesRendered() const {
    Lock lock(m_Device);
    return m_FramesRendered;
}

} // namespace engine
