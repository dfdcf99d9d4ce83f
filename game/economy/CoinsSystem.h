#pragma once

#include "engine/event/Event.h"
#include "game/base/Singleton.h"
#include "game/base/ISaveData.h"
#include "game/base/SaveFields.h"
#include "game/base/ISaveable.h"
#include "game/base/SaveJson.h"

#include <cstdint>
#include <string>

namespace game {

struct CoinsSystemSaveData;

// The player's coin balance. Every credit and debit goes through SetCoins,
// so CoinsCountChanged reports each change exactly once, after it happened.
class CoinsSystem final : public Singleton<CoinsSystem>, public ISaveable<CoinsSystemSaveData> {
public:
    using SaveData = CoinsSystemSaveData;

    // The gift of a first start.
    static constexpr uint64_t StartCoins = 50;

    uint64_t Coins() const { return m_Coins; }
    // Stores the balance and raises CoinsCountChanged with it; writing the
    // current balance again does nothing.
    void SetCoins(uint64_t value);
    // Adds to the balance, stopping at the largest balance instead of
    // wrapping round to a handful of coins.
    void Credit(uint64_t amount);
    // Takes `count` coins if there are that many; false (and no change)
    // otherwise.
    bool TryToSpend(uint64_t count);

    bool StartCoinsAdded() const { return m_StartCoinsAdded; }

    SaveData Serialize() const override;
    void Deserialize(const SaveData& record) override;

    engine::Event<uint64_t> CoinsCountChanged{m_CoinsCountChanged}; // the new balance
    // Why the balance moved, after CoinsCountChanged: every credit (pay and
    // rewards, whatever gives them) with the amount actually added, and
    // every purchase. SetCoins on its own declares nothing.
    engine::Event<uint64_t> Credited{m_Credited};
    engine::Event<uint64_t> Spent{m_Spent};

protected:
    // The save is loaded before this runs, so only a game with no save gets
    // the start gift.
    void OnAwake() override;

private:
    engine::Signal<uint64_t> m_CoinsCountChanged;
    engine::Signal<uint64_t> m_Credited;
    engine::Signal<uint64_t> m_Spent;

    uint64_t m_Coins = 0;
    bool m_StartCoinsAdded = false;
};

struct CoinsSystemSaveData : ISaveData, SaveFields<CoinsSystemSaveData> {
    uint64_t Coins = 0;
    bool StartCoinsAdded = false;

    static constexpr auto Fields() {
        return std::tuple{SaveField{"Coins", &CoinsSystemSaveData::Coins},
                          SaveField{"StartCoinsAdded", &CoinsSystemSaveData::StartCoinsAdded}};
    }
};

} // namespace game
