#pragma once

#include <iosfwd>

namespace engine {
class Engine;
} // namespace engine

namespace app {

// Where an autoplay plays: an engine and its frames of 1/60 s. Headless
// unless the caller hands over another, such as a window.
class AutoplayStage {
public:
    virtual ~AutoplayStage() = default;

    virtual engine::Engine& GetEngine() = 0;
    // One frame of 1/60 s of game time; false once the game has quit.
    virtual bool Frame() = 0;
    // The levels are played and the game was told to quit (it saved): a
    // stage may add what it knows to the report.
    virtual void Finished(std::ostream& out) { (void)out; }
};

} // namespace app
