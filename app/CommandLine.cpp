#include "app/CommandLine.h"

#include "app/BuildInfo.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <string_view>
#include <vector>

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

// Every option, for the suggestion after a mistyped one.
constexpr std::string_view Options[] = {
    "--help",     "--version",  "--headless", "--seconds",    "--seed",     "--data-dir", "--content",
    "--screenshot", "--frames", "--size",     "--stats",      "--ad-fill",  "--ad-latency", "--autoplay",
    "--levels",   "--world",    "--policy",   "--bonuses",    "--monkey",   "--json",
    "--wall-seconds", "--window", "--draw-every", "--samples"};

// Edits (insert, delete, replace) from one word to the other.
size_t Distance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string UnknownOption(const std::string& arg) {
    // Compared with its dashes made right: "-seconds" and "headless" are near misses too.
    const std::string flag = "--" + arg.substr(std::min(arg.find_first_not_of('-'), arg.size()));
    std::string_view nearest;
    size_t best = 3; // two slips at most count as a typo
    for (std::string_view option : Options) {
        const size_t distance = Distance(flag, option);
        if (distance < best) {
            best = distance;
            nearest = option;
        }
    }
    const std::string what = arg.rfind('-', 0) == 0
                                 ? "unknown option '" + arg + "'"
                                 : "unexpected '" + arg + "' (every mode and option is a flag, each value right after its flag)";
    return nearest.empty() ? what : what + "; did you mean " + std::string(nearest) + "?";
}

} // namespace

std::string CommandLine::Usage() {
    std::ostringstream out;
    out << "Usage: piecework [MODE] [OPTIONS]\n"
           "\n"
           "Piecework, a casual 3D idle builder: a crew of small workers builds each level's\n"
           "structure from the parts on a truck; every placed part pays coins, coins buy\n"
           "upgrades, and worlds open one after another.\n"
           "\n"
           "Modes:\n"
           "  (no mode flag)      play in a 540x960 portrait window; with no display, the\n"
           "                      game runs headless instead (and says so)\n"
           "  --headless          the real game with no window, as fast as the machine\n"
           "                      allows, for --seconds of game time, printing each level\n"
           "                      started and won\n"
           "  --autoplay          headless (or with --window, in a window), a simulated\n"
           "                      player: wins --levels levels buying upgrades as it\n"
           "                      goes, reports each one and a summary\n"
           "  --monkey            headless, random taps, back keys, pauses, restarts, ad\n"
           "                      outcomes and clock jumps for --seconds of game time, the\n"
           "                      game's invariants checked every frame; stops with a report\n"
           "                      on the first broken rule\n"
           "  --screenshot FILE   play --frames frames in a hidden window, write the last\n"
           "                      one to FILE (a PNG) and exit; needs a display (xvfb-run\n"
           "                      works)\n"
           "  --help              print this text and exit\n"
           "  --version           print the version and exit\n"
           "\n"
           "Without --data-dir, autoplay and screenshots play a fresh game in a scratch\n"
           "folder of their own, so the player's save is never touched.\n"
           "\n"
           "Options for every mode:\n"
           "  --seed S            seed the game's random numbers (a whole number)\n"
           "  --data-dir DIR      keep saves and preferences in DIR (also:\n"
           "                      PIECEWORK_DATA_DIR)\n"
           "  --content DIR       read the game's content from DIR instead of the installed\n"
           "                      one\n"
           "  --ad-fill F         house ads: share of ad loads that find an ad, 0 to 1\n"
           "  --ad-latency S      house ads: seconds from an ad request to its answer, 0 to\n"
           "                      600 (both also in house_ads.json in the data folder)\n"
           "\n"
           "Window and screenshot options:\n"
           "  --size WxH          window size in points (default 540x960), or the\n"
           "                      screenshot's pixels; each side 16 to 8192\n"
           "  --frames N          screenshot: frames of 1/60 s to play first (default 180)\n"
           "  --stats             print the time to the first drawn frame and resident\n"
           "                      memory\n"
           "  --samples N         samples a pixel for smooth edges: 0, 2, 4 or 8 (default\n"
           "                      4; a window on a machine with no graphics device gets 0,\n"
           "                      as GL draws on the processor there: 16 MiB and time)\n"
           "\n"
           "Headless and monkey options:\n"
           "  --seconds N         stop after N seconds of game time (default 60)\n"
           "  --wall-seconds N    monkey: also stop after N seconds on the clock\n"
           "\n"
           "Autoplay options:\n"
           "  --levels N          levels to win (default 10)\n"
           "  --world W           play in world W (0 is the first; later worlds are opened)\n"
           "  --policy P          what to buy: cheapest (default), speed, workers or\n"
           "                      strength; a track at its top falls back to the cheapest\n"
           "  --bonuses B         always: take every bonus offer as it appears (watching the\n"
           "                      ad); never (default): take none\n"
           "  --json              report as JSON lines\n"
           "  --window            play in a window instead of headless, still as fast as\n"
           "                      the machine allows; needs a display; --size and --stats\n"
           "                      (resident memory after the levels, by where it lies)\n"
           "                      apply\n"
           "  --draw-every N      with --window: draw one frame in N (default 1: all), for\n"
           "                      slow software GL\n"
           "\n"
           "Autoplay JSON lines (--json): one line for each level won, then a summary line.\n"
           "  A level's line: level, world, structure, pieces; seconds (of play),\n"
           "  started_at and won_at (game time, s); earned, spent, purchases, bonuses;\n"
           "  balance, the speed, workers and strength levels at the win, and\n"
           "  cheapest_price (the cheapest step still for sale, null when none is);\n"
           "  purchase_log: each purchase as {t, track, level (after it), price,\n"
           "  balance (after it)}; bonus_log: each bonus taken as {t, kind}, kind one\n"
           "  of double_profit, double_speed, squad, vip, popup; balance_log: [t, balance]\n"
           "  at the level's start and every 5 s of it.\n"
           "  The summary line: summary (true), levels, policy, level_seconds,\n"
           "  game_seconds, wall_seconds, times_real_time, earned, spent, purchases,\n"
           "  bonuses, balance and the three levels at the end.\n"
           "\n"
           "Files:\n"
           "  The data folder is PIECEWORK_DATA_DIR when set, else $XDG_DATA_HOME/piecework,\n"
           "  else ~/.local/share/piecework. It holds the save (gorvane, with the last good\n"
           "  one as gorvane.bak), the preferences (prefs.json) and house_ads.json. The\n"
           "  content is read from "
        << build::ContentBesideProgram << " beside the program.\n"
           "\n"
           "Exit status:\n"
           "  0 done; 1 the game could not run or a run failed (broken content, no display\n"
           "  for a screenshot, a stalled autoplay level); 2 a wrong command line.\n"
           "\n"
           "Examples:\n"
           "  piecework\n"
           "  piecework --size 720x1280 --stats\n"
           "  piecework --headless --seconds 120\n"
           "  piecework --headless --data-dir /tmp/piecework-test\n"
           "  piecework --autoplay --levels 5 --policy speed --seed 7 --json\n"
           "  piecework --autoplay --world 1 --bonuses always\n"
           "  xvfb-run -a piecework --autoplay --window --draw-every 30 --stats\n"
           "  piecework --monkey --seconds 600 --seed 42\n"
           "  xvfb-run -a piecework --screenshot level1.png --frames 600 --size 540x960\n"
           "  piecework --headless --ad-fill 0.7 --ad-latency 1.5\n";
    return out.str();
}

std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
    CommandLine line;
    std::string autoplayOnly;   // the last autoplay flag seen, to refuse it without --autoplay
    std::string headlessBy;     // the flag that made the run headless (--headless or --monkey)
    std::string drawnOnly;      // the last window/screenshot flag seen (--size, --stats)
    bool framesGiven = false;   // --frames only means something with --screenshot
    bool secondsGiven = false;  // --seconds means nothing to autoplay, which plays to --levels
    bool drawEveryGiven = false; // --draw-every only means something to the autoplay's window
    auto refuse = [&](std::string text) -> std::optional<CommandLine> {
        error = std::move(text);
        return std::nullopt;
    };
    // The flag's value, or nullopt with the error saying what the value is.
    auto value = [&](size_t& i, const std::string& flag, const std::string& what) -> std::optional<std::string> {
        if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0 || args[i + 1].empty()) {
            error = flag + " needs a value: " + what;
            return std::nullopt;
        }
        return args[++i];
    };
    auto bad = [](const std::string& flag, const std::string& what, const std::string& given) {
        return flag + " takes " + what + ", not '" + given + "'";
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            line.RunMode = Mode::Help;
        } else if (arg == "--version") {
            line.RunMode = Mode::Version;
        } else if (arg == "--headless") {
            line.Headless = true;
            headlessBy = arg;
        } else if (arg == "--seconds") {
            const std::string what = "a positive number of seconds, such as 120";
            auto v = value(i, arg, what);
            if (!v) return std::nullopt;
            if (!ParseDouble(*v, line.Seconds) || line.Seconds <= 0) return refuse(bad(arg, what, *v));
            secondsGiven = true;
        } else if (arg == "--seed") {
            const std::string what = "a whole number from 0 up, such as 7";
            auto v = value(i, arg, what);
            if (!v) return std::nullopt;
            uint64_t seed = 0;
            if (!ParseUnsigned(*v, seed)) return refuse(bad(arg, what, *v));
            line.Seed = seed;
        } else if (arg == "--data-dir") {
            auto v = value(i, arg, "a folder for saves and preferences, such as /tmp/piecework");
            if (!v) return std::nullopt;
            line.DataFolder = *v;
        } else if (arg == "--content") {
            auto v = value(i, arg, "the folder that holds the game's worlds.json");
            if (!v) return std::nullopt;
            line.ContentFolder = *v;
        } else if (arg == "--screenshot") {
            auto v = value(i, arg, "the PNG file to write, such as shot.png");
            if (!v) return std::nullopt;
            line.Screenshot = *v;
        } else if (arg == "--frames") {
            const std::string what = "a positive whole number of frames, such as 600";
            auto v = value(i, arg, what);
            if (!v) return std::nullopt;
            if (!ParseInt(*v, line.Frames) || line.Frames <= 0) return refuse(bad(arg, what, *v));
            framesGiven = true;
        } else if (arg == "--size") {
            const std::string what = "WIDTHxHEIGHT, each 16 to 8192, such as 540x960";
            auto v = value(i, arg, what);
            if (!v) return std::nullopt;
            const size_t x = v->find('x');
            constexpr int Largest = 8192;
            if (x == std::string::npos || !ParseInt(v->substr(0, x), line.Width) ||
                !ParseInt(v->substr(x + 1), line.Height) || line.Width < 16 || line.Height < 16 ||
                line.Width > Largest || line.Height > Largest)
                return refuse(bad(arg, what, *v));
            drawnOnly = arg;
        } else if (arg == "--stats") {
            line.Stats = true;
            drawnOnly = arg;
        } else if (arg == "--samples") {
            const std::string what = "0 (no smoothing of edges), 2, 4 or 8";
            auto v = value(i, arg, what);
            if (!v) return std::nullopt;
            int samples = 0;
            if (!ParseInt(*v, samples) || (samples != 0 && samples != 2 && samples != 4 && samples != 8))
                return refuse(bad(arg, what, *v));
            line.Samples = samples;
            drawnOnly = arg;
        } else if (arg == "--ad-fill") {
            const std::string what = "a share of ad loads between 0 and 1, such as 0.7";
            auto v = value(i, arg, what);
            if (!v) return std::nullopt;
            double fill = 0;
            if (!ParseDouble(*v, fill) || fill < 0 || fill > 1) return refuse(bad(arg, what, *v));
            line.AdFill = fill;
        } else if (arg == "--ad-latency") {
            const std::string what = "seconds between 0 and 600, such as 1.5";
            auto v = value(i, arg, what);
            if (!v) return std::nullopt;
            double latency = 0;
            if (!ParseDouble(*v, latency) || latency < 0 || latency > 600) return refuse(bad(arg, what, *v));
            line.AdLatency = latency;
        } else if (arg == "--autoplay") {
            line.Autoplay = true;
        } else if (arg == "--levels") {
            const std::string what = "a positive whole number of levels, such as 5";
            auto v = value(i, arg, what);
            if (!v) return std::nullopt;
            if (!ParseInt(*v, line.AutoplayLevels) || line.AutoplayLevels <= 0) return refuse(bad(arg, what, *v));
            autoplayOnly = arg;
        } else if (arg == "--world") {
            const std::string what = "a world index, 0 for the first world";
            auto v = value(i, arg, what);
            if (!v) return std::nullopt;
            int world = 0;
            if (!ParseInt(*v, world) || world < 0) return refuse(bad(arg, what, *v));
            line.AutoplayWorld = world;
            autoplayOnly = arg;
        } else if (arg == "--policy") {
            const std::string what = "cheapest, speed, workers or strength";
            auto v = value(i, arg, what);
            if (!v) return std::nullopt;
            if (*v == "cheapest") line.Policy = UpgradePolicy::Cheapest;
            else if (*v == "speed") line.Policy = UpgradePolicy::Speed;
            else if (*v == "workers") line.Policy = UpgradePolicy::Workers;
            else if (*v == "strength") line.Policy = UpgradePolicy::Strength;
            else return refuse(bad(arg, what, *v));
            autoplayOnly = arg;
        } else if (arg == "--bonuses") {
            const std::string what = "always or never";
            auto v = value(i, arg, what);
            if (!v) return std::nullopt;
            if (*v == "always") line.Bonuses = BonusPolicy::Always;
            else if (*v == "never") line.Bonuses = BonusPolicy::Never;
            else return refuse(bad(arg, what, *v));
            autoplayOnly = arg;
        } else if (arg == "--monkey") {
            line.Monkey = true;
            line.Headless = true;
            if (headlessBy.empty()) headlessBy = arg;
        } else if (arg == "--wall-seconds") {
            const std::string what = "a positive number of seconds on the clock, such as 120";
            auto v = value(i, arg, what);
            if (!v) return std::nullopt;
            double wall = 0;
            if (!ParseDouble(*v, wall) || wall <= 0) return refuse(bad(arg, what, *v));
            line.WallSeconds = wall;
        } else if (arg == "--json") {
            line.Json = true;
            autoplayOnly = arg;
        } else if (arg == "--window") {
            line.AutoplayWindow = true;
            autoplayOnly = arg;
        } else if (arg == "--draw-every") {
            const std::string what = "a positive whole number of frames, such as 30";
            auto v = value(i, arg, what);
            if (!v) return std::nullopt;
            if (!ParseInt(*v, line.DrawEvery) || line.DrawEvery <= 0) return refuse(bad(arg, what, *v));
            drawEveryGiven = true;
        } else {
            return refuse(UnknownOption(arg));
        }
    }
    auto pick = [&](const std::string& a, const std::string& b, const std::string& why) {
        return refuse(a + " " + why + ", so it cannot run with " + b + "; drop one of them");
    };
    if (line.Monkey && line.Autoplay)
        return refuse("--monkey and --autoplay are two different players; pick one of them");
    if (!line.Screenshot.empty() && line.Autoplay) return pick("--screenshot", "--autoplay", "draws the game");
    if (!line.Screenshot.empty() && line.Headless) return pick("--screenshot", headlessBy, "draws the game");
    if (line.AutoplayWindow && line.Headless) return pick("--window", headlessBy, "draws the game");
    if (!drawnOnly.empty() && (line.Headless || (line.Autoplay && !line.AutoplayWindow)))
        return pick(drawnOnly, line.Autoplay ? "--autoplay" : headlessBy, "is for the window and screenshots");
    if (secondsGiven && line.Autoplay)
        return refuse("--autoplay plays until --levels levels are won, so --seconds does not apply; drop --seconds");
    if (framesGiven && line.Screenshot.empty())
        return refuse("--frames counts the frames before a screenshot; add --screenshot FILE, or drop --frames");
    if (line.WallSeconds && !line.Monkey)
        return refuse("--wall-seconds is the monkey's clock limit; add --monkey, or drop --wall-seconds");
    if (!autoplayOnly.empty() && !line.Autoplay)
        return refuse(autoplayOnly + " only applies with --autoplay; add --autoplay, or drop " + autoplayOnly);
    if (drawEveryGiven && !line.AutoplayWindow)
        return refuse("--draw-every paces the autoplay's window; add --autoplay --window, or drop --draw-every");
    return line;
}

} // namespace app
