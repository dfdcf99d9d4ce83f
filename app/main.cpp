/*
 * Turns the arguments into one run and its exit code. The command line is parsed, help and version
 * are answered, the content folder is found, and then the first mode that matches takes the run,
 * so the order of the tests is their precedence. A command line that does not parse gives 2, a
 * missing content folder 1.
 */
#include "app/Autoplay.h"
#include "app/BuildInfo.h"
#include "app/CommandLine.h"
#include "app/ContentLocation.h"
#include "app/HeadlessGame.h"
#include "app/Monkey.h"
#include "app/StopSignals.h"
#ifdef PIECEWORK_HAS_CLIENT
#include "app/WindowedGame.h"
#endif

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    app::StopSignals::Install();
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto line = app::CommandLine::Parse(args, error);
    if (!line) {
        std::cerr << "piecework: " << error << "\nrun 'piecework --help' for the options\n";
        return 2;
    }
    // Answered before the content is looked for, so both work without a content folder.
    switch (line->RunMode) {
    case app::CommandLine::Mode::Help: std::cout << app::CommandLine::Usage(); return 0;
    case app::CommandLine::Mode::Version: std::cout << "piecework " << app::build::Version << "\n"; return 0;
    case app::CommandLine::Mode::Play: break;
    }
    const std::filesystem::path content = app::ContentLocation::Resolve(
        line->ContentFolder, app::ContentLocation::RunningProgram(), app::build::ContentBesideProgram, error);
    if (content.empty()) {
        std::cerr << "piecework: " << error << "\n";
        return 1;
    }
#ifdef PIECEWORK_HAS_CLIENT
    // Tested before the plain autoplay below, which would otherwise take this run and play it
    // without a window.
    if (line->Autoplay && line->AutoplayWindow) return app::RunWindowedAutoplay(*line, content);
#else
    if (line->Autoplay && line->AutoplayWindow) {
        std::cerr << "piecework: this build has no display client (SDL2 was not found), so no --window\n";
        return 1;
    }
#endif
    if (line->Autoplay) return app::Autoplay(*line, std::cout, std::cerr).Run(content);
    if (line->Monkey) return app::Monkey(*line, std::cout, std::cerr).Run(content);
#ifdef PIECEWORK_HAS_CLIENT
    if (!line->Screenshot.empty()) return app::RunScreenshot(*line, content);
    // The test is whether a code came back, not its value: a windowed game that ended with 0
    // returns here, and only nullopt goes on to the headless game.
    if (!line->Headless)
        if (std::optional<int> played = app::RunWindowedGame(*line, content)) return *played;
#else
    if (!line->Screenshot.empty()) {
        std::cerr << "piecework: this build has no display client (SDL2 was not found), so no screenshots\n";
        return 1;
    }
    if (!line->Headless)
        std::cout << "piecework: this build has no display client (SDL2 was not found); running the game headless.\n";
#endif
    return app::RunHeadlessGame(*line, content);
}
