/*
 * Keeps two indices into one catalogue: the world being played and the last one unlocked.
 * Unlocking moves only the second and asks for a save, a scene change moves only the first, and
 * reading a save sets both. The catalogue and the save may arrive in either order, as SetWorlds
 * and Deserialize each hold the indices to the last world. Code that replaces the catalogue or the
 * current index also calls CurrentChanged, so cached results can be told stale by version.
 */
#include "game/core/WorldsController.h"

#include "engine/core/Log.h"
#include "game/core/LevelsSystem.h"
#include "game/core/SceneLoader.h"
#include "game/economy/SaveSystem.h"

#include <cassert>

namespace game {

void WorldsController::SetWorlds(std::vector<WorldData> worlds) {
    assert(!worlds.empty() && "the catalogue has at least one world");
    m_Worlds = std::move(worlds);
    const int last = static_cast<int>(m_Worlds.size()) - 1;
    // If the save was read while the catalogue was empty, its index had no upper limit until now.
    // A saved 5 with three worlds becomes 2.
    if (m_LastOpenWorldIndex > last) m_LastOpenWorldIndex = last;
    if (m_CurrentWorldIndex > last) m_CurrentWorldIndex = last;
    CurrentChanged();
}

const WorldsController::WorldData& WorldsController::CurrentData() const {
    assert(m_CurrentWorldIndex >= 0 && m_CurrentWorldIndex < static_cast<int>(m_Worlds.size()));
    return m_Worlds[static_cast<size_t>(m_CurrentWorldIndex)];
}

const WorldsController::WorldData* WorldsController::NextData() const {
    // With three worlds and index 2, next is 3 and the answer is null. The pointer leads into
    // m_Worlds, so it must not be kept across SetWorlds.
    const size_t next = static_cast<size_t>(m_LastOpenWorldIndex) + 1;
    return next < m_Worlds.size() ? &m_Worlds[next] : nullptr;
}

const WorldsController::WorldData* WorldsController::GetByName(const std::string& name) const {
    for (const auto& world : m_Worlds)
        if (world.Name == name) return &world;
    return nullptr;
}

int WorldsController::GetIndexByName(const std::string& name) const {
    for (size_t i = 0; i < m_Worlds.size(); ++i)
        if (m_Worlds[i].Name == name) return static_cast<int>(i);
    return -1;
}

bool WorldsController::CanUnlockNextWorld() const {
    if (m_LastOpenWorldIndex < 0 || m_LastOpenWorldIndex >= static_cast<int>(m_Worlds.size())) return false;
    LevelsSystem* levels = LevelsSystem::Instance();
    const std::string& lastOpen = m_Worlds[static_cast<size_t>(m_LastOpenWorldIndex)].Name;
    return levels && levels->WorldIsCompleted(lastOpen) && NextData() != nullptr;
}

bool WorldsController::UnlockNextWorld(bool force) {
    if (!force && !CanUnlockNextWorld()) return false;
    ++m_LastOpenWorldIndex;
    // The increment comes first, so that Serialize already gives the new index if it is called
    // from here.
    if (SaveSystem* save = SaveSystem::Instance()) save->SaveGame();
    return true;
}

bool WorldsController::ChangeWorld(const std::string& name) {
    const int index = GetIndexByName(name);
    if (index < 0) return false;
    SceneLoader* loader = SceneLoader::Instance();
    if (!loader || !loader->CanLoad(name)) return false;
    // Raised only once the name and the loader have passed their checks, so listeners hear nothing
    // of a refused change.
    m_BeforeWorldChanged.Raise();
    loader->Load(name, [this, index] {
        // Until the loader runs this, CurrentData still gives the old world. Index and version are
        // set before the event, so listeners read the new one.
        m_CurrentWorldIndex = index;
        CurrentChanged();
        m_WorldChanged.Raise();
    }, false);
    return true;
}

void WorldsController::ChangeWorldIndexFromEditor(int index) {
    if (engine::Engine::HasCurrent() && engine::Engine::Get().IsPlaying()) {
        engine::Log::Error("Can call only if editor is not playing");
        return;
    }
    m_LastOpenWorldIndex = index;
    m_CurrentWorldIndex = index;
    CurrentChanged();
}

WorldsController::SaveData WorldsController::Serialize() const {
    SaveData record;
    // The world being played is not recorded: a player back in world 0 with world 2 unlocked
    // resumes in 2.
    record.OpenWorldsCount = m_LastOpenWorldIndex;
    return record;
}

void WorldsController::Deserialize(const SaveData& record) {
    // Every start resumes in the last unlocked world. A saved index past the
    // catalogue (a file from a bigger build) is held to the last world.
    int index = record.OpenWorldsCount < 0 ? 0 : record.OpenWorldsCount;
    if (!m_Worlds.empty() && index >= static_cast<int>(m_Worlds.size())) {
        engine::Log::Warning("saved world index ", index, " is past the catalogue; using the last world");
        index = static_cast<int>(m_Worlds.size()) - 1;
    }
    m_LastOpenWorldIndex = index;
    m_CurrentWorldIndex = index;
    CurrentChanged();
}

} // namespace game
