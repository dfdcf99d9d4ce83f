/*
 * Keeps one progress record per world and builds the current level's structure from it. SetupLevel
 * slides the old structure out, creates the new one and restores its saved state;
 * DecreaseLevelPiecesCount then counts the remaining pieces down and schedules the win through
 * GameController. A world change cancels that win and removes the structure. Nearly everything
 * goes through Current, which finds or creates the current world's record.
 */
#include "game/core/LevelsSystem.h"

#include "engine/tween/Tweens.h"

#include "game/core/GameController.h"
#include "game/core/WorldsController.h"
#include "game/structure/DestroyedObject.h"
#include <algorithm>
#include <cassert>

namespace game {

void LevelsSystem::OnAwake() {
    m_WorldChanged = WorldsController::Instance()->WorldChanged.Subscribe([this] { RemoveStructure(); });
}

// Creates the record on the first request for a world, so it never fails to return one. The
// reference points into a vector: adding another world's record or loading a save can invalidate
// it, so don't keep it across a wait.
LevelsSystem::WorldState& LevelsSystem::Current() {
    const WorldsController* worlds = WorldsController::Instance();
    const uint64_t version = worlds->CurrentVersion();
    // The index is checked against the list size as well as the version, so a stale position is
    // never read out of range.
    if (m_CurrentCache && m_CurrentCache->WorldsVersion == version && m_CurrentCache->Index < m_WorldsState.size())
        return m_WorldsState[m_CurrentCache->Index];
    const std::string& name = worlds->CurrentData().Name;
    for (size_t i = 0; i < m_WorldsState.size(); ++i) {
        if (m_WorldsState[i].WorldName == name) {
            m_CurrentCache = Cache{version, i};
            return m_WorldsState[i];
        }
    }
    WorldState fresh;
    fresh.WorldName = name;
    m_WorldsState.push_back(fresh);
    m_CurrentCache = Cache{version, m_WorldsState.size() - 1};
    return m_WorldsState.back();
}

const std::vector<engine::Template>& LevelsSystem::Levels() const {
    return WorldsController::Instance()->CurrentData().Levels;
}

void LevelsSystem::SetCurrentLevelIndex(int value) {
    WorldState& current = Current();
    const int length = static_cast<int>(Levels().size());
    // Passing the end of the list starts it over and banks its length. With 5 levels, a value of 5
    // adds 5 to PrevCycle and stores index 0, so TotalLevelNumber gives 5 + 0 + 1 = 6.
    if (value >= length) {
        current.PrevCycle += length;
        value = 0;
    }
    current.CurrentLevelIndex = value;
}

DestroyedObject* LevelsSystem::CurrentLevelInstance() const { return m_CurrentLevelInstance.Get(); }

// Searches without creating a record, unlike Current, so asking about a world that was never
// played leaves the save data unchanged and returns false.
bool LevelsSystem::WorldIsCompleted(const std::optional<std::string>& worldName) {
    WorldsController* worlds = WorldsController::Instance();
    const std::string name = worldName ? *worldName : worlds->CurrentData().Name;
    const WorldState* state = nullptr;
    for (const auto& s : m_WorldsState)
        if (s.WorldName == name) {
            state = &s;
            break;
        }
    if (!state) return false;
    const WorldsController::WorldData* data = worlds->GetByName(name);
    if (!data) return false;
    // The left side is the number of the level now due. With 5 levels, index 4 gives 5 > 5, not
    // complete; after that win, index 0 and PrevCycle 5 give 6 > 5, complete.
    return state->CurrentLevelIndex + state->PrevCycle + 1 > data->LevelsCount;
}

void LevelsSystem::OnProgressChanged() {
    if (DestroyedObject* structure = m_CurrentLevelInstance.Get()) m_LevelProgressChanged.Raise(structure->Progress());
}

void LevelsSystem::RemoveStructure() {
    // A win still due belongs to the structure going away; left running it
    // would pass a level of the new world that nobody built.
    m_Win.Kill(false);
    m_Win = {};
    if (DestroyedObject* structure = m_CurrentLevelInstance.Get()) {
        m_Progress.Unsubscribe();
        structure->Destroy();
    }
}

engine::Routine LevelsSystem::SetupLevel() {
    // Slide the old structure out to the left, then drop it.
    if (DestroyedObject* previous = m_CurrentLevelInstance.Get()) {
        engine::Transform& t = previous->GetTransform();
        const glm::vec3 p = t.Position();
        co_await engine::tween::Move(t, {-15.0f, p.y, p.z}, 1.0f);
        // Looked up again because a world change during the one-second slide may already have
        // destroyed the structure through RemoveStructure.
        if (DestroyedObject* still = m_CurrentLevelInstance.Get()) {
            m_Progress.Unsubscribe();
            still->Destroy();
        }
    }

    // Fetched only after the slide, as the current world or the record's place in the vector could
    // have changed meanwhile.
    WorldState& current = Current();
    const auto& levels = Levels();
    assert(!levels.empty() && "every world has at least one level");
    // A saved index past a shortened list wraps rather than reading past it.
    const size_t index = static_cast<size_t>(std::max(current.CurrentLevelIndex, 0)) % levels.size();
    engine::GameObject& root = engine::Engine::Get().Instantiate(levels[index]);
    DestroyedObject* structure = root.GetComponent<DestroyedObject>();
    m_CurrentLevelInstance = structure;
    const glm::vec3 authored = root.GetTransform().Position();
    // Placed off to the right at x = 15, keeping its authored height and depth, for the slide in
    // at the end.
    root.GetTransform().SetPosition({15.0f, authored.y, authored.z});

    m_LevelPiecesTotal = structure->PiecesCount();
    // A finished level leaves the count at 0, so the next one starts with all its pieces to place.
    // A positive count is a level in progress: 12 left of 40 dismantles to 12, and
    // LevelPiecesPlaced reports 28.
    if (current.CurrentLevelPiecesCount <= 0) current.CurrentLevelPiecesCount = structure->PiecesCount();
    else structure->DismantleTo(current.CurrentLevelPiecesCount);

    // Subscribed after the restore above, so only progress made from here on is passed to
    // LevelProgressChanged.
    m_Progress = structure->ProgressChanged.Subscribe([this] { OnProgressChanged(); });

    if (engine::Transform* camera = m_Camera.Get())
        engine::tween::Move(*camera, structure->IsBig() ? kBigCamera : kSmallCamera, 1.5f);

    if (engine::Transform* truck = m_Truck.Get()) structure->Init(*truck);

    // Awaited, so GameController raises LevelSetUp only once the structure stands in its place.
    co_await engine::tween::Move(root.GetTransform(), authored, 2.5f);
}

void LevelsSystem::DecreaseLevelPiecesCount(int count) {
    WorldState& current = Current();
    current.CurrentLevelPiecesCount -= count;
    // The level is complete when the count lands exactly on 0, so callers must not take off more
    // pieces than remain. From 3, removing 2 leaves 1 and returns here; removing 1 more goes on to
    // the win.
    if (current.CurrentLevelPiecesCount != 0) return;
    m_Win.Kill(false);
    if (DestroyedObject* structure = m_CurrentLevelInstance.Get()) {
        structure->DisableLine();
        engine::Transform& t = structure->GetTransform();
        engine::tween::PunchScale(t, t.LocalScale() * 0.1f, 0.5f, 1, 1.0f);
        m_StructureCompleted.Raise();
    }
    // The handle is kept so that RemoveStructure can cancel the win if the world changes within
    // this second.
    m_Win = engine::tween::DelayReal(1.0f, [this] {
        m_Win = {};
        if (GameController* controller = GameController::Instance()) controller->WinLevel();
    });
}

void LevelsSystem::CameraBig() {
    if (engine::Transform* camera = m_Camera.Get()) engine::tween::Move(*camera, kBigCamera, 2.5f);
}

void LevelsSystem::CameraSmall() {
    if (engine::Transform* camera = m_Camera.Get()) engine::tween::Move(*camera, kSmallCamera, 2.5f);
}

LevelsSystem::SaveData LevelsSystem::Serialize() const {
    SaveData record;
    record.WorldsState = m_WorldsState;
    record.TotalLevelsPassed = LevelCount;
    return record;
}

void LevelsSystem::Deserialize(const SaveData& record) {
    m_WorldsState = record.WorldsState;
    // The list has been replaced while the world version may be the same, so the cached index
    // could point at another world's record.
    m_CurrentCache.reset();
    LevelCount = record.TotalLevelsPassed;
}

// These keys are the save format and must match the ones FromJson reads; renaming one on either
// side loses that value from existing saves.
SaveJson::Json LevelsSystemSaveData::ToJson() const {
    SaveJson::Json states = SaveJson::Json::array();
    for (const auto& s : WorldsState) {
        SaveJson::Json entry = SaveJson::Json::object();
        entry["WorldName"] = s.WorldName;
        entry["CurrentLevelPiecesCount"] = s.CurrentLevelPiecesCount;
        entry["CurrentLevelIndex"] = s.CurrentLevelIndex;
        entry["PrevCycle"] = s.PrevCycle;
        states.push_back(std::move(entry));
    }
    SaveJson::Json json = SaveJson::Json::object();
    json["WorldsState"] = std::move(states);
    json["TotalLevelsPassed"] = TotalLevelsPassed;
    return json;
}

LevelsSystemSaveData LevelsSystemSaveData::FromJson(const SaveJson::Json& json, const std::string& where) {
    LevelsSystemSaveData record;
    SaveJson::ReadArray(json, "WorldsState", record.WorldsState, where, [](const SaveJson::Json& e, const std::string& at) {
        LevelsSystem::WorldState s;
        SaveJson::Read(e, "WorldName", s.WorldName, at);
        SaveJson::Read(e, "CurrentLevelPiecesCount", s.CurrentLevelPiecesCount, at);
        SaveJson::Read(e, "CurrentLevelIndex", s.CurrentLevelIndex, at);
        SaveJson::Read(e, "PrevCycle", s.PrevCycle, at);
        return s;
    });
    SaveJson::Read(json, "TotalLevelsPassed", record.TotalLevelsPassed, where);
    return record;
}

} // namespace game
