#include "engine/backend/web/WebAudioDevice.h"

#include <emscripten.h>

#include <utility>

namespace engine {

namespace {

WebAudioDevice* s_Device = nullptr;

// clang-format off
// The page's audio waits for the first touch, click or key (web/pre.js).
EM_JS(void, piecework_audio_open, (int rate, int channels), { Module.pieceworkAudio.open(rate, channels); });
EM_JS(void, piecework_audio_close, (), { Module.pieceworkAudio.close(); });
// clang-format on

} // namespace

WebAudioDevice::WebAudioDevice() : m_Mixer(OutputRate, OutputChannels) {
    s_Device = this;
    piecework_audio_open(OutputRate, OutputChannels);
}

WebAudioDevice::~WebAudioDevice() {
    piecework_audio_close();
    s_Device = nullptr;
}

void WebAudioDevice::Play(SourceId source, std::shared_ptr<const AudioClip> clip, bool loop) {
    m_Mixer.Play(source, std::move(clip), loop);
}

void WebAudioDevice::PlayOneShot(SourceId source, std::shared_ptr<const AudioClip> clip, float volumeScale) {
    m_Mixer.PlayOneShot(source, std::move(clip), volumeScale);
}

void WebAudioDevice::Render(float* out, size_t frames) {
    m_Mixer.Render(out, frames);
    m_FramesRendered += frames;
}

} // namespace engine

// The page's audio node asks for each block here.
extern "C" EMSCRIPTEN_KEEPALIVE void piecework_audio_render(float* out, int frames) {
    if (!engine::s_Device) {
        for (int i = 0; i < frames * engine::WebAudioDevice::OutputChannels; ++i) out[i] = 0.0f;
        return;
    }
    engine::s_Device->Render(out, static_cast<size_t>(frames));
}
