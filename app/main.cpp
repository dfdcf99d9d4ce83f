#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/HeadlessGame.h"
#ifdef PIECEWORK_HAS_CLIENT
#include "app/WindowedGame.h"
#endif

#include <iostream>
#include <string>
#include <vector>

#ifndef PIECEWORK_VERSION
#define PIECEWORK_VERSION "0.0.0"
#endif
#ifndef PIECEWORK_CONTENT_DIR
#define PIECEWORK_CONTENT_DIR "content"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto line = app::CommandLine::Parse(args, error);
    if (!line) {
        std::cerr << "piecework: " << error << "\n\n" << app::CommandLine::Usage();
        return 2;
    }
    switch (line->RunMode) {
    case app::CommandLine::Mode::Help: std::cout << app::CommandLine::Usage(); return 0;
    case app::CommandLine::Mode::Version: std::cout << "piecework " << PIECEWORK_VERSION << "\n"; return 0;
    case app::CommandLine::Mode::Play: break;
    }
    const std::filesystem::path content = line->ContentFolder.empty() ? PIECEWORK_CONTENT_DIR : line->ContentFolder;
    if (line->Autoplay) return app::Autoplay(*line, std::cout, std::cerr).Run(content);
#ifdef PIECEWORK_HAS_CLIENT
    if (!line->Screenshot.empty()) return app::RunScreenshot(*line, content);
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
