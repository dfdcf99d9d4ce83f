/*
 * Drives an engine by fixed time steps instead of a clock. The run methods all advance through
 * Step, which hands the engine the current frame time. The platform is built first and lent to the
 * engine by raw pointer, so it has to outlive the engine.
 */
#include "engine/backend/headless/HeadlessBackend.h"

#include <cmath>

namespace engine {

HeadlessBackend::HeadlessBackend() : HeadlessBackend(Options{}) {}

HeadlessBackend::HeadlessBackend(double frameSeconds) : HeadlessBackend([frameSeconds] {
    Options options;
    options.FrameSeconds = frameSeconds;
    return options;
}()) {}

HeadlessBackend::HeadlessBackend(Options options) : m_FrameSeconds(options.FrameSeconds) {
    Platform::Config config;
    config.DataFolder = options.DataFolder;
    config.Version = options.Version;
    config.ScreenSize = options.ScreenSize;
    m_Platform = std::make_unique<HeadlessPlatform>(std::move(config));
    m_Engine = std::make_unique<Engine>(options.Seed);
    m_Engine->SetPlatform(m_Platform.get());
}

HeadlessBackend::~HeadlessBackend() {
    // Objects may touch the platform while they are destroyed.
    m_Engine.reset();
    m_Platform.reset();
}

void HeadlessBackend::Step() { m_Engine->Step(m_FrameSeconds); }

void HeadlessBackend::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) Step();
}

int HeadlessBackend::FramesIn(double seconds, double frameSeconds) {
    if (seconds <= 0 || frameSeconds <= 0) return 0;
    // The added millionth of a frame keeps rounding from losing one: 17.9999999 counts as 18,
    // while 17.4 stays 17.
    return static_cast<int>(std::floor(seconds / frameSeconds + 1e-6));
}

void HeadlessBackend::RunFor(double seconds) { RunFrames(FramesIn(seconds, m_FrameSeconds)); }

bool HeadlessBackend::RunUntil(const std::function<bool()>& done, double maxSeconds) {
    const int limit = FramesIn(maxSeconds, m_FrameSeconds);
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        Step();
    }
    // Asked once more because the last step may have fulfilled it; with no whole frame allowed,
    // this is the only check.
    return done();
}

} // namespace engine
