#pragma once

#include "app/Flag.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The game's command line, read through the table of flags (Flags()).
// Unknown flags and bad values are errors that name the fix; nothing is
// guessed.
struct CommandLine {
    enum class Mode { Play, Help, Version };
    // What an autoplaying player buys while a level plays.
    enum class UpgradePolicy { Cheapest, Speed, Workers, Strength };
    // Whether an autoplaying player takes the bonus offers.
    enum class BonusPolicy { Never, Always };

    Mode RunMode = Mode::Play;
    bool Headless = false;
    double Seconds = 60;                   // headless: game seconds to run
    bool Autoplay = false;                 // play levels as a player would, as fast as possible
    int AutoplayLevels = 10;               // autoplay: levels to win
    std::optional<int> AutoplayWorld;      // autoplay: world index to play in
    UpgradePolicy Policy = UpgradePolicy::Cheapest;
    BonusPolicy Bonuses = BonusPolicy::Never;
    bool Monkey = false;                   // headless: random input, invariants checked every frame
    std::optional<double> WallSeconds;     // monkey: also stop after this many seconds on the clock
    bool Json = false;                     // autoplay: report as JSON lines
    bool AutoplayWindow = false;           // autoplay: play in a window instead of headless
    int DrawEvery = 1;                     // window autoplay: draw one frame in this many
    std::filesystem::path Screenshot;      // play Frames frames hidden and write the last as a PNG
    int Frames = 180;                      // screenshot: frames of 1/60 s (3 s: level 1 is on screen)
    int Width = 540;                       // window (points) or screenshot (pixels) size
    int Height = 960;
    bool Stats = false;                    // print the time to the first frame and resident memory
    std::optional<int> Samples;            // multisampling (0, 2, 4 or 8); nullopt: the backend's choice
    // Pixels the screen keeps out of the interface at each edge (top, right,
    // bottom, left), as a phone's notch or gesture bar would.
    std::array<int, 4> SafeArea{};
    // House ads (desktop): over the data folder's house_ads.json, so pacing
    // and retries can be watched with scarce or slow ads.
    std::optional<double> AdFill;          // share of ad loads that find an ad, 0..1
    std::optional<double> AdLatency;       // seconds from an ad request to its answer
    std::optional<uint64_t> Seed;
    std::filesystem::path DataFolder;      // empty: the platform's own
    std::filesystem::path ContentFolder;   // empty: the built-in one

    // nullopt and `error` set (one line) when the arguments are wrong.
    static std::optional<CommandLine> Parse(const std::vector<std::string>& args, std::string& error);
    // The --help text, made from Flags().
    static std::string Usage();
    // Every flag: its value's kind and range, its help, what it sets.
    static const std::vector<Flag>& Flags();
};

} // namespace app
