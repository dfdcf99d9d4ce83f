/*
 * Finds a world's upgrade tables by exact name, and the played world's tables through the worlds
 * controller's version number. The table list is set as a whole and not edited in place, so a
 * remembered index stays right until the version changes.
 */
#include "game/economy/UpgradeData.h"

#include "engine/core/Log.h"
#include "game/core/WorldsController.h"

#include <cassert>
#include <stdexcept>

namespace game {

UpgradeData::UpgradeData(std::vector<WorldUpgradeData> worldUpgrades) : m_WorldUpgrades(std::move(worldUpgrades)) {}

const WorldUpgradeData* UpgradeData::Find(const std::string& worldName) const {
    for (const WorldUpgradeData& world : m_WorldUpgrades)
        if (world.WorldName == worldName) return &world;
    return nullptr;
}

const WorldUpgradeData& UpgradeData::Current() const {
    WorldsController* worlds = WorldsController::Instance();
    assert(worlds && "upgrade tables asked for before the worlds controller exists");
    if (m_CurrentCache && m_CurrentCache->WorldsVersion == worlds->CurrentVersion())
        return m_WorldUpgrades[m_CurrentCache->Index];

    // A new version costs one search by name; later calls under that version go straight to the
    // index. A failed search caches nothing.
    const std::string& name = worlds->CurrentData().Name;
    for (size_t i = 0; i < m_WorldUpgrades.size(); ++i) {
        if (m_WorldUpgrades[i].WorldName != name) continue;
        m_CurrentCache = Cache{worlds->CurrentVersion(), i};
        return m_WorldUpgrades[i];
    }
    engine::Log::Error("Upgrade tables: world \"", name, "\" has no entry in content/upgrades.json");
    assert(false && "the current world has no upgrade tables");
    // Still stops the caller when asserts are compiled out: the result is a reference, so there is
    // no null to return.
    throw std::logic_error("no upgrade tables for world \"" + name + "\"");
}

std::vector<std::string> UpgradeData::MissingWorlds(const std::vector<std::string>& worldNames) const {
    std::vector<std::string> missing;
    for (const std::string& name : worldNames)
        if (!Find(name)) missing.push_back(name);
    return missing;
}

} // namespace game
