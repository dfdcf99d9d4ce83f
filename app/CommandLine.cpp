/*
 * Turns the program's arguments into a CommandLine, with one table behind the parsing, the typo
 * hints, the refusals and the flag part of the help text. Flags() builds that table once; an entry
 * carries its value's kind and range, a Store that writes the result and, where needed, a Conflict
 * that judges the finished line. Parse() walks the arguments in order, stores each flag as it
 * meets it, and runs the conflict checks only after the last one, so the order of the flags does
 * not decide which combinations pass. Usage() prints the same entries group by group.
 */
#include "app/CommandLine.h"

#include "app/BuildInfo.h"

#include <algorithm>
#include <sstream>
#include <string_view>
#include <vector>

namespace app {

namespace {

using Kind = Flag::Kind;
using Group = Flag::Group;
using Value = Flag::Value;

// --monkey sets Headless too, so Headless alone cannot tell which flag the player typed. Monkey is
// asked first to let the message name the right one.
std::string HeadlessBy(const CommandLine& line) { return line.Monkey ? "--monkey" : "--headless"; }

// Joins a clash message from three parts, with `why` as a verb phrase about `flag`.
// Pick("--window", "--headless", "draws the game") reads "--window draws the game, so it cannot
// run with --headless; drop one of them".
std::string Pick(std::string_view flag, std::string_view other, std::string_view why) {
    return std::string(flag) + " " + std::string(why) + ", so it cannot run with " + std::string(other) +
           "; drop one of them";
}

// Has the shape of a Flag's Conflict, so table entries name it directly; an empty result means no
// clash. The flag's name comes in as an argument because several entries share the function.
std::string AutoplayOnly(const CommandLine& line, std::string_view name) {
    const std::string flag(name);
    return line.Autoplay ? "" : flag + " only applies with --autoplay; add --autoplay, or drop " + flag;
}

// --size, --stats, --samples: they shape what is drawn.
std::string DrawnOnly(const CommandLine& line, std::string_view name) {
    // Nothing is drawn in a headless run, nor in an autoplay without --window. --monkey is covered
    // by the first test, as it sets Headless. A screenshot sets neither field and passes.
    if (!line.Headless && !(line.Autoplay && !line.AutoplayWindow)) return "";
    return Pick(name, line.Autoplay ? "--autoplay" : HeadlessBy(line), "is for the window and screenshots");
}

// Edits (insert, delete, replace) from one word to the other.
size_t Distance(std::string_view a, std::string_view b) {
    // One row stands in for the whole edit table: before pass i, row[j] is the distance from the
    // first i - 1 letters of `a` to the first j letters of `b`. From "sed" to "seed" the row goes
    // 0 1 2 3 4, then 1 0 1 2 3, then 2 1 0 1 2, then 3 2 1 1 1, so the answer is the last cell,
    // 1.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        // The cell up and to the left is overwritten before the next column needs it, so its old
        // value is carried along in `diagonal`.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            // The candidates are dropping a letter of `a`, adding one of `b`, and keeping or
            // swapping the pair, which is free when the letters match. row[j] still belongs to the
            // previous pass here, while row[j - 1] is already from this one.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Words the error for an argument that matches no flag, with a hint when a flag's name is at most
// two edits away. "--seconds=5" has two characters too many, so it is answered with "--seconds".
// An argument of dashes alone, or an empty one, becomes just "--", which is four edits from even
// the shortest names and gets no hint.
std::string UnknownOption(const std::string& arg) {
    // Compared with its dashes made right: "-seconds" and "headless" are near misses too.
    const std::string flag = "--" + arg.substr(std::min(arg.find_first_not_of('-'), arg.size()));
    std::string_view nearest;
    size_t best = 3; // two slips at most count as a typo
    for (const Flag& option : CommandLine::Flags()) {
        const size_t distance = Distance(flag, option.Name);
        // Strictly smaller, so on a tie the flag that stands first in the table is suggested.
        if (distance < best) {
            best = distance;
            nearest = option.Name;
        }
    }
    // The search above needs the raw text, but the message shows the escaped one: a line break
    // inside the argument would otherwise split an error that has to stay on one line.
    const std::string shown = Escaped(arg);
    const std::string what = arg.rfind('-', 0) == 0
                                 ? "unknown option '" + shown + "'"
                                 : "unexpected '" + shown + "' (every mode and option is a flag, each value right after its flag)";
    return nearest.empty() ? what : what + "; did you mean " + std::string(nearest) + "?";
}

// Fills `text` into lines of at most `width` characters: the first after
// `head`, the rest indented as deep as the first line's text.
void Wrapped(std::ostream& out, const std::string& head, std::string_view text) {
    constexpr size_t Indent = 22, Width = 80;
    std::string line = head;
    // At least two blanks must separate the head from its text, so a head of 21 characters or more
    // gets a line of its own. "  --safe-area T,R,B,L" is exactly 21 and does; "  --screenshot
    // FILE" has 19 and is padded to 22 instead.
    if (line.size() + 1 >= Indent) {
        out << line << "\n";
        line.clear();
    }
    line.resize(Indent, ' ');
    bool first = true;
    std::istringstream words{std::string(text)};
    for (std::string word; words >> word;) {
        // `first` marks a line that holds only its head or its indent so far. Such a line takes
        // the next word whatever its length, so an overlong word sticks out past the width instead
        // of leaving a blank line above it.
        if (!first && line.size() + 1 + word.size() > Width) {
            out << line << "\n";
            line.assign(Indent, ' ');
            first = true;
        }
        line += (first ? "" : " ") + word;
        first = false;
    }
    out << line << "\n";
}

// Prints one group's flags in table order, with default and range in brackets after the help:
// --frames ends in "(default 180; from 1 to 1000000)".
void Listed(std::ostream& out, Group group) {
    for (const Flag& flag : CommandLine::Flags()) {
        if (flag.Section != group) continue;
        std::string head = "  " + std::string(flag.Name);
        if (!flag.Meta.empty()) head += " " + std::string(flag.Meta);
        std::string text(flag.Help);
        std::string notes;
        if (!flag.Default.empty()) notes = "default " + std::string(flag.Default);
        // The Help of a Word flag already spells out its choices, so repeating RangeText() would
        // print them twice. Refusals still use it.
        if (flag.Type != Kind::Word)
            if (const std::string range = flag.RangeText(); !range.empty())
                notes += (notes.empty() ? "" : "; ") + range;
        if (!notes.empty()) text += " (" + notes + ")";
        Wrapped(out, head, text);
    }
}

} // namespace

// Every flag the game takes, in the order --help lists them. A numeric
// flag's range is checked here and named in --help; nothing reaches a
// conversion that could overflow (a headless run's frames are an int).
const std::vector<Flag>& CommandLine::Flags() {
    // A static local: the lambda runs on the first call only, and later calls return the same
    // vector, so positions in it stay valid. Designated initializers must follow the order in
    // which Flag declares its members, and a new entry has to keep to that order too.
    static const std::vector<Flag> flags = [] {
        std::vector<Flag> all;
        auto add = [&all](Flag flag) { all.push_back(std::move(flag)); };
        // Modes
        add({.Name = "--headless", .Section = Group::Mode,
             .Help = "the real game with no window, as fast as the machine allows, for --seconds of game "
                     "time, printing each level started and won",
             .Store = [](CommandLine& l, const Value&) { l.Headless = true; }});
        add({.Name = "--autoplay", .Section = Group::Mode,
             .Help = "headless (or with --window, in a window), a simulated player: wins --levels levels "
                     "buying upgrades as it goes, reports each one and a summary",
             .Store = [](CommandLine& l, const Value&) { l.Autoplay = true; }});
        add({.Name = "--monkey", .Section = Group::Mode,
             .Help = "headless, random taps, back keys, pauses, restarts, ad outcomes and clock jumps for "
                     "--seconds of game time, the game's invariants checked every frame; stops with a "
                     "report on the first broken rule",
             .Store = [](CommandLine& l, const Value&) { l.Monkey = l.Headless = true; },
             .Conflict = [](const CommandLine& l, std::string_view) -> std::string {
                 // The check sits on this side only. That is enough, because conflicts are judged
                 // once both flags have been stored, whichever came first.
                 return l.Autoplay ? "--monkey and --autoplay are two different players; pick one of them" : "";
             }});
        add({.Name = "--screenshot", .Type = Kind::Text, .Section = Group::Mode, .Meta = "FILE",
             .Noun = "the PNG file to write", .Example = "shot.png",
             .Help = "play --frames frames in a hidden window, write the last one to FILE (a PNG) and exit; "
                     "needs a display (xvfb-run works)",
             .Store = [](CommandLine& l, const Value& v) { l.Screenshot = v.Text; },
             .Conflict = [](const CommandLine& l, std::string_view name) -> std::string {
                 // AutoplayWindow is not looked at, so a screenshot is refused for an autoplay in
                 // a window as well.
                 if (l.Autoplay) return Pick(name, "--autoplay", "draws the game");
                 if (l.Headless) return Pick(name, HeadlessBy(l), "draws the game");
                 return "";
             }});
        // --help and --version only set RunMode. The rest of the line is still read and checked,
        // so a wrong flag beside --help is an error, and with both given the later one wins.
        add({.Name = "--help", .Alias = "-h", .Section = Group::Mode, .Help = "print this text and exit",
             .Store = [](CommandLine& l, const Value&) { l.RunMode = Mode::Help; }});
        add({.Name = "--version", .Section = Group::Mode, .Help = "print the version and exit",
             .Store = [](CommandLine& l, const Value&) { l.RunMode = Mode::Version; }});
        // Every mode
        add({.Name = "--seed", .Type = Kind::Whole, .Meta = "S", .Noun = "a whole number", .Example = "7",
             .Help = "seed the game's random numbers", .WholeLeast = 0, .WholeMost = UINT64_MAX,
             .Store = [](CommandLine& l, const Value& v) { l.Seed = v.Whole; }});
        add({.Name = "--data-dir", .Type = Kind::Text, .Meta = "DIR", .Noun = "a folder for saves and preferences",
             .Example = "/tmp/piecework",
             .Help = "keep saves and preferences in DIR (also: PIECEWORK_DATA_DIR)",
             .Store = [](CommandLine& l, const Value& v) { l.DataFolder = v.Text; }});
        // Only the path is stored here. Whether the folder holds worlds.json is tested in
        // ContentLocation::Resolve().
        add({.Name = "--content", .Type = Kind::Text, .Meta = "DIR",
             .Noun = "the folder that holds the game's worlds.json",
             .Help = "read the game's content from DIR instead of the installed one",
             .Store = [](CommandLine& l, const Value& v) { l.ContentFolder = v.Text; }});
        // 0 is a valid share, so AdFill is an optional: a flag left out must differ from
        // "--ad-fill 0". The same holds for AdLatency below.
        add({.Name = "--ad-fill", .Type = Kind::Number, .Meta = "F", .Noun = "a share of ad loads",
             .Example = "0.7", .Help = "house ads: share of ad loads that find an ad", .Least = 0, .Most = 1,
             .Store = [](CommandLine& l, const Value& v) { l.AdFill = v.Number; }});
        add({.Name = "--ad-latency", .Type = Kind::Number, .Meta = "S", .Noun = "seconds", .Example = "1.5",
             .Help = "house ads: seconds from an ad request to its answer; house_ads.json in the data "
                     "folder holds both ad settings too",
             .Least = 0, .Most = 600,
             .Store = [](CommandLine& l, const Value& v) { l.AdLatency = v.Number; }});
        // Window and screenshots
        add({.Name = "--size", .Type = Kind::Size, .Section = Group::Drawn, .Meta = "WxH", .Noun = "WIDTHxHEIGHT,",
             .Example = "540x960", .Default = "540x960",
             .Help = "window size in points, or the screenshot's pixels", .WholeLeast = 16, .WholeMost = 8192,
             .Store = [](CommandLine& l, const Value& v) {
                 // The limits of 16 and 8192 make both casts to int lossless. The comma at the end
                 // of Noun is wanted, since Described() puts the range right behind it:
                 // "WIDTHxHEIGHT, each side from 16 to 8192 (such as 540x960)".
                 l.Width = static_cast<int>(v.Width);
                 l.Height = static_cast<int>(v.Height);
             },
             .Conflict = DrawnOnly});
        add({.Name = "--frames", .Type = Kind::Whole, .Section = Group::Drawn, .Meta = "N",
             .Noun = "a whole number of frames", .Example = "600", .Default = "180",
             .Help = "screenshot: frames of 1/60 s to play first", .WholeLeast = 1, .WholeMost = 1000000,
             .Store = [](CommandLine& l, const Value& v) { l.Frames = static_cast<int>(v.Whole); },
             .Conflict = [](const CommandLine& l, std::string_view) -> std::string {
                 // Read() refuses empty text, so an empty path here can only mean that
                 // --screenshot was not given.
                 return l.Screenshot.empty() ? "--frames counts the frames before a screenshot; add --screenshot "
                                               "FILE, or drop --frames"
                                             : "";
             }});
        add({.Name = "--stats", .Section = Group::Drawn,
             .Help = "print the time to the first drawn frame, the frame times (p50, p95, p99, worst) and resident memory",
             .Store = [](CommandLine& l, const Value&) { l.Stats = true; }, .Conflict = DrawnOnly});
        // Store gets the index of the word, not its number: 1, 2 and 3 are shifted to 2, 4 and 8,
        // while index 0 needs its own case because 1u << 0 would be 1. Reordering Words would
        // break this.
        add({.Name = "--samples", .Type = Kind::Word, .Section = Group::Drawn, .Meta = "N", .Default = "4",
             .Help = "samples a pixel for smooth edges: 0 (none), 2, 4 or 8; a window on a machine with no "
                     "graphics device gets 0, as GL draws on the processor there: 16 MiB and time",
             .Words = {"0", "2", "4", "8"},
             .Store = [](CommandLine& l, const Value& v) { l.Samples = static_cast<int>(v.Word == 0 ? 0 : 1u << v.Word); },
             .Conflict = DrawnOnly});
        add({.Name = "--safe-area", .Type = Kind::Edges, .Section = Group::Drawn, .Meta = "T,R,B,L",
             .Noun = "four pixel counts, top, right, bottom and left,", .Example = "90,0,60,0",
             .Help = "act as a screen that keeps these pixels at its edges for itself (a notch, a gesture "
                     "bar): the interface and the stage stay inside them",
             .WholeLeast = 0, .WholeMost = 2000,
             .Store = [](CommandLine& l, const Value& v) {
                 // The edges keep the order in which Read() filled them, so "90,0,60,0" reserves
                 // 90 pixels at the top and 60 at the bottom.
                 for (size_t edge = 0; edge < 4; ++edge) l.SafeArea[edge] = static_cast<int>(v.Edges[edge]);
             },
             .Conflict = DrawnOnly});
        // Headless and monkey
        add({.Name = "--seconds", .Type = Kind::Number, .Section = Group::Headless, .Meta = "N",
             .Noun = "a number of seconds", .Example = "120", .Default = "60",
             .Help = "stop after N seconds of game time", .Least = 0, .Most = 1e7, .AboveLeast = true,
             .Store = [](CommandLine& l, const Value& v) { l.Seconds = v.Number; },
             .Conflict = [](const CommandLine& l, std::string_view) -> std::string {
                 // The upper limit of 1e7 seconds makes 600 million frames at 60 a second, which
                 // still fits an int. AboveLeast shuts out 0 itself, so a run has some time to
                 // play.
                 return l.Autoplay ? "--autoplay plays until --levels levels are won, so --seconds does not "
                                     "apply; drop --seconds"
                                   : "";
             }});
        add({.Name = "--wall-seconds", .Type = Kind::Number, .Section = Group::Headless, .Meta = "N",
             .Noun = "a number of seconds on the clock", .Example = "120",
             .Help = "monkey: also stop after N seconds on the clock", .Least = 0, .Most = 1e7, .AboveLeast = true,
             .Store = [](CommandLine& l, const Value& v) { l.WallSeconds = v.Number; },
             .Conflict = [](const CommandLine& l, std::string_view) -> std::string {
                 // Asks for Monkey rather than Headless, so a plain --headless run is refused as
                 // well.
                 return l.Monkey ? "" : "--wall-seconds is the monkey's clock limit; add --monkey, or drop "
                                        "--wall-seconds";
             }});
        // Autoplay
        add({.Name = "--levels", .Type = Kind::Whole, .Section = Group::Autoplay, .Meta = "N",
             .Noun = "a whole number of levels", .Example = "5", .Default = "10", .Help = "levels to win",
             .WholeLeast = 1, .WholeMost = 1000000,
             .Store = [](CommandLine& l, const Value& v) { l.AutoplayLevels = static_cast<int>(v.Whole); },
             .Conflict = AutoplayOnly});
        // World 0 is a real choice, so AutoplayWorld is an optional: 0 could not also stand for
        // "not given".
        add({.Name = "--world", .Type = Kind::Whole, .Section = Group::Autoplay, .Meta = "W",
             .Noun = "a world index", .Example = "0 for the first world",
             .Help = "play in world W, 0 being the first; the worlds before it are opened", .WholeLeast = 0,
             .WholeMost = 99,
             .Store = [](CommandLine& l, const Value& v) { l.AutoplayWorld = static_cast<int>(v.Whole); },
             .Conflict = AutoplayOnly});
        // The word's index is cast straight to UpgradePolicy, so Words must follow the enum's
        // order: cheapest 0, speed 1, workers 2, strength 3.
        add({.Name = "--policy", .Type = Kind::Word, .Section = Group::Autoplay, .Meta = "P",
             .Default = "cheapest",
             .Help = "what to buy: cheapest, speed, workers or strength; a track at its top falls back to "
                     "the cheapest",
             .Words = {"cheapest", "speed", "workers", "strength"},
             .Store = [](CommandLine& l, const Value& v) { l.Policy = static_cast<UpgradePolicy>(v.Word); },
             .Conflict = AutoplayOnly});
        add({.Name = "--bonuses", .Type = Kind::Word, .Section = Group::Autoplay, .Meta = "B", .Default = "never",
             .Help = "always: take every bonus offer as it appears (watching the ad); never: take none",
             .Words = {"always", "never"},
             .Store = [](CommandLine& l, const Value& v) {
                 // A cast like the one for --policy would swap the meanings here: Words starts
                 // with always, but BonusPolicy starts with Never.
                 l.Bonuses = v.Word == 0 ? BonusPolicy::Always : BonusPolicy::Never;
             },
             .Conflict = AutoplayOnly});
        add({.Name = "--json", .Section = Group::Autoplay, .Help = "report as JSON lines",
             .Store = [](CommandLine& l, const Value&) { l.Json = true; }, .Conflict = AutoplayOnly});
        add({.Name = "--window", .Section = Group::Autoplay,
             .Help = "play in a window instead of headless, still as fast as the machine allows; needs a "
                     "display; --size and --stats (resident memory after the levels, by where it lies) apply",
             .Store = [](CommandLine& l, const Value&) { l.AutoplayWindow = true; },
             .Conflict = [](const CommandLine& l, std::string_view name) -> std::string {
                 // Headless is asked first so that "--monkey --window" is told the two clash.
                 // AutoplayOnly() would advise adding --autoplay, which --monkey refuses.
                 if (l.Headless) return Pick(name, HeadlessBy(l), "draws the game");
                 return AutoplayOnly(l, name);
             }});
        add({.Name = "--draw-every", .Type = Kind::Whole, .Section = Group::Autoplay, .Meta = "N",
             .Noun = "a whole number of frames", .Example = "30", .Default = "1: all",
             .Help = "with --window: draw one frame in N, for slow software GL", .WholeLeast = 1,
             .WholeMost = 3600,
             .Store = [](CommandLine& l, const Value& v) { l.DrawEvery = static_cast<int>(v.Whole); },
             .Conflict = [](const CommandLine& l, std::string_view) -> std::string {
                 // Looking at AutoplayWindow is enough: a --window without --autoplay has been
                 // refused by now, as its entry stands earlier in the table.
                 return l.AutoplayWindow ? "" : "--draw-every paces the autoplay's window; add --autoplay "
                                                "--window, or drop --draw-every";
             }});
        return all;
    }();
    return flags;
}

// The flag entries come from the table through Listed(), so a new flag appears by itself once its
// Section is one of the five listed here. The text around them is fixed: a change to the JSON
// report, the data folder's files or the exit codes has to be carried over by hand.
std::string CommandLine::Usage() {
    std::ostringstream out;
    out << "Usage: piecework [MODE] [OPTIONS]\n"
           "\n"
           "Piecework, a casual 3D idle builder: a crew of small workers builds each level's\n"
           "structure from the parts on a truck; every placed part pays coins, coins buy\n"
           "upgrades, and worlds open one after another.\n"
           "\n"
           "Modes:\n";
    // Playing with no mode flag has no table entry, so its line goes to Wrapped() directly, in the
    // same columns as those from Listed().
    Wrapped(out, "  (no mode flag)",
            "play in a 540x960 portrait window; with no display, the game runs headless instead (and says so)");
    Listed(out, Group::Mode);
    out << "\n"
           "Without --data-dir, autoplay and screenshots play a fresh game in a scratch\n"
           "folder of their own, so the player's save is never touched.\n"
           "\n"
           "Options for every mode:\n";
    Listed(out, Group::Every);
    out << "\nWindow and screenshot options:\n";
    Listed(out, Group::Drawn);
    out << "\nHeadless and monkey options:\n";
    Listed(out, Group::Headless);
    out << "\nAutoplay options:\n";
    Listed(out, Group::Autoplay);
    out << "\n"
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
           "  for a screenshot, a stalled autoplay level); 2 a wrong command line; 128 + N\n"
           "  stopped by signal N (SIGTERM 15, SIGINT 2, SIGHUP 1), progress saved first.\n"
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

// Stops at the first problem and returns only the error, so a caller never sees a half-filled
// line. A flag given twice is stored twice, and the later value stands.
std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
    const std::vector<Flag>& flags = Flags();
    CommandLine line;
    // Remembers which entries were typed, because the stored values cannot tell: "--frames 180"
    // leaves the same fields as no --frames at all.
    std::vector<bool> given(flags.size(), false);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Names and aliases must match exactly. The test for an empty Alias keeps an empty
        // argument from matching a flag that has none.
        const auto found = std::find_if(flags.begin(), flags.end(), [&](const Flag& flag) {
            return arg == flag.Name || (!flag.Alias.empty() && arg == flag.Alias);
        });
        if (found == flags.end()) {
            error = UnknownOption(arg);
            return std::nullopt;
        }
        Flag::Value value;
        if (found->TakesValue()) {
            // A value is never empty and never the next flag: "--seconds --headless" forgot one.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0 || args[i + 1].empty()) {
                // Only a double dash counts as the next flag. In "--seconds -5" the value goes on
                // to Read(), and the message names the allowed range instead of a missing value.
                error = found->Missing();
                return std::nullopt;
            }
            // ++i steps over the value so that the loop does not take it for a flag. From here on
            // args[i] is the value, which is what Refusal() quotes.
            if (!found->Read(args[++i], value)) {
                error = found->Refusal(args[i]);
                return std::nullopt;
            }
        }
        // A switch arrives with `value` untouched, and its Store ignores it.
        found->Store(line, value);
        given[static_cast<size_t>(found - flags.begin())] = true;
    }
    // In table order, so the modes that exclude each other are named first.
    for (size_t f = 0; f < flags.size(); ++f) {
        // Flags at their defaults are not judged; otherwise Frames = 180 would demand a
        // --screenshot in an ordinary game.
        if (!given[f] || !flags[f].Conflict) continue;
        // The name is handed over because DrawnOnly() and AutoplayOnly() serve several entries and
        // have to say which one clashed.
        if (std::string why = flags[f].Conflict(line, flags[f].Name); !why.empty()) {
            error = std::move(why);
            return std::nullopt;
        }
    }
    return line;
}

} // namespace app
