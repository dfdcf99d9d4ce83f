/*
 * Stamps the current clock reading into each save record and restores it on load; the coroutine
 * and the income query have no effect on coins.
 */
#include "game/economy/AFKIncome.h"

#include "engine/platform/Platform.h"

namespace game {

engine::Routine AFKIncome::CheckAFKIncome() { co_return; }

uint64_t AFKIncome::GetIncome(const std::string& /*worldName*/) const { return 0; }

AFKIncome::SaveData AFKIncome::Serialize() const {
    SaveData record;
    record.LeaveTime = engine::Platform::Current().Clock().NowTicks();
    return record;
}

void AFKIncome::Deserialize(const SaveData& record) { m_LeaveTime = record.LeaveTime; }

} // namespace game
