#pragma once

#include "app/CommandLine.h"

namespace app {

// Runs the real game with no window, as fast as the machine allows, and
// reports what happens (levels started and won, coins). Returns the exit code.
int RunHeadlessGame(const CommandLine& line, const std::filesystem::path& contentFolder);

} // namespace app
