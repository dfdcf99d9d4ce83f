#pragma once

#include "game/base/SaveLayout.h"

namespace game {

// The game's save file: its seven records in the order the file has always
// kept them, and the line a completed save logs (levels, worlds, coins,
// each world's level).
class GameSaveLayout {
public:
    static const SaveLayout& Get();
};

} // namespace game
