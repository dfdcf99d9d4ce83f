#pragma once

#include "app/CommandLine.h"

#include <filesystem>
#include <optional>

namespace app {

// Plays the game in a window (portrait, resizable, sharp on high-density
// screens). Returns the exit code, or nullopt, having said why, when this
// machine cannot open one: the caller then plays headless.
std::optional<int> RunWindowedGame(const CommandLine& line, const std::filesystem::path& contentFolder);

// Plays line.Frames frames of 1/60 s in a hidden window and writes the last
// one to line.Screenshot as a PNG. Without --data-dir it plays a fresh game
// in a folder of its own, so the player's save is never touched. Returns
// the exit code.
int RunScreenshot(const CommandLine& line, const std::filesystem::path& contentFolder);

// The autoplay (app::Autoplay) in a shown window: the same simulated player
// at 1/60 s a frame as fast as the machine allows, one frame in
// line.DrawEvery drawn. With --stats it ends with the frames drawn and the
// process's resident memory by where it lies, the window still open.
// Returns the autoplay's exit code; 1 when there is no display.
int RunWindowedAutoplay(const CommandLine& line, const std::filesystem::path& contentFolder);

} // namespace app
