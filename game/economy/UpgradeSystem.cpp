/*
 * Keeps the saved step of each upgrade track per world and sells the next one. Reads go through
 * Current(), which finds or creates the played world's entry, and StepIndex(), which fits the
 * saved step to the authored tables; prices, levels and limits follow from that index. A purchase
 * checks the top, pays, writes the step, raises the event, asks for a save and then updates the
 * purchase run. Two caches spare repeated lookups and must be dropped when the data they were
 * taken from is replaced.
 */
#include "game/economy/UpgradeSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/core/WorldsController.h"
#include "game/economy/CoinsSystem.h"
#include "game/economy/SaveSystem.h"

#include <algorithm>
#include <cassert>

namespace game {

// What differs between the three tracks; the rules are shared.
struct UpgradeSystem::TrackMembers {
    // Appears in the warning text and in the key that limits that warning to once per world and
    // track.
    const char* Name;
    int32_t WorldUpgradeState::*Step;
    // This and the pointers below reach into the service, not a world's entry, so a purchase run
    // carries across worlds and is not part of the save record.
    int32_t UpgradeSystem::*InRow;
    float UpgradeSystem::*LastTime;
    engine::Signal<> UpgradeSystem::*Upgraded;
    engine::Signal<int32_t> UpgradeSystem::*InRowChanged;
    engine::Event<> UpgradeSystem::*UpgradedEvent;
    engine::Event<int32_t> UpgradeSystem::*InRowChangedEvent;
};

const UpgradeSystem::TrackMembers& UpgradeSystem::Members(Track track) {
    // Entries are matched by position, and the three tracks' pointers share the same types, so a
    // swapped pair would still compile.
    static const TrackMembers speed{"speed",
                                    &WorldUpgradeState::Speed,
                                    &UpgradeSystem::m_SpeedUpgradeInRow,
                                    &UpgradeSystem::m_LastSpeedUpgradeTime,
                                    &UpgradeSystem::m_SpeedUpgraded,
                                    &UpgradeSystem::m_SpeedUpgradeInRowChanged,
                                    &UpgradeSystem::SpeedUpgraded,
                                    &UpgradeSystem::SpeedUpgradeInRowChanged};
    static const TrackMembers workers{"workers",
                                      &WorldUpgradeState::Workers,
                                      &UpgradeSystem::m_WorkersUpgradeInRow,
                                      &UpgradeSystem::m_LastWorkersUpgradeTime,
                                      &UpgradeSystem::m_WorkersUpgraded,
                                      &UpgradeSystem::m_WorkersUpgradeInRowChanged,
                                      &UpgradeSystem::WorkersUpgraded,
                                      &UpgradeSystem::WorkersUpgradeInRowChanged};
    static const TrackMembers strength{"strength",
                                       &WorldUpgradeState::Strength,
                                       &UpgradeSystem::m_StrengthUpgradeInRow,
                                       &UpgradeSystem::m_LastStrengthUpgradeTime,
                                       &UpgradeSystem::m_StrengthUpgraded,
                                       &UpgradeSystem::m_StrengthUpgradeInRowChanged,
                                       &UpgradeSystem::StrengthUpgraded,
                                       &UpgradeSystem::StrengthUpgradeInRowChanged};
    switch (track) {
    case Track::Speed: return speed;
    case Track::Workers: return workers;
    case Track::Strength: return strength;
    }
    assert(false && "unknown upgrade track");
    return speed;
}

const engine::Event<>& UpgradeSystem::Upgraded(Track track) const { return this->*Members(track).UpgradedEvent; }

const engine::Event<int32_t>& UpgradeSystem::UpgradeInRowChanged(Track track) const {
    return this->*Members(track).InRowChangedEvent;
}

void UpgradeSystem::SetData(UpgradeData data) {
    m_Data = std::move(data);
    // Its key is the world version and saved step, neither of which changes with new tables, so
    // the old speed would keep being returned. m_CurrentCache indexes progress entries, not
    // tables, and can stay.
    m_SpeedCache.reset();
}

// The reference points into a vector: adding another world's entry or loading a save can
// invalidate it, so don't hold on to it. If a loaded record repeats a name, the first entry is
// used.
UpgradeSystem::WorldUpgradeState& UpgradeSystem::Current() {
    WorldsController* worlds = WorldsController::Instance();
    assert(worlds && "upgrade progress asked for before the worlds controller exists");
    if (m_CurrentCache && m_CurrentCache->WorldsVersion == worlds->CurrentVersion())
        return m_WorldsUpgrade[m_CurrentCache->Index];
    const std::string& name = worlds->CurrentData().Name;

    auto found = std::find_if(m_WorldsUpgrade.begin(), m_WorldsUpgrade.end(),
                              [&](const WorldUpgradeState& state) { return state.WorldName == name; });
    if (found == m_WorldsUpgrade.end()) {
        WorldUpgradeState fresh;
        fresh.WorldName = name;
        m_WorldsUpgrade.push_back(std::move(fresh));
        found = m_WorldsUpgrade.end() - 1;
    }
    // Stores an index, not a pointer, so the cache survives the vector growing.
    m_CurrentCache = Cache{worlds->CurrentVersion(), static_cast<size_t>(found - m_WorldsUpgrade.begin())};
    return *found;
}

size_t UpgradeSystem::StepCount(Track track) const {
    const WorldUpgradeData& tables = m_Data.Current();
    switch (track) {
    case Track::Speed: return tables.SpeedLevels.size();
    case Track::Workers: return tables.WorkersLevels.size();
    case Track::Strength: return tables.StrengthLevels.size();
    }
    return 0;
}

uint64_t UpgradeSystem::StepPrice(Track track, size_t index) const {
    const WorldUpgradeData& tables = m_Data.Current();
    switch (track) {
    case Track::Speed: return tables.SpeedLevels.at(index).Price;
    case Track::Workers: return tables.WorkersLevels.at(index).Price;
    case Track::Strength: return tables.StrengthLevels.at(index).Price;
    }
    return 0;
}

// Reads the saved step without ever writing it back. With 5 authored steps, a saved 3 gives 3, a
// saved 7 gives 4 and a saved -2 gives 0.
int UpgradeSystem::StepIndex(Track track) {
    const TrackMembers& members = Members(track);
    const WorldUpgradeState& state = Current();
    const int32_t saved = state.*members.Step;
    const size_t count = StepCount(track);
    assert(count > 0 && "an upgrade track without steps (the loader refuses those)");
    if (saved >= 0 && static_cast<size_t>(saved) < count) return saved;

    // Tables shortened since the save was made, or a hand-edited save. The
    // saved value is kept, so longer tables later give the step back.
    const int clamped = saved < 0 ? 0 : static_cast<int>(count - 1);
    // Prices and levels are read repeatedly, so without this list each read of an out-of-range
    // step would log again.
    std::string key = state.WorldName + "/" + members.Name;
    if (std::find(m_ClampReported.begin(), m_ClampReported.end(), key) == m_ClampReported.end()) {
        engine::Log::Warning("Upgrades: saved ", members.Name, " step ", saved, " of world \"", state.WorldName,
                             "\" is outside its ", count, " authored steps; using step ", clamped);
        m_ClampReported.push_back(std::move(key));
    }
    return clamped;
}

// At the top this returns the last step's Price, which is not a cost; check IsMax first.
uint64_t UpgradeSystem::Price(Track track) { return StepPrice(track, static_cast<size_t>(StepIndex(track))); }

// With 5 steps, index 4 is the top. A saved step beyond the track clamps to 4 and so counts as the
// top too.
bool UpgradeSystem::IsMax(Track track) { return static_cast<size_t>(StepIndex(track)) + 1 == StepCount(track); }

float UpgradeSystem::Speed() {
    const int32_t saved = Current().Speed;
    const uint64_t version = m_CurrentCache->WorldsVersion; // Current() has just checked it
    // Compares the raw saved step, not the clamped one, so a hit skips StepIndex and the table
    // lookup altogether.
    if (m_SpeedCache && m_SpeedCache->WorldsVersion == version && m_SpeedCache->SavedStep == saved)
        return m_SpeedCache->Speed;
    const float speed = m_Data.Current().SpeedLevels.at(static_cast<size_t>(StepIndex(Track::Speed))).Speed;
    m_SpeedCache = SpeedCache{version, saved, speed};
    return speed;
}

// The stored 0 is left as it is; only the answer is replaced. Once a step priced 4 is climbed this
// returns 4, below the default.
uint64_t UpgradeSystem::MostExpensiveUpgradeLastBought() {
    const uint64_t bought = Current().MostExpensiveUpgradeLastBought;
    return bought == 0 ? DefaultMostExpensiveUpgrade : bought;
}

bool UpgradeSystem::TryUpgrade(Track track, bool free) {
    const TrackMembers& members = Members(track);
    // Comes before paying, so no coins are taken at the top. It also keeps a saved step beyond
    // shortened tables from being overwritten.
    if (IsMax(track)) return false;
    if (!free) {
        CoinsSystem* coins = CoinsSystem::Instance();
        assert(coins && "a purchase with no coins service");
        if (!coins || !coins->TryToSpend(Price(track))) return false;
    }
    // Read after paying: it is the price of the step being left, which a
    // free step counts too.
    const uint64_t price = Price(track);
    // Counts from the clamped index, so a saved -2 moves to 1. With prices 20, 50, 0, the climbs
    // cost 20 and then 50, and the record becomes 20 and then 50.
    const int32_t next = StepIndex(track) + 1;
    WorldUpgradeState& state = Current();
    if (state.MostExpensiveUpgradeLastBought < price) state.MostExpensiveUpgradeLastBought = price;
    // Written before the event is raised, so listeners already read the new level and price. The
    // purchase run is updated only afterwards, so they still see its old length.
    state.*members.Step = next;

    (this->*members.Upgraded).Raise();
    SaveSystem::SaveSoonIfRunning(); // a purchase must outlive a crash

    const auto now = static_cast<float>(engine::Time::Current().Now());
    // Purchases at 10.0, 10.5, 11.25 and 12.25 seconds give runs of 1, 2, 3 and 1, as a gap of
    // exactly InRowSeconds starts over. The first purchase gives 1 even within the first second,
    // since the count starts at 0.
    SetInRow(track, now - this->*members.LastTime < InRowSeconds ? this->*members.InRow + 1 : 1);
    this->*members.LastTime = now;
    return true;
}

void UpgradeSystem::SetInRow(Track track, int32_t value) {
    const TrackMembers& members = Members(track);
    this->*members.InRow = value;
    (this->*members.InRowChanged).Raise(value);
}

// Copies the steps as saved, not clamped, so a step beyond shortened tables survives another save.
UpgradeSystem::SaveData UpgradeSystem::Serialize() const {
    SaveData record;
    record.WorldUpgrades = m_WorldsUpgrade;
    return record;
}

void UpgradeSystem::Deserialize(const SaveData& record) {
    // Replaces the progress of every world and raises no event.
    m_WorldsUpgrade = record.WorldUpgrades;
    // The old index may point at another world or past the end of the new list. m_SpeedCache can
    // stay: its key includes the saved step, and the tables have not changed.
    m_CurrentCache.reset();
    m_ClampReported.clear();
}

SaveJson::Json UpgradeSystem::WorldUpgradeState::ToJson() const {
    SaveJson::Json json = SaveJson::Json::object();
    json["WorldName"] = WorldName;
    json["Speed"] = Speed;
    json["Workers"] = Workers;
    json["Strength"] = Strength;
    json["MostExpensiveUpgradeLastBought"] = MostExpensiveUpgradeLastBought;
    return json;
}

// Steps are not range-checked here, since the tables may change between runs; StepIndex fits them
// on each read. The key names must match those in ToJson.
UpgradeSystem::WorldUpgradeState UpgradeSystem::WorldUpgradeState::FromJson(const SaveJson::Json& json,
                                                                            const std::string& where) {
    WorldUpgradeState state;
    SaveJson::Read(json, "WorldName", state.WorldName, where);
    SaveJson::Read(json, "Speed", state.Speed, where);
    SaveJson::Read(json, "Workers", state.Workers, where);
    SaveJson::Read(json, "Strength", state.Strength, where);
    SaveJson::Read(json, "MostExpensiveUpgradeLastBought", state.MostExpensiveUpgradeLastBought, where);
    return state;
}

} // namespace game
