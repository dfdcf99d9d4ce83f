#pragma once

#include "engine/render/gl/PoseTable.h"

#include <string_view>

namespace game {

// How the crew's workers and the VIP move when drawn, as the renderer is
// told at scene assembly: their animator states ("Walk", "Idle", "Fall",
// the states WorkerFactory and VIPBuilder give them) and the parts their
// rigs are built of (the limbs, and "Hands" where what they carry rides).
class CharacterPoses {
public:
    static constexpr std::string_view Hands = "Hands";

    static engine::PoseTable Table();
};

} // namespace game
