#pragma once

#include <cstdint>
#include <string>

namespace engine {
class WebBackend;
}

namespace web {

// What the page (and its tests, through the exported functions in main.cpp)
// can read of the running game: the frames, the balance, the level, and
// where the upgrade buttons and the win screen's button are on the page, in
// CSS pixels from the canvas's top left, so a tap can land on them as a
// finger's would.
class PageProbe {
public:
    explicit PageProbe(engine::WebBackend& backend) : m_Backend(backend) {}

    // Called after every frame the page draws.
    void FrameDrawn(double pageMilliseconds);
    // One JSON object.
    std::string State() const;

    // Milliseconds from the page's start to the first drawn frame (-1 until then).
    double FirstFrameMs() const { return m_FirstFrameMs; }

private:
    engine::WebBackend& m_Backend;
    double m_FirstFrameMs = -1;
    // Frames over the last full second, counted from the page's clock.
    double m_SecondStartedMs = -1;
    int m_FramesThisSecond = 0;
    int m_FramesPerSecond = 0;
};

} // namespace web
