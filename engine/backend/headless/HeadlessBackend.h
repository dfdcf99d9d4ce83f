#pragma once

#include "engine/backend/headless/HeadlessPlatform.h"
#include "engine/core/Engine.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

namespace engine {

// Runs the engine with no window: a clock stepped by a fixed frame time, for
// tests and simulations. "After 0.3 s" is then an exact frame number.
class HeadlessBackend {
public:
    struct Options {
        double FrameSeconds = 1.0 / 60.0;
        uint64_t Seed = 0x5eedu;
        std::filesystem::path DataFolder; // empty: DataFolder::Resolve()
        std::string Version = "0.0.0";
        glm::ivec2 ScreenSize{1080, 1920};
    };

    HeadlessBackend();
    explicit HeadlessBackend(Options options);
    // Default options with this fixed frame time.
    explicit HeadlessBackend(double frameSeconds);
    ~HeadlessBackend();
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    Engine& GetEngine() { return *m_Engine; }
    HeadlessPlatform& GetPlatform() { return *m_Platform; }

    double FrameSeconds() const { return m_FrameSeconds; }
    void SetFrameSeconds(double seconds) { m_FrameSeconds = seconds; }

    // One frame of FrameSeconds.
    void Step();
    void RunFrames(int frames);
    // As many whole frames as fit in `seconds` of real time (a partial frame
    // counts when it is all but complete).
    void RunFor(double seconds);
    // Steps until `done` holds, or `maxSeconds` have passed; true if it held.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds);

    static int FramesIn(double seconds, double frameSeconds);

private:
    double m_FrameSeconds;
    std::unique_ptr<HeadlessPlatform> m_Platform;
    std::unique_ptr<Engine> m_Engine;
};

} // namespace engine
