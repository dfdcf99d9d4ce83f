#pragma once

#include "engine/routine/Routine.h"
#include "game/base/Singleton.h"
#include "game/base/ISaveData.h"
#include "game/base/SaveFields.h"
#include "game/base/ISaveable.h"
#include "game/base/SaveJson.h"

#include <cstdint>
#include <string>

namespace game {

struct AFKIncomeSaveData;

// Time away from the game. Every save stamps the moment it was made, so a
// load knows when the player left. This version pays nothing for the time
// away: the check ends at once and no world earns anything meanwhile.
class AFKIncome final : public Singleton<AFKIncome>, public ISaveable<AFKIncomeSaveData> {
public:
    using SaveData = AFKIncomeSaveData;

    // The start-up sequence awaits this; it finishes in the frame it starts,
    // crediting and showing nothing.
    engine::Routine CheckAFKIncome();

    // Coins earned in `worldName` while away: none, for any world.
    uint64_t GetIncome(const std::string& worldName) const;

    // When the loaded save was made (local ticks, see engine::WallClock).
    int64_t LeaveTime() const { return m_LeaveTime; }

    // The record carries the platform clock's "now".
    SaveData Serialize() const override;
    void Deserialize(const SaveData& record) override;

private:
    int64_t m_LeaveTime = 0;
};

struct AFKIncomeSaveData : ISaveData, SaveFields<AFKIncomeSaveData> {
    int64_t LeaveTime = 0; // local ticks

    static constexpr auto Fields() { return std::tuple{SaveField{"LeaveTime", &AFKIncomeSaveData::LeaveTime}}; }
};

} // namespace game
