#pragma once

namespace game {

// Marker of a service's save record (its nested SaveData).
struct ISaveData {};

} // namespace game
