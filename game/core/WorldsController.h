#pragma once

#include "engine/core/Template.h"
#include "engine/event/Event.h"
#include "game/base/Singleton.h"
#include "game/base/ISaveData.h"
#include "game/base/SaveFields.h"
#include "game/base/ISaveable.h"
#include "game/base/SaveJson.h"

#include <string>
#include <vector>

namespace game {

// The world catalogue, the world being played, how far the player has
// unlocked, and the change of world (scene) on request.
class WorldsController final : public Singleton<WorldsController>,
                               public ISaveable<struct WorldsControllerSaveData> {
public:
    struct WorldData {
        std::string Name; // also the name of the world's scene
        std::string Icon;
        int LevelsCount = 0; // won levels that complete the world
        std::vector<engine::Template> Levels;
    };
    using SaveData = WorldsControllerSaveData;

    // The authored catalogue, in unlock order (set when the scene is built).
    void SetWorlds(std::vector<WorldData> worlds);
    const std::vector<WorldData>& Worlds() const { return m_Worlds; }

    int LastOpenWorldIndex() const { return m_LastOpenWorldIndex; }
    int CurrentWorldIndex() const { return m_CurrentWorldIndex; }
    const WorldData& CurrentData() const;
    // Changes whenever CurrentData() may have: a new catalogue, another
    // world. Unique across controllers, so what was worked out from the
    // current world (the upgrade tables in use) can be kept while it holds.
    uint64_t CurrentVersion() const { return m_CurrentVersion; }
    const WorldData* NextData() const;

    const WorldData* GetByName(const std::string& name) const;
    int GetIndexByName(const std::string& name) const;

    bool CanUnlockNextWorld() const;
    bool UnlockNextWorld(bool force);
    bool ChangeWorld(const std::string& name);
    // Authoring aid; refused while the game runs.
    void ChangeWorldIndexFromEditor(int index);

    SaveData Serialize() const override;
    void Deserialize(const SaveData& record) override;

    engine::Event<> BeforeWorldChanged{m_BeforeWorldChanged};
    engine::Event<> WorldChanged{m_WorldChanged};

private:
    engine::Signal<> m_BeforeWorldChanged;
    engine::Signal<> m_WorldChanged;

    void CurrentChanged() { m_CurrentVersion = ++s_Versions; }

    std::vector<WorldData> m_Worlds;
    int m_LastOpenWorldIndex = 0;
    int m_CurrentWorldIndex = 0;
    static inline uint64_t s_Versions = 0;
    uint64_t m_CurrentVersion = ++s_Versions;
};

struct WorldsControllerSaveData : ISaveData, SaveFields<WorldsControllerSaveData> {
    int32_t OpenWorldsCount = 0; // an index: 0 means only the first world is open

    static constexpr auto Fields() { return std::tuple{SaveField{"OpenWorldsCount", &WorldsControllerSaveData::OpenWorldsCount}}; }
};

} // namespace game
