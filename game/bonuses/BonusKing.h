#pragma once

#include "engine/core/Ref.h"
#include "engine/event/Subscription.h"
#include "game/base/Singleton.h"

#include <vector>

namespace game {

class BonusPopup;

// Decides which bonus is offered when. Double profit is on offer whenever
// it is not running; exactly one of double speed and the squad is on offer
// at any time, the two taking turns; every fifth side offer in a row made
// while neither bonus started or ended also opens the popup for that
// offer's bonus; and the VIP is sent at three moments of every level (at
// the start, about a third and about two thirds of the way). Runs in every
// game state, also under the win screen and the map.
class BonusKing final : public Singleton<BonusKing> {
public:
    // Side offers in a row, without a double-speed or squad bonus starting
    // or ending, that bring the popup.
    static constexpr int OffersPerPopup = 5;

    // The authored popup; set before the first frame.
    void SetPopup(BonusPopup* popup);

    // The VIP moments restart with every level.
    void ResetVIP();
    // A level's progress (whole percent of its pieces taken) changed.
    void OnLevelProgressChanged(int progress);

    // The bonus of the next side offer: double speed when true, else the squad.
    bool NextIsSpeed() const { return m_Speed; }
    int SkippedBonuses() const { return m_SkippedBonuses; }
    bool VIPPending() const { return m_ShowVIP; }
    // How many of this level's three VIP moments have been used.
    int VIPMomentsUsed() const { return int{m_VIP1Shown} + int{m_VIP2Shown} + int{m_VIP3Shown}; }

protected:
    void Start() override;
    void Update() override;

private:
    void OnBonus();

    engine::Ref<BonusPopup> m_BonusPopup;
    bool m_Speed = true;
    int m_SkippedBonuses = 0;
    bool m_ShowVIP = false;
    bool m_VIP1Shown = false;
    bool m_VIP2Shown = false;
    bool m_VIP3Shown = false;
    std::vector<engine::Subscription> m_Subscriptions;
};

} // namespace game
