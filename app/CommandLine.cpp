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

} // namespace

std::string CommandLine::Usage() {
    std::ostringstream out;
    out << "Usage: piecework [options]\n"
           "\n"
           "Plays Piecework. Without a display client in this build, the game runs headless.\n"
           "\n"
           "Options:\n"
           "  --headless          run without a window, as fast as the machine allows\n"
           "  --seconds N         headless: stop after N seconds of game time (default 60)\n"
           "  --seed S            seed the game's random numbers (a whole number)\n"
           "  --data-dir DIR      keep saves and preferences in DIR (also: PIECEWORK_DATA_DIR)\n"
           "  --content DIR       read the game's content from DIR\n"
           "  --version           print the version and exit\n"
           "  --help              print this text and exit\n"
           "\n"
           "Examples:\n"
           "  piecework --headless --seconds 120\n"
           "  piecework --headless --data-dir /tmp/piecework-test\n";
    return out.str();
}

std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
    CommandLine line;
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
        } else {
            error = "unknown option '" + arg + "' (see --help)";
            return std::nullopt;
        }
    }
    return line;
}

} // namespace app
