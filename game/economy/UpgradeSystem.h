#pragma once

#include "engine/event/Event.h"
#include "game/base/Singleton.h"
#include "game/base/ISaveData.h"
#include "game/base/SaveFields.h"
#include "game/base/ISaveable.h"
#include "game/base/SaveJson.h"
#include "game/economy/UpgradeData.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

struct UpgradeSystemSaveData;

// How far the player has climbed each upgrade track of each world, what the
// next step costs, and buying it. Every read is about the world being
// played; a world gets its progress entry the first time anything asks.
class UpgradeSystem final : public Singleton<UpgradeSystem>, public ISaveable<UpgradeSystemSaveData> {
public:
    // A world's progress, and its saved form: step indices into the world's
    // tracks (0 is level 1).
    struct WorldUpgradeState {
        std::string WorldName;
        int32_t Speed = 0;
        int32_t Workers = 0;
        int32_t Strength = 0;
        uint64_t MostExpensiveUpgradeLastBought = 0; // coins; 0 until something is bought

        SaveJson::Json ToJson() const;
        static WorldUpgradeState FromJson(const SaveJson::Json& json, const std::string& where);
    };
    using SaveData = UpgradeSystemSaveData;

    // The three tracks, for a reader that follows one (an upgrade button);
    // each also has its own named members below.
    enum class Track : int32_t { Speed = 0, Workers = 1, Strength = 2 };

    // What MostExpensiveUpgradeLastBought reads before anything is bought.
    static constexpr uint64_t DefaultMostExpensiveUpgrade = 10;
    // Purchases closer together than this count as one run.
    static constexpr float InRowSeconds = 1.0f;

    // The authored tables (set when the first scene is built).
    void SetData(UpgradeData data);
    const UpgradeData& Data() const { return m_Data; }

    WorldUpgradeState& Current();
    const std::vector<WorldUpgradeState>& WorldsUpgrade() const { return m_WorldsUpgrade; }

    int Level(Track track) { return StepIndex(track) + 1; }
    uint64_t Price(Track track);
    bool IsMax(Track track);
    // Climbs one step, paying its price unless `free`. False, with nothing
    // changed, at the top of the track or when the coins do not reach.
    bool TryUpgrade(Track track, bool free = false);
    // A step bought, and a purchase run's length written.
    const engine::Event<>& Upgraded(Track track) const;
    const engine::Event<int32_t>& UpgradeInRowChanged(Track track) const;

    int SpeedLevel() { return StepIndex(Track::Speed) + 1; }
    int WorkersLevel() { return StepIndex(Track::Workers) + 1; }
    int StrengthLevel() { return StepIndex(Track::Strength) + 1; }

    float Speed(); // world units per second
    int Workers() { return WorkersLevel(); }
    int Strength() { return StrengthLevel(); }

    uint64_t SpeedPrice() { return Price(Track::Speed); }
    uint64_t WorkersPrice() { return Price(Track::Workers); }
    uint64_t StrengthPrice() { return Price(Track::Strength); }

    bool SpeedMax() { return IsMax(Track::Speed); }
    bool WorkersMax() { return IsMax(Track::Workers); }
    bool StrengthMax() { return IsMax(Track::Strength); }

    // The dearest step bought in the current world, or the default before any.
    uint64_t MostExpensiveUpgradeLastBought();

    // Purchases of a track in quick succession (each within InRowSeconds of
    // game time of the one before). Writing one raises its event, changed or not.
    int32_t SpeedUpgradeInRow() const { return m_SpeedUpgradeInRow; }
    int32_t WorkersUpgradeInRow() const { return m_WorkersUpgradeInRow; }
    int32_t StrengthUpgradeInRow() const { return m_StrengthUpgradeInRow; }
    void SetSpeedUpgradeInRow(int32_t value) { SetInRow(Track::Speed, value); }
    void SetWorkersUpgradeInRow(int32_t value) { SetInRow(Track::Workers, value); }
    void SetStrengthUpgradeInRow(int32_t value) { SetInRow(Track::Strength, value); }

    bool TryUpgradeSpeed(bool free = false) { return TryUpgrade(Track::Speed, free); }
    bool TryUpgradeWorkers(bool free = false) { return TryUpgrade(Track::Workers, free); }
    bool TryUpgradeStrength(bool free = false) { return TryUpgrade(Track::Strength, free); }

    SaveData Serialize() const override;
    void Deserialize(const SaveData& record) override;

    engine::Event<> SpeedUpgraded{m_SpeedUpgraded};
    engine::Event<> WorkersUpgraded{m_WorkersUpgraded};
    engine::Event<> StrengthUpgraded{m_StrengthUpgraded};
    engine::Event<int32_t> SpeedUpgradeInRowChanged{m_SpeedUpgradeInRowChanged};
    engine::Event<int32_t> WorkersUpgradeInRowChanged{m_WorkersUpgradeInRowChanged};
    engine::Event<int32_t> StrengthUpgradeInRowChanged{m_StrengthUpgradeInRowChanged};

private:
    engine::Signal<> m_SpeedUpgraded;
    engine::Signal<> m_WorkersUpgraded;
    engine::Signal<> m_StrengthUpgraded;
    engine::Signal<int32_t> m_SpeedUpgradeInRowChanged;
    engine::Signal<int32_t> m_WorkersUpgradeInRowChanged;
    engine::Signal<int32_t> m_StrengthUpgradeInRowChanged;

    struct TrackMembers;
    static const TrackMembers& Members(Track track);

    struct Cache {
        uint64_t WorldsVersion = 0; // WorldsController::CurrentVersion it was found under
        size_t Index = 0;
    };

    // The current world's step on the track, kept within the authored
    // track: a save made with longer tables reads as the top step.
    int StepIndex(Track track);
    size_t StepCount(Track track) const;
    uint64_t StepPrice(Track track, size_t index) const;
    void SetInRow(Track track, int32_t value);

    std::vector<WorldUpgradeState> m_WorldsUpgrade; // in first-lookup order
    std::optional<Cache> m_CurrentCache;
    // Speed() is asked by every walking worker every frame: the answer is
    // kept while the world and its saved speed step stay the same.
    struct SpeedCache {
        uint64_t WorldsVersion = 0;
        int32_t SavedStep = 0;
        float Speed = 0.0f;
    };
    std::optional<SpeedCache> m_SpeedCache;
    UpgradeData m_Data;
    // "world/track" of saved steps already reported as out of range.
    std::vector<std::string> m_ClampReported;

    int32_t m_SpeedUpgradeInRow = 0;
    int32_t m_WorkersUpgradeInRow = 0;
    int32_t m_StrengthUpgradeInRow = 0;
    float m_LastSpeedUpgradeTime = 0; // game time, seconds
    float m_LastWorkersUpgradeTime = 0;
    float m_LastStrengthUpgradeTime = 0;
};

struct UpgradeSystemSaveData : ISaveData, SaveFields<UpgradeSystemSaveData> {
    std::vector<UpgradeSystem::WorldUpgradeState> WorldUpgrades;

    static constexpr auto Fields() {
        return std::tuple{SaveField{"WorldUpgrades", &UpgradeSystemSaveData::WorldUpgrades}};
    }
};

} // namespace game
