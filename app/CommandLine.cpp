#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace app {

namespace {

bool ParseDouble(const std::string& text, double& out) {
    try {
        size_t used = 0;
        out = std::stod(text, &used);
        return used == text.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

bool ParseUnsigned(const std::string& text, uint64_t& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

bool ParseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

} // namespace

std::string CommandLine::Usage() {
    std::ostringstream out;
    out << "Usage: piecework [options]\n"
           "\n"
           "Plays Piecework in a window; with no display it runs headless.\n"
           "\n"
           "Options:\n"
           "  --headless          run without a window, as fast as the machine allows\n"
           "  --seconds N         headless: stop after N seconds of game time (default 60)\n"
           "  --seed S            seed the game's random numbers (a whole number)\n"
           "  --data-dir DIR      keep saves and preferences in DIR (also: PIECEWORK_DATA_DIR)\n"
           "  --content DIR       read the game's content from DIR\n"
           "  --size WxH          window size in points (default 540x960), or the screenshot's pixels\n"
           "  --screenshot FILE   play hidden, write the last frame to FILE (a PNG) and exit;\n"
           "                      without --data-dir it plays a fresh game in a folder of its own\n"
           "  --frames N          screenshot: frames of 1/60 s to play first (default 180)\n"
           "  --stats             print the time to the first drawn frame and resident memory\n"
           "  --ad-fill F         house ads: share of ad loads that find an ad, 0 to 1\n"
           "  --ad-latency S      house ads: seconds from an ad request to its answer\n"
           "                      (both also in house_ads.json in the data folder)\n"
           "  --version           print the version and exit\n"
           "  --help              print this text and exit\n"
           "\n"
           "Autoplay (headless; plays levels as a player would, buying upgrades as it goes):\n"
           "  --autoplay          play and report each level won, then a summary; without\n"
           "                      --data-dir it plays a fresh game in a folder of its own\n"
           "  --levels N          levels to win (default 10)\n"
           "  --world W           play in world W (0 is the first; later worlds are opened)\n"
           "  --policy P          what to buy: cheapest (default), speed, workers or strength;\n"
           "                      a track at its top falls back to the cheapest\n"
           "  --bonuses B         always: take every bonus offer as it appears (watching the\n"
           "                      ad); never (default): take none\n"
           "  --json              report as JSON lines\n"
           "\n"
           "Monkey (headless; random taps, back keys, pauses, restarts, ad outcomes and clock\n"
           "jumps, with the game's invariants checked every frame):\n"
           "  --monkey            play at random for --seconds of game time (with --seed and\n"
           "                      --data-dir); stops with a report on the first broken rule\n"
           "\n"
           "Examples:\n"
           "  piecework --headless --seconds 120\n"
           "  piecework --headless --data-dir /tmp/piecework-test\n"
           "  piecework --screenshot level1.png --frames 240 --size 720x1280\n"
           "  piecework --headless --autoplay --levels 5 --policy speed --seed 7 --json\n";
    return out.str();
}

std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
    CommandLine line;
    std::string autoplayOnly; // the last autoplay flag seen, to refuse it without --autoplay
    bool framesGiven = false; // --frames only means something with --screenshot
    auto value = [&](size_t& i, const std::string& flag) -> std::optional<std::string> {
        if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
            error = flag + " needs a value (see --help)";
            return std::nullopt;
        }
        return args[++i];
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            line.RunMode = Mode::Help;
        } else if (arg == "--version") {
            line.RunMode = Mode::Version;
        } else if (arg == "--headless") {
            line.Headless = true;
        } else if (arg == "--seconds") {
            auto v = value(i, arg);
            if (!v) return std::nullopt;
            if (!ParseDouble(*v, line.Seconds) || line.Seconds <= 0) {
                error = "--seconds takes a positive number of seconds, not '" + *v + "'";
                return std::nullopt;
            }
        } else if (arg == "--seed") {
            auto v = value(i, arg);
            if (!v) return std::nullopt;
            uint64_t seed = 0;
            if (!ParseUnsigned(*v, seed)) {
                error = "--seed takes a whole number, not '" + *v + "'";
                return std::nullopt;
            }
            line.Seed = seed;
        } else if (arg == "--data-dir") {
            auto v = value(i, arg);
            if (!v) return std::nullopt;
            line.DataFolder = *v;
        } else if (arg == "--content") {
            auto v = value(i, arg);
            if (!v) return std::nullopt;
            line.ContentFolder = *v;
        } else if (arg == "--screenshot") {
            auto v = value(i, arg);
            if (!v) return std::nullopt;
            line.Screenshot = *v;
        } else if (arg == "--frames") {
            auto v = value(i, arg);
            if (!v) return std::nullopt;
            if (!ParseInt(*v, line.Frames) || line.Frames <= 0) {
                error = "--frames takes a positive whole number of frames, not '" + *v + "'";
                return std::nullopt;
            }
            framesGiven = true;
        } else if (arg == "--size") {
            auto v = value(i, arg);
            if (!v) return std::nullopt;
            const size_t x = v->find('x');
            constexpr int Largest = 8192;
            if (x == std::string::npos || !ParseInt(v->substr(0, x), line.Width) ||
                !ParseInt(v->substr(x + 1), line.Height) || line.Width < 16 || line.Height < 16 ||
                line.Width > Largest || line.Height > Largest) {
                error = "--size takes WIDTHxHEIGHT, each 16 to 8192, such as 540x960, not '" + *v + "'";
                return std::nullopt;
            }
        } else if (arg == "--stats") {
            line.Stats = true;
        } else if (arg == "--ad-fill") {
            auto v = value(i, arg);
            if (!v) return std::nullopt;
            double fill = 0;
            if (!ParseDouble(*v, fill) || fill < 0 || fill > 1) {
                error = "--ad-fill takes a share of loads between 0 and 1, not '" + *v + "'";
                return std::nullopt;
            }
            line.AdFill = fill;
        } else if (arg == "--ad-latency") {
            auto v = value(i, arg);
            if (!v) return std::nullopt;
            double latency = 0;
            if (!ParseDouble(*v, latency) || latency < 0 || latency > 600) {
                error = "--ad-latency takes seconds between 0 and 600, not '" + *v + "'";
                return std::nullopt;
            }
            line.AdLatency = latency;
        } else if (arg == "--autoplay") {
            line.Autoplay = true;
        } else if (arg == "--levels") {
            auto v = value(i, arg);
            if (!v) return std::nullopt;
            if (!ParseInt(*v, line.AutoplayLevels) || line.AutoplayLevels <= 0) {
                error = "--levels takes a positive whole number, not '" + *v + "'";
                return std::nullopt;
            }
            autoplayOnly = arg;
        } else if (arg == "--world") {
            auto v = value(i, arg);
            if (!v) return std::nullopt;
            int world = 0;
            if (!ParseInt(*v, world) || world < 0) {
                error = "--world takes a world index (0 is the first), not '" + *v + "'";
                return std::nullopt;
            }
            line.AutoplayWorld = world;
            autoplayOnly = arg;
        } else if (arg == "--policy") {
            auto v = value(i, arg);
            if (!v) return std::nullopt;
            if (*v == "cheapest") line.Policy = UpgradePolicy::Cheapest;
            else if (*v == "speed") line.Policy = UpgradePolicy::Speed;
            else if (*v == "workers") line.Policy = UpgradePolicy::Workers;
            else if (*v == "strength") line.Policy = UpgradePolicy::Strength;
            else {
                error = "--policy takes cheapest, speed, workers or strength, not '" + *v + "'";
                return std::nullopt;
            }
            autoplayOnly = arg;
        } else if (arg == "--bonuses") {
            auto v = value(i, arg);
            if (!v) return std::nullopt;
            if (*v == "always") line.Bonuses = BonusPolicy::Always;
            else if (*v == "never") line.Bonuses = BonusPolicy::Never;
            else {
                error = "--bonuses takes always or never, not '" + *v + "'";
                return std::nullopt;
            }
            autoplayOnly = arg;
        } else if (arg == "--monkey") {
            line.Monkey = true;
            line.Headless = true;
        } else if (arg == "--json") {
            line.Json = true;
            autoplayOnly = arg;
        } else {
            error = "unknown option '" + arg + "' (see --help)";
            return std::nullopt;
        }
    }
    if (framesGiven && line.Screenshot.empty()) {
        error = "--frames only applies with --screenshot (see --help)";
        return std::nullopt;
    }
    if (!line.Screenshot.empty() && (line.Headless || line.Autoplay)) {
        error = "--screenshot draws the game, so it cannot run with --headless or --autoplay";
        return std::nullopt;
    }
    if (line.Monkey && (line.Autoplay || !line.Screenshot.empty())) {
        error = "--monkey plays on its own, so it cannot run with --autoplay or --screenshot";
        return std::nullopt;
    }
    if (!autoplayOnly.empty() && !line.Autoplay) {
        error = autoplayOnly + " only applies with --autoplay (see --help)";
        return std::nullopt;
    }
    return line;
}

} // namespace app
