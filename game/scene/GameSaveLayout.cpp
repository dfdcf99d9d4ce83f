/*
 * Describes the save as a table of named records, built once and shared by the callers of Get().
 * Make() pairs each record name with its class and gives two of them values for when they are
 * absent. Describe() reads three records back to form the summary line.
 */
#include "game/scene/GameSaveLayout.h"

#include "game/core/LevelsSystem.h"
#include "game/core/WorldsController.h"
#include "game/economy/AFKIncome.h"
#include "game/economy/CoinsSystem.h"
#include "game/economy/UpgradeSystem.h"
#include "game/services/AdSystem.h"
#include "game/services/RateUsScreen.h"

#include <sstream>

namespace game {

namespace {

std::string Describe(const SaveDocument& doc) {
    // Name and type here must match the pair added in Make().
    const auto& levels = doc.Get<LevelsSystem::SaveData>("LevelsSystem");
    const auto& worlds = doc.Get<WorldsController::SaveData>("WorldsController");
    const auto& coins = doc.Get<CoinsSystem::SaveData>("CoinsSystem");
    std::ostringstream out;
    out << "levels started " << levels.TotalLevelsPassed << ", worlds open " << worlds.OpenWorldsCount + 1
        << ", coins " << coins.Coins;
    // Cycle and index count from zero together: PrevCycle 10 with index 2 prints level 13. The
    // cast makes the sum 64-bit.
    for (const LevelsSystem::WorldState& world : levels.WorldsState)
        out << ", " << world.WorldName << " level "
            << static_cast<int64_t>(world.PrevCycle) + world.CurrentLevelIndex + 1;
    return out.str();
}

SaveLayout Make() {
    // A game without the ad service writes a first play not yet over; one
    // without the rate-us screen, never asked. Cleared progress asks again.
    AdSystem::SaveData adsAbsent;
    adsAbsent.FirstPlay = true;
    RateUsScreen::SaveData neverAsked;
    neverAsked.Status = RateUsScreen::NeverAnswered;

    SaveLayout layout;
    layout.Add<LevelsSystem>("LevelsSystem")
        .Add<CoinsSystem>("CoinsSystem")
        .Add<UpgradeSystem>("UpgradeSystem")
        .Add<AFKIncome>("AFKIncome")
        .Add<WorldsController>("WorldsController")
        .Add<AdSystem>("AdSystem", adsAbsent)
        .Add<RateUsScreen>("RateUs", neverAsked, neverAsked)
        .SetSummary(Describe);
    return layout;
}

} // namespace

const SaveLayout& GameSaveLayout::Get() {
    // Built on the first call; the reference stays good until the program exits.
    static const SaveLayout layout = Make();
    return layout;
}

} // namespace game
