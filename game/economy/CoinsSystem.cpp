/*
 * Keeps one balance and sends every change to it, loading included, through SetCoins. The new
 * value is stored before the event is raised, so a listener that reads Coins() already sees it.
 * Credit and TryToSpend raise their own event second, and not at all when the amount moved is
 * zero.
 */
#include "game/economy/CoinsSystem.h"

#include <limits>

namespace game {

void CoinsSystem::SetCoins(uint64_t value) {
    if (value == m_Coins) return;
    m_Coins = value;
    m_CoinsCountChanged.Raise(m_Coins);
}

void CoinsSystem::Credit(uint64_t amount) {
    // Measured before adding, since the unsigned sum would wrap: with room for 10, a credit of 25
    // adds 10 and Credited reports 10.
    const uint64_t room = std::numeric_limits<uint64_t>::max() - m_Coins;
    const uint64_t added = amount > room ? room : amount;
    SetCoins(m_Coins + added);
    if (added > 0) m_Credited.Raise(added);
}

bool CoinsSystem::TryToSpend(uint64_t count) {
    if (m_Coins < count) return false;
    SetCoins(m_Coins - count);
    if (count > 0) m_Spent.Raise(count);
    return true;
}

void CoinsSystem::OnAwake() {
    if (m_StartCoinsAdded) return;
    Credit(StartCoins);
    m_StartCoinsAdded = true;
}

CoinsSystem::SaveData CoinsSystem::Serialize() const {
    SaveData record;
    record.Coins = m_Coins;
    record.StartCoinsAdded = m_StartCoinsAdded;
    return record;
}

void CoinsSystem::Deserialize(const SaveData& record) {
    // Through SetCoins, so the coins panel hears about a loaded balance.
    SetCoins(record.Coins);
    m_StartCoinsAdded = record.StartCoinsAdded;
}

} // namespace game
