#pragma once

#include "engine/core/Ref.h"
#include "engine/event/Event.h"
#include "engine/event/Subscription.h"
#include "game/base/Singleton.h"
#include "game/base/ISaveData.h"
#include "game/base/SaveFields.h"
#include "game/base/ISaveable.h"
#include "game/base/SaveJson.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Button;
}

namespace game {

struct RateUsScreenSaveData;

// The small screen that asks the player to rate the game: first at level 5
// of a world, then, if the player put it off, again three days later. The
// excellent answer opens the game's store page and ends the asking for good.
class RateUsScreen final : public Singleton<RateUsScreen>, public ISaveable<RateUsScreenSaveData> {
public:
    using SaveData = RateUsScreenSaveData;

    static constexpr int64_t NeverAnswered = -1;
    static constexpr int64_t RatedForGood = 0;
    static constexpr int FirstOfferLevel = 5;
    static constexpr int PostponeDays = 3;

    // Authored buttons, set before the screen starts.
    struct Parts {
        engine::Ref<engine::Button> Close;
        engine::Ref<engine::Button> NotVery;
        engine::Ref<engine::Button> Excellent;
    };
    void SetParts(Parts parts);

    bool CanShow() const;
    void Show();
    void OpenStore();
    void Close(bool excellent);

    // -1 never answered, 0 rated, otherwise the local time (ticks) after
    // which to ask again.
    int64_t Status() const { return m_Status; }
    // "market://details?id=" and the application identifier of the build.
    static std::string StoreUrl();

    SaveData Serialize() const override;
    void Deserialize(const SaveData& record) override;

    engine::Event<bool> Rated{m_Rated}; // excellent

protected:
    void Start() override;

private:
    engine::Signal<bool> m_Rated;

    Parts m_Parts;
    int64_t m_Status = NeverAnswered;
    std::vector<engine::Subscription> m_Clicks;
};

struct RateUsScreenSaveData : ISaveData, SaveFields<RateUsScreenSaveData> {
    int64_t Status = 0;

    static constexpr auto Fields() { return std::tuple{SaveField{"Status", &RateUsScreenSaveData::Status}}; }
};

} // namespace game
