#pragma once

#include "app/CommandLine.h"
#include "game/diagnostics/InvariantChecker.h"
#include "game/scene/GameScenes.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class HeadlessBackend;
class Random;
} // namespace engine

namespace app {

// Plays the real game headless with random input, as fast as the machine
// allows, and checks the game's invariants at the end of every frame: taps
// at the centre of interactive elements and at random screen points, the
// back key, pause and resume, quit and restart on the same data folder,
// world changes through the map, a random outcome for every ad request (no
// fill, slow fill, closed early, watched to the reward) and jumps of the
// wall clock forward and backward. The first breach stops it with a report
// (frame, game time, seed, the last actions, the rule and its values) and
// exit code 1; otherwise a summary and 0.
class Monkey {
public:
    enum class Action { Tap, TapPoint, Back, Map, Pause, ClockJump, Restart, AdClose, Count };
    static constexpr size_t ActionKinds = static_cast<size_t>(Action::Count);
    // The actions the report lists before a breach.
    static constexpr size_t History = 50;
    // Frames between two actions, at most (uniform from 1).
    static constexpr int MaxFramesBetweenActions = 24;
    // The seed of a run given none, so a run can always be repeated.
    static constexpr uint64_t DefaultSeed = 20261223;
    // Wall-clock jumps: as far back as a day, as far ahead as a year.
    static constexpr double LongestJumpBack = 24 * 3600.0;
    static constexpr double LongestJumpAhead = 365 * 24 * 3600.0;

    Monkey(const CommandLine& line, std::ostream& out, std::ostream& err);
    ~Monkey();

    int Run(const std::filesystem::path& contentFolder);

    static const char* ActionName(Action action);

private:
    struct Session;
    struct Record {
        uint64_t Frame = 0;
        double GameTime = 0;
        std::string What;
    };
    // The outcome the monkey picked for the full-screen ad now showing.
    enum class AdPlan { None, CloseEarly, WatchToEnd };

    int Play(const std::filesystem::path& contentFolder, const std::filesystem::path& dataFolder);
    void StartSession();
    void EndSession();
    void Act();
    void TapButton();
    void TapPoint();
    void TapAt(glm::vec2 point, const std::string& what, Action kind);
    void OpenMap();
    void PauseAndResume();
    void JumpClock();
    void Restart(const std::string& why);
    void SteerAds();
    void RollAdSettings();
    void Note(Action kind, const std::string& what);
    void ReportBreach(const game::InvariantChecker::Breach& breach);
    void Summarise(double wallSeconds);
    double Elapsed() const;

    const CommandLine& m_Line;
    std::ostream& m_Out;
    std::ostream& m_Err;
    uint64_t m_Seed = DefaultSeed;
    std::unique_ptr<engine::Random> m_Random;
    std::filesystem::path m_DataFolder;
    std::shared_ptr<const game::GameScenes::Content> m_Content; // read once, shared by every session
    std::unique_ptr<Session> m_Session;
    game::InvariantChecker::Memory m_Memory;
    int64_t m_ClockTicks = 0; // the wall clock, carried across restarts

    std::chrono::steady_clock::time_point m_WallStart;
    uint64_t m_Frames = 0;
    double m_GameSecondsBefore = 0; // in sessions already ended
    int m_Restarts = 0;
    int m_LevelsWon = 0;
    int m_WorldChanges = 0;
    std::array<uint64_t, ActionKinds> m_Actions{};
    std::deque<Record> m_Recent;

    int m_NextAction = 1;                 // frames to go
    std::optional<glm::vec2> m_Release;   // a press to let go of on the next frame
    int m_MapTapIn = 0;                   // frames until the tap on the open map; 0: none planned
    AdPlan m_AdPlan = AdPlan::None;
    double m_AdCloseAt = 0;               // real seconds, for a planned early close
};

} // namespace app
