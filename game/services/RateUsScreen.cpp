#include "game/services/RateUsScreen.h"

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/platform/WallClock.h"
#include "engine/ui/Button.h"
#include "game/core/LevelsSystem.h"
#include "sdk/social/ApplicationId.h"

#include <limits>

namespace game {

namespace {

int64_t LocalNowTicks() { return engine::Platform::Current().Clock().NowTicks(); }

} // namespace

void RateUsScreen::SetParts(Parts parts) { m_Parts = std::move(parts); }

void RateUsScreen::Start() {
    if (engine::Button* b = m_Parts.Close.Get()) m_Clicks.push_back(b->OnClick.Subscribe([this] { Close(false); }));
    if (engine::Button* b = m_Parts.NotVery.Get()) m_Clicks.push_back(b->OnClick.Subscribe([this] { Close(false); }));
    if (engine::Button* b = m_Parts.Excellent.Get()) m_Clicks.push_back(b->OnClick.Subscribe([this] { OpenStore(); }));
    GetGameObject().SetActive(false);
}

bool RateUsScreen::CanShow() const {
    if (m_Status == RatedForGood) return false;
    if (m_Status == NeverAnswered) {
        LevelsSystem* levels = LevelsSystem::Instance();
        return levels && levels->TotalLevelNumber() == FirstOfferLevel;
    }
    // Compared with the device's clock now, so a change of time zone or
    // clock moves the next offer.
    return LocalNowTicks() > m_Status;
}

void RateUsScreen::Show() { GetGameObject().SetActive(true); }

void RateUsScreen::Close(bool excellent) {
    constexpr int64_t Postpone = PostponeDays * 86'400 * engine::WallClock::TicksPerSecond;
    const int64_t now = LocalNowTicks();
    // A clock set to the far end of its range would wrap the date round to
    // the distant past and ask again at once; the latest date there is waits.
    const int64_t later = now > std::numeric_limits<int64_t>::max() - Postpone ? std::numeric_limits<int64_t>::max()
                                                                               : now + Postpone;
    m_Status = excellent ? RatedForGood : later;
    m_Rated.Raise(excellent);
    GetGameObject().SetActive(false);
}

void RateUsScreen::OpenStore() {
    Close(true);
    engine::Platform::Current().OpenURL(StoreUrl());
}

std::string RateUsScreen::StoreUrl() { return "market://details?id=" + std::string(sdk::ApplicationId); }

RateUsScreen::SaveData RateUsScreen::Serialize() const {
    SaveData record;
    record.Status = m_Status;
    return record;
}

void RateUsScreen::Deserialize(const SaveData& record) { m_Status = record.Status; }

} // namespace game
