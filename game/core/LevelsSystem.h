#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/event/Event.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "game/base/Singleton.h"
#include "game/base/ISaveData.h"
#include "game/base/ISaveable.h"
#include "game/base/SaveJson.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace game {

class DestroyedObject;
struct LevelsSystemSaveData;

// Where the player stands in each world's level list (including how much of
// the current structure is still unbuilt), the set-up of each level's
// structure, and the countdown of placed pieces to the win.
class LevelsSystem final : public Singleton<LevelsSystem>, public ISaveable<LevelsSystemSaveData> {
public:
    struct WorldState {
        std::string WorldName;
        int32_t CurrentLevelPiecesCount = 0; // 0 or less: the level starts from an empty structure
        int32_t CurrentLevelIndex = 0;
        int32_t PrevCycle = 0; // levels passed in earlier runs through the list
    };
    using SaveData = LevelsSystemSaveData;

    // Authored scene references.
    void SetTruck(engine::Transform* truck) { m_Truck = truck; }
    void SetCamera(engine::Transform* camera) { m_Camera = camera; }

    WorldState& Current();
    const std::vector<engine::Template>& Levels() const;
    int CurrentLevelIndex() { return Current().CurrentLevelIndex; }
    void SetCurrentLevelIndex(int value);
    int TotalLevelNumber() {
        const WorldState& current = Current();
        return current.PrevCycle + current.CurrentLevelIndex + 1;
    }
    // The pieces of the structure being built, and how many of them are in
    // place (0 of 0 before the first level is set up).
    int LevelPiecesTotal() const { return m_LevelPiecesTotal; }
    int LevelPiecesPlaced() {
        return m_LevelPiecesTotal > 0 ? m_LevelPiecesTotal - std::clamp(Current().CurrentLevelPiecesCount, 0, m_LevelPiecesTotal)
                                      : 0;
    }
    DestroyedObject* CurrentLevelInstance() const;
    const std::vector<WorldState>& WorldsState() const { return m_WorldsState; }

    int LevelCount = 0; // levels started in the whole game

    engine::Routine SetupLevel();
    void DecreaseLevelPiecesCount(int count);
    bool WorldIsCompleted(const std::optional<std::string>& worldName = std::nullopt);

    // Authoring: move the camera rig to the far or the near position.
    void CameraBig();
    void CameraSmall();

    SaveData Serialize() const override;
    void Deserialize(const SaveData& record) override;

    engine::Event<int> LevelProgressChanged{m_LevelProgressChanged};
    // The last piece is in: the structure punches now and the win comes a
    // second later.
    engine::Event<> StructureCompleted{m_StructureCompleted};

    static constexpr glm::vec3 kBigCamera{1, 27, -23};
    static constexpr glm::vec3 kSmallCamera{1, 9, -13};

protected:
    void OnAwake() override;

private:
    engine::Signal<int> m_LevelProgressChanged;
    engine::Signal<> m_StructureCompleted;

    void RemoveStructure();
    void OnProgressChanged();
    int m_LevelPiecesTotal = 0;

    engine::Ref<engine::Transform> m_Truck;
    engine::Ref<engine::Transform> m_Camera;
    std::vector<WorldState> m_WorldsState;
    // Where the current world's entry is, found under a WorldsController
    // version: asked several times a frame, it is looked up by name only
    // when the world changed.
    struct Cache {
        uint64_t WorldsVersion = 0;
        size_t Index = 0;
    };
    std::optional<Cache> m_CurrentCache;
    engine::Ref<DestroyedObject> m_CurrentLevelInstance;
    engine::Tween m_Win;
    engine::Subscription m_Progress;
    engine::Subscription m_WorldChanged;
};

struct LevelsSystemSaveData : ISaveData {
    std::vector<LevelsSystem::WorldState> WorldsState;
    int32_t TotalLevelsPassed = 0;

    SaveJson::Json ToJson() const;
    static LevelsSystemSaveData FromJson(const SaveJson::Json& json, const std::string& where);
};

} // namespace game
