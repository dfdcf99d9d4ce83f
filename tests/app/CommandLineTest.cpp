/*
 * Pins what the command line accepts, how it words refusals and what its help says, all through
 * CommandLine::Parse, Usage and Flags. Parse gives a result that tests false for a refused line
 * and puts the reason in the string passed to it, and the tests look at both. Fixed tables cover
 * chosen lines, while the range test builds its values from the flag table itself, with
 * WithContext adding the companion flags and HelpOf cutting out the matching help text. The tests
 * share no state and can run in any order.
 */
#include "app/BuildInfo.h"
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using app::CommandLine;
using Args = std::vector<std::string>;

// Renders a case as one line of text for the failure trace. An empty argument is drawn as '' so
// that it can be seen: {"--seconds", ""} becomes --seconds '' where a plain join would look like a
// missing value.
std::string Joined(const Args& args) {
    std::string text;
    for (const auto& arg : args) text += (text.empty() ? "" : " ") + (arg.empty() ? std::string("''") : arg);
    return text;
}

TEST(CommandLineTest, NoArgumentsPlaysInAWindowWithTheDefaults) {
    std::string error;
    const auto line = CommandLine::Parse({}, error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->RunMode, CommandLine::Mode::Play);
    EXPECT_FALSE(line->Headless);
    EXPECT_FALSE(line->Autoplay);
    EXPECT_FALSE(line->Monkey);
    EXPECT_TRUE(line->Screenshot.empty());
    EXPECT_EQ(line->Seconds, 60);
    EXPECT_EQ(line->Frames, 180);
    EXPECT_EQ(line->Width, 540);
    EXPECT_EQ(line->Height, 960);
    EXPECT_EQ(line->AutoplayLevels, 10);
    EXPECT_FALSE(line->AutoplayWorld);
    EXPECT_EQ(line->Policy, CommandLine::UpgradePolicy::Cheapest);
    EXPECT_EQ(line->Bonuses, CommandLine::BonusPolicy::Never);
    // Seed, AdFill and AdLatency can be unset, and that has to stay distinct from zero: the next
    // test expects --seed 0 and --ad-fill 0 to arrive as real values.
    EXPECT_FALSE(line->Seed);
    EXPECT_FALSE(line->AdFill);
    EXPECT_FALSE(line->AdLatency);
    EXPECT_TRUE(line->DataFolder.empty());
    EXPECT_TRUE(line->ContentFolder.empty());
    EXPECT_TRUE(error.empty());
}

// Each case pairs a line with a check that runs on its parsed result, so one row can look at
// several fields. The rows carry the companion flags that a flag needs, such as --autoplay beside
// --levels, because a line without them is refused as a whole.
TEST(CommandLineTest, EveryFlagReachesItsField) {
    using Check = std::function<void(const CommandLine&)>;
    const struct {
        Args Line;
        Check Expect;
    } cases[] = {
        {{"--help"}, [](const CommandLine& l) { EXPECT_EQ(l.RunMode, CommandLine::Mode::Help); }},
        {{"-h"}, [](const CommandLine& l) { EXPECT_EQ(l.RunMode, CommandLine::Mode::Help); }},
        {{"--version"}, [](const CommandLine& l) { EXPECT_EQ(l.RunMode, CommandLine::Mode::Version); }},
        {{"--headless"}, [](const CommandLine& l) { EXPECT_TRUE(l.Headless); }},
        {{"--headless", "--seconds", "2.5"}, [](const CommandLine& l) { EXPECT_EQ(l.Seconds, 2.5); }},
        {{"--seconds", "1e3", "--headless"}, [](const CommandLine& l) { EXPECT_EQ(l.Seconds, 1000); }},
        {{"--seed", "18446744073709551615"},
         [](const CommandLine& l) { EXPECT_EQ(l.Seed, uint64_t{18446744073709551615u}); }},
        {{"--seed", "0"}, [](const CommandLine& l) { EXPECT_EQ(l.Seed, uint64_t{0}); }},
        {{"--data-dir", "/tmp/pw data"}, [](const CommandLine& l) { EXPECT_EQ(l.DataFolder, "/tmp/pw data"); }},
        {{"--content", "some/where"}, [](const CommandLine& l) { EXPECT_EQ(l.ContentFolder, "some/where"); }},
        {{"--screenshot", "a.png"},
         [](const CommandLine& l) {
             EXPECT_EQ(l.Screenshot, "a.png");
             EXPECT_FALSE(l.Headless);
         }},
        {{"--screenshot", "a.png", "--frames", "600", "--size", "16x8192"},
         [](const CommandLine& l) {
             // The row uses 16 and 8192, the two ends of the range for a side, so an off-by-one in
             // either bound fails here; the refusal test has 15 and 8193.
             EXPECT_EQ(l.Frames, 600);
             EXPECT_EQ(l.Width, 16);
             EXPECT_EQ(l.Height, 8192);
         }},
        {{"--size", "720x1280", "--stats"},
         [](const CommandLine& l) {
             EXPECT_EQ(l.Width, 720);
             EXPECT_EQ(l.Height, 1280);
             EXPECT_TRUE(l.Stats);
         }},
        {{"--ad-fill", "0", "--ad-latency", "600"},
         [](const CommandLine& l) {
             EXPECT_EQ(l.AdFill, 0.0);
             EXPECT_EQ(l.AdLatency, 600.0);
         }},
        {{"--headless", "--ad-fill", "1", "--ad-latency", "0"},
         [](const CommandLine& l) {
             EXPECT_EQ(l.AdFill, 1.0);
             EXPECT_EQ(l.AdLatency, 0.0);
         }},
        {{"--autoplay"},
         [](const CommandLine& l) {
             EXPECT_TRUE(l.Autoplay);
             EXPECT_FALSE(l.Monkey);
         }},
        {{"--autoplay", "--levels", "3", "--world", "2", "--policy", "workers", "--bonuses", "always", "--json"},
         [](const CommandLine& l) {
             EXPECT_EQ(l.AutoplayLevels, 3);
             EXPECT_EQ(l.AutoplayWorld, 2);
             EXPECT_EQ(l.Policy, CommandLine::UpgradePolicy::Workers);
             EXPECT_EQ(l.Bonuses, CommandLine::BonusPolicy::Always);
             EXPECT_TRUE(l.Json);
         }},
        {{"--levels", "1", "--autoplay", "--world", "0", "--policy", "speed"},
         [](const CommandLine& l) {
             // --levels stands before the flag it depends on, so that dependency can only be
             // judged once the whole line has been read.
             EXPECT_EQ(l.AutoplayWorld, 0) << "flags before --autoplay count too";
             EXPECT_EQ(l.Policy, CommandLine::UpgradePolicy::Speed);
         }},
        {{"--autoplay", "--policy", "strength", "--bonuses", "never"},
         [](const CommandLine& l) {
             EXPECT_EQ(l.Policy, CommandLine::UpgradePolicy::Strength);
             EXPECT_EQ(l.Bonuses, CommandLine::BonusPolicy::Never);
         }},
        {{"--autoplay", "--window"},
         [](const CommandLine& l) {
             EXPECT_TRUE(l.Autoplay && l.AutoplayWindow);
             EXPECT_FALSE(l.Headless);
             EXPECT_EQ(l.DrawEvery, 1) << "every frame drawn unless asked";
             EXPECT_FALSE(l.Samples) << "the backend chooses unless asked";
         }},
        {{"--window", "--draw-every", "30", "--autoplay", "--stats", "--size", "270x480", "--samples", "0"},
         [](const CommandLine& l) {
             EXPECT_TRUE(l.AutoplayWindow);
             EXPECT_EQ(l.DrawEvery, 30);
             EXPECT_TRUE(l.Stats);
             EXPECT_EQ(l.Width, 270);
             EXPECT_EQ(l.Samples, 0);
         }},
        {{"--samples", "8"}, [](const CommandLine& l) { EXPECT_EQ(l.Samples, 8); }},
        {{"--screenshot", "a.png", "--safe-area", "90,0,60,12"},
         [](const CommandLine& l) { EXPECT_EQ(l.SafeArea, (std::array<int, 4>{90, 0, 60, 12})); }},
        {{}, [](const CommandLine& l) { EXPECT_EQ(l.SafeArea, (std::array<int, 4>{})); }},
        {{"--screenshot", "a.png", "--samples", "2"}, [](const CommandLine& l) { EXPECT_EQ(l.Samples, 2); }},
        {{"--autoplay", "--policy", "speed", "--policy", "cheapest"},
         [](const CommandLine& l) { EXPECT_EQ(l.Policy, CommandLine::UpgradePolicy::Cheapest) << "the last wins"; }},
        {{"--monkey", "--seconds", "600", "--seed", "42", "--data-dir", "d"},
         [](const CommandLine& l) {
             EXPECT_TRUE(l.Monkey);
             EXPECT_TRUE(l.Headless) << "the monkey plays headless";
             EXPECT_EQ(l.Seconds, 600);
             EXPECT_EQ(l.Seed, uint64_t{42});
         }},
        {{"--headless", "--monkey"}, [](const CommandLine& l) {
             EXPECT_TRUE(l.Monkey && l.Headless);
             EXPECT_FALSE(l.WallSeconds) << "no clock limit unless asked";
         }},
        {{"--monkey", "--wall-seconds", "3600", "--seconds", "1e7"},
         [](const CommandLine& l) {
             EXPECT_EQ(l.WallSeconds, 3600.0);
             EXPECT_EQ(l.Seconds, 1e7);
         }},
        {{"--wall-seconds", "0.5", "--monkey"}, [](const CommandLine& l) { EXPECT_EQ(l.WallSeconds, 0.5); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.Line));
        std::string error;
        const auto line = CommandLine::Parse(c.Line, error);
        // An assertion instead of an expectation, because the check below dereferences the result;
        // a refused line ends the whole test, and later rows are then not tried.
        ASSERT_TRUE(line) << error;
        EXPECT_TRUE(error.empty());
        c.Expect(*line);
    }
}

// Each wrong line is refused with a message that says what to do instead.
TEST(CommandLineTest, WrongLinesAreRefusedWithTheFix) {
    // Fix is a piece of the expected message, not always all of it. Some rows quote the full
    // sentence with range and example, and others only the echoed value: --seconds 0 has the long
    // form, --seconds -5 just "not '-5'".
    const struct {
        Args Line;
        std::string Fix;
    } cases[] = {
        // values
        {{"--seconds"}, "--seconds needs a value: a number of seconds above 0, up to 10000000 (such as 120)"},
        {{"--seconds", "--headless"}, "--seconds needs a value: a number of seconds"},
        {{"--seconds", ""}, "--seconds needs a value"},
        {{"--seconds", "0"}, "--seconds takes a number of seconds above 0, up to 10000000 (such as 120), not '0'"},
        {{"--seconds", "-5"}, "not '-5'"},
        {{"--seconds", "ten"}, "not 'ten'"},
        {{"--seconds", "5s"}, "not '5s'"},
        {{"--seconds", "inf"}, "not 'inf'"},
        {{"--seconds", "nan"}, "not 'nan'"},
        {{"--seconds", "1e999"}, "not '1e999'"},
        {{"--seed", "-1"}, "--seed takes a whole number from 0 to 18446744073709551615 (such as 7), not '-1'"},
        {{"--seed", "1.5"}, "not '1.5'"},
        {{"--seed", "18446744073709551616"}, "not '18446744073709551616'"},
        {{"--data-dir"}, "--data-dir needs a value: a folder for saves and preferences (such as /tmp/piecework)"},
        {{"--data-dir", ""}, "--data-dir needs a value"},
        {{"--content"}, "--content needs a value: the folder that holds the game's worlds.json"},
        {{"--screenshot"}, "--screenshot needs a value: the PNG file to write (such as shot.png)"},
        {{"--screenshot", "a.png", "--frames", "0"}, "--frames takes a whole number of frames from 1 to 1000000 (such as 600), not '0'"},
        {{"--screenshot", "a.png", "--frames", "1.5"}, "not '1.5'"},
        {{"--screenshot", "a.png", "--frames", "99999999999"}, "not '99999999999'"},
        {{"--size", "540"}, "--size takes WIDTHxHEIGHT, each side from 16 to 8192 (such as 540x960), not '540'"},
        {{"--size", "15x960"}, "not '15x960'"},
        {{"--size", "540x8193"}, "not '540x8193'"},
        {{"--size", "540X960"}, "not '540X960'"},
        {{"--size", "x960"}, "not 'x960'"},
        {{"--size", "540x960x2"}, "not '540x960x2'"},
        {{"--ad-fill", "1.01"}, "--ad-fill takes a share of ad loads from 0 to 1 (such as 0.7), not '1.01'"},
        {{"--ad-fill", "-0.1"}, "not '-0.1'"},
        {{"--ad-latency", "601"}, "--ad-latency takes seconds from 0 to 600 (such as 1.5), not '601'"},
        {{"--ad-latency", "-1"}, "not '-1'"},
        {{"--autoplay", "--levels", "0"}, "--levels takes a whole number of levels from 1 to 1000000 (such as 5), not '0'"},
        {{"--autoplay", "--world", "-1"}, "--world takes a world index from 0 to 99 (such as 0 for the first world), not '-1'"},
        {{"--autoplay", "--world", "first"}, "not 'first'"},
        {{"--autoplay", "--policy", "fastest"}, "--policy takes cheapest, speed, workers or strength, not 'fastest'"},
        {{"--autoplay", "--policy"}, "--policy needs a value: cheapest, speed, workers or strength"},
        {{"--autoplay", "--bonuses", "sometimes"}, "--bonuses takes always or never, not 'sometimes'"},
        // unknown words
        {{"--secnds", "5"}, "unknown option '--secnds'; did you mean --seconds?"},
        {{"-headless"}, "unknown option '-headless'; did you mean --headless?"},
        {{"headless"}, "unexpected 'headless' (every mode and option is a flag, each value right after its flag); "
                       "did you mean --headless?"},
        {{"--screenshot", "a.png", "b.png"}, "unexpected 'b.png' (every mode and option is a flag"},
        {{"--fullscreen"}, "unknown option '--fullscreen'"},
        // flags that belong to another mode, and modes that exclude each other
        {{"--monkey", "--autoplay"}, "--monkey and --autoplay are two different players; pick one of them"},
        {{"--screenshot", "a.png", "--autoplay"},
         "--screenshot draws the game, so it cannot run with --autoplay; drop one of them"},
        {{"--screenshot", "a.png", "--headless"},
         "--screenshot draws the game, so it cannot run with --headless; drop one of them"},
        {{"--monkey", "--screenshot", "a.png"},
         "--screenshot draws the game, so it cannot run with --monkey; drop one of them"},
        {{"--headless", "--size", "100x100"},
         "--size is for the window and screenshots, so it cannot run with --headless; drop one of them"},
        {{"--stats", "--monkey"},
         "--stats is for the window and screenshots, so it cannot run with --monkey; drop one of them"},
        {{"--autoplay", "--stats"},
         "--stats is for the window and screenshots, so it cannot run with --autoplay; drop one of them"},
        {{"--autoplay", "--seconds", "5"},
         "--autoplay plays until --levels levels are won, so --seconds does not apply; drop --seconds"},
        {{"--frames", "10"}, "--frames counts the frames before a screenshot; add --screenshot FILE, or drop --frames"},
        {{"--headless", "--frames", "10"}, "add --screenshot FILE, or drop --frames"},
        {{"--levels", "3"}, "--levels only applies with --autoplay; add --autoplay, or drop --levels"},
        {{"--world", "1"}, "--world only applies with --autoplay; add --autoplay, or drop --world"},
        {{"--policy", "speed"}, "--policy only applies with --autoplay; add --autoplay, or drop --policy"},
        {{"--bonuses", "always"}, "--bonuses only applies with --autoplay; add --autoplay, or drop --bonuses"},
        {{"--headless", "--json"}, "--json only applies with --autoplay; add --autoplay, or drop --json"},
        {{"--monkey", "--bonuses", "always"}, "--bonuses only applies with --autoplay"},
        {{"--window"}, "--window only applies with --autoplay; add --autoplay, or drop --window"},
        {{"--autoplay", "--window", "--headless"},
         "--window draws the game, so it cannot run with --headless; drop one of them"},
        {{"--autoplay", "--draw-every", "5"},
         "--draw-every paces the autoplay's window; add --autoplay --window, or drop --draw-every"},
        {{"--autoplay", "--window", "--draw-every", "0"},
         "--draw-every takes a whole number of frames from 1 to 3600 (such as 30), not '0'"},
        {{"--autoplay", "--window", "--draw-every", "2.5"}, "not '2.5'"},
        {{"--autoplay", "--window", "--draw-every"}, "--draw-every needs a value: a whole number of frames from 1 to 3600"},
        {{"--samples", "3"}, "--samples takes 0, 2, 4 or 8, not '3'"},
        {{"--safe-area", "90,0,60"}, "--safe-area takes four pixel counts"},
        {{"--headless", "--safe-area", "0,0,0,0"}, "--safe-area is for the window and screenshots"},
        {{"--samples", "16"}, "not '16'"},
        {{"--samples", "-4"}, "not '-4'"},
        {{"--samples"}, "--samples needs a value: 0, 2, 4 or 8"},
        {{"--headless", "--samples", "4"},
         "--samples is for the window and screenshots, so it cannot run with --headless; drop one of them"},
        {{"--autoplay", "--samples", "4"},
         "--samples is for the window and screenshots, so it cannot run with --autoplay; drop one of them"},
        {{"--headless", "--wall-seconds", "60"},
         "--wall-seconds is the monkey's clock limit; add --monkey, or drop --wall-seconds"},
        {{"--monkey", "--wall-seconds"}, "--wall-seconds needs a value: a number of seconds on the clock above 0"},
        {{"--monkey", "--wall-seconds", "0"}, "not '0'"},
        {{"--monkey", "--wall-seconds", "-1"}, "not '-1'"},
        {{"--monkey", "--wall-seconds", "soon"}, "not 'soon'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.Line));
        std::string error;
        EXPECT_FALSE(CommandLine::Parse(c.Line, error));
        EXPECT_NE(error.find(c.Fix), std::string::npos) << "the message was: " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
}

TEST(CommandLineTest, UsageListsEveryModeAndFlagWithExamples) {
    const std::string usage = CommandLine::Usage();
    // The two spaces before and the one after tie the match to the flag's own entry. Without them
    // --seconds would be found inside --wall-seconds, and a flag that is only mentioned in
    // another's text could count as described.
    for (const char* flag : {"--headless", "--seconds", "--seed", "--data-dir", "--content", "--size", "--screenshot",
                             "--frames", "--stats", "--ad-fill", "--ad-latency", "--autoplay", "--levels", "--world",
                             "--policy", "--bonuses", "--json", "--monkey", "--wall-seconds", "--window", "--draw-every",
                             "--samples", "--version", "--help"})
        EXPECT_NE(usage.find(std::string("  ") + flag + " "), std::string::npos) << flag << " is not described";
    const size_t examples = usage.find("\nExamples:\n");
    ASSERT_NE(examples, std::string::npos);
    // The modes are looked for from the heading on, because their names occur in the flag
    // descriptions too and would be found there without a single example.
    const std::string shown = usage.substr(examples);
    for (const char* mode : {"\n  piecework\n", "--headless --seconds", "--autoplay", "--monkey", "--screenshot"})
        EXPECT_NE(shown.find(mode), std::string::npos) << "no example of " << mode;
    // Every example must itself be a line the game accepts.
    std::istringstream lines(usage.substr(examples + std::string("\nExamples:\n").size()));
    std::string text;
    int checked = 0;
    // Reads to the very end of the usage text, so the examples have to be its last section, and
    // each line in it has to hold a command: a blank line fails the assertion below.
    while (std::getline(lines, text)) {
        const size_t at = text.find("piecework");
        ASSERT_NE(at, std::string::npos) << text;
        // 9 is the length of the program's name, so the rest is its arguments: "  piecework
        // --headless --seconds 120" has the name at 2 and leaves " --headless --seconds 120",
        // which gives three words.
        std::istringstream words(text.substr(at + 9));
        Args args;
        // The split is at white space with no regard for quotes, so an example cannot show a value
        // that contains a space.
        for (std::string word; words >> word;) args.push_back(word);
        std::string error;
        EXPECT_TRUE(CommandLine::Parse(args, error)) << text << ": " << error;
        ++checked;
    }
    EXPECT_GE(checked, 5);
    EXPECT_NE(usage.find(std::string(app::build::ContentBesideProgram)), std::string::npos);
    EXPECT_EQ(usage.rfind("Usage: piecework", 0), 0u);
    // A fresh stream over the whole text, since the earlier one began after the heading and has
    // been read to its end. Width is counted in bytes, which equals columns for plain ASCII text.
    std::istringstream all(usage);
    while (std::getline(all, text)) EXPECT_LE(text.size(), 80u) << "wider than a terminal: " << text;
}

// The paragraph of --help that describes `flag`: its first line and the
// lines that carry on its text.
std::string HelpOf(const std::string& usage, std::string_view flag) {
    std::istringstream lines(usage);
    std::string text, paragraph;
    bool inside = false;
    while (std::getline(lines, text)) {
        // An entry starts with two spaces and the flag, followed by a space, or by nothing when
        // the description begins on the next line. The closing space keeps a flag from matching a
        // longer one that starts the same way. Once inside, the first line without the deep indent
        // of a continuation line ends the paragraph.
        if (text.rfind("  " + std::string(flag) + " ", 0) == 0 || text == "  " + std::string(flag)) inside = true;
        else if (inside && text.rfind("                      ", 0) != 0) break;
        if (inside) paragraph += text + "\n";
    }
    return paragraph;
}

// A line that holds `flag value` and whatever the flag needs beside it, so
// only the value can be what is wrong with it.
Args WithContext(const app::Flag& flag, const std::string& value) {
    // The flag and value come first and the companions after them: --frames 0 becomes --frames 0
    // --screenshot a.png. Without the screenshot the line could be refused for its mode, and the
    // range check would go unseen.
    Args line{std::string(flag.Name), value};
    if (flag.Section == app::Flag::Group::Autoplay) line.insert(line.end(), {"--autoplay", "--window"});
    if (flag.Name == "--frames") line.insert(line.end(), {"--screenshot", "a.png"});
    if (flag.Name == "--wall-seconds") line.push_back("--monkey");
    return line;
}

// Every number on the command line has a range: its ends are taken, a step
// past them, and wild numbers (an overflow of the frame count, 1e308, nan,
// infinities) are refused in one line; and --help names the range.
TEST(CommandLineTest, EveryNumericFlagChecksItsRangeAndHelpNamesIt) {
    const std::string usage = CommandLine::Usage();
    int numeric = 0;
    // The cases come from the parser's own table, so a new flag is tested without a new row here,
    // and a range changed in the table but not in the help text fails.
    for (const app::Flag& flag : CommandLine::Flags()) {
        SCOPED_TRACE(std::string(flag.Name));
        std::vector<std::string> good, wild;
        std::vector<std::string> ends;
        auto shown = [](double number) {
            std::ostringstream text;
            // With the stream's default of 6 digits, 10000000 would print as 1e+07 and not be
            // found in the help; 15 digits print it in full.
            text.precision(15);
            text << number;
            return text.str();
        };
        switch (flag.Type) {
        case app::Flag::Kind::Number:
            ends = {shown(flag.Least), shown(flag.Most)};
            // Besides the upper end a middle value is tried, since the lower end may be excluded:
            // --seconds runs from above 0 to 10000000, so its middle is 5000000.
            good = {shown(flag.Most), shown((flag.Least + flag.Most) / 2)};
            // AboveLeast marks an open lower end. --ad-fill takes its 0, which makes it a good
            // value, while --seconds refuses 0, which moves it to the wild ones below.
            if (!flag.AboveLeast) good.push_back(shown(flag.Least));
            // A step of 1 past the ends serves for fractions too: for --ad-fill that is 2 and -1.
            // The rest include forms that a lenient number parser might let through, such as a
            // leading space, hexadecimal, or 1e999, which overflows a double.
            wild = {shown(flag.Most + 1), shown(flag.Least - 1), "1e308", "-1e308", "nan", "inf", "-inf",
                    " 1", "0x10", "1e999"};
            if (flag.AboveLeast) wild.push_back(shown(flag.Least));
            if (flag.Most < 36000000) wild.push_back("36000000");
            break;
        case app::Flag::Kind::Whole:
            ends = {std::to_string(flag.WholeLeast), std::to_string(flag.WholeMost)};
            good = {ends[0], ends[1]};
            // One past the largest 64-bit value would wrap round to 0, which --seed accepts, so
            // that case is written out as text. A lower end of 0 has the same problem in the other
            // direction and uses -1.
            wild = {flag.WholeMost == UINT64_MAX ? "18446744073709551616" : std::to_string(flag.WholeMost + 1),
                    flag.WholeLeast == 0 ? "-1" : std::to_string(flag.WholeLeast - 1), "1e308", "nan", "1.5",
                    "99999999999999999999999"};
            break;
        case app::Flag::Kind::Size: {
            const std::string least = std::to_string(flag.WholeLeast), most = std::to_string(flag.WholeMost);
            ends = {least, most};
            good = {least + "x" + most, most + "x" + least};
            // 4294967312 is 2^32 + 16: cut down to 32 bits it would read as 16, a side within the
            // range, so it has to be refused before any narrowing.
            wild = {least + "x" + std::to_string(flag.WholeMost + 1), std::to_string(flag.WholeLeast - 1) + "x" + most,
                    "4294967312x960", "540x-960", "540x1e308"};
            break;
        }
        case app::Flag::Kind::Edges: {
            const std::string least = std::to_string(flag.WholeLeast), most = std::to_string(flag.WholeMost);
            ends = {least, most};
            good = {least + "," + most + "," + least + "," + most, most + "," + most + "," + most + "," + most};
            wild = {least + "," + least + "," + least + "," + std::to_string(flag.WholeMost + 1), "-1,0,0,0",
                    "1,2,3", "1,2,3,4,5", "1,,2,3", "1,2,3,", "1e308,0,0,0", "a,b,c,d", "90x0x60x0"};
            break;
        }
        case app::Flag::Kind::Word:
            for (std::string_view word : flag.Words) {
                good.emplace_back(word);
                EXPECT_NE(HelpOf(usage, flag.Name).find(std::string(word)), std::string::npos)
                    << "--help does not name " << word;
            }
            // The last value is a listed word with one letter more, so comparing only the
            // beginning of a word is not enough.
            wild = {"", "nan", std::string(flag.Words.front()) + "x"};
            break;
        // These have no range to check. The continue belongs to the loop over the flags, not to
        // the switch, so it also skips the count and the checks after it.
        case app::Flag::Kind::Switch:
        case app::Flag::Kind::Text: continue;
        }
        ++numeric;
        const std::string help = HelpOf(usage, flag.Name);
        ASSERT_FALSE(help.empty()) << usage;
        for (const std::string& end : ends) EXPECT_NE(help.find(end), std::string::npos) << "no range in " << help;
        for (const std::string& value : good) {
            std::string error;
            const auto line = CommandLine::Parse(WithContext(flag, value), error);
            // A good value passes even if the line is refused, as long as the reason is not its
            // range: those messages say "takes", as in "--levels takes a whole number", while the
            // ones about a missing mode do not.
            EXPECT_TRUE(line || error.find(" takes ") == std::string::npos) << value << ": " << error;
        }
        for (const std::string& value : wild) {
            std::string error;
            EXPECT_FALSE(CommandLine::Parse(WithContext(flag, value), error)) << value;
            // Starting with the flag's name shows that this value was refused and not a companion
            // flag. The word "takes" is not asked for here, as an empty value can be answered with
            // "needs a value".
            EXPECT_EQ(error.rfind(std::string(flag.Name), 0), 0u) << value << ": " << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        }
    }
    // A floor rather than an exact count, so flags can be added freely, while a table that came
    // back empty or much shorter cannot pass by having nothing to check.
    EXPECT_GE(numeric, 12) << "the table lost its numeric flags";
}

// A value is echoed on one line, whatever it holds.
TEST(CommandLineTest, ValuesAreEchoedEscaped) {
    // Shown holds the escaped form as it must appear in the message. The row with a NUL passes its
    // length of 6 explicitly, because a string built from the bare literal would end after the 7
    // and the escape sequence behind it would go untested.
    const struct {
        Args Line;
        std::string Shown;
    } cases[] = {
        {{"--seconds", "5\nrm -rf ~"}, "not '5\\nrm -rf ~'"},
        {{"--autoplay", "--policy", "speed\r\n"}, "not 'speed\\r\\n'"},
        {{"--seed", std::string("7\0\x1b[2J", 6)}, "not '7\\x00\\x1b[2J'"},
        {{"--sec\nonds"}, "unknown option '--sec\\nonds'"},
        {{"oops\tthere"}, "unexpected 'oops\\tthere'"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(CommandLine::Parse(c.Line, error));
        EXPECT_NE(error.find(c.Shown), std::string::npos) << error;
        // Covers the whole message, not just the echoed value. The cast gives the same comparison
        // whether or not char is signed, so bytes from 0x80 up count as above 0x20.
        for (const char control : error) EXPECT_GE(static_cast<unsigned char>(control), 0x20u) << error;
    }
}

// The version comes from the project's version in the root CMakeLists.txt,
// through the generated header; a stale or hand-written one fails here.
TEST(CommandLineTest, VersionIsTheProjectVersion) {
    std::ifstream root(PIECEWORK_SOURCE_DIR "/CMakeLists.txt");
    ASSERT_TRUE(root);
    std::stringstream text;
    text << root.rdbuf();
    // Kept in a named string because found holds iterators into it, and they are read after the
    // search.
    const std::string cmake = text.str();
    std::smatch found;
    // The \s+ also matches line breaks, so the version may stand on the line after the project
    // name. Any run of digits and dots is captured here.
    ASSERT_TRUE(std::regex_search(cmake, found, std::regex(R"(project\(Piecework\s+VERSION\s+([0-9.]+))")));
    EXPECT_EQ(app::build::Version, found[1].str());
    EXPECT_TRUE(std::regex_match(std::string(app::build::Version), std::regex(R"([0-9]+\.[0-9]+\.[0-9]+)")));
}

} // namespace
