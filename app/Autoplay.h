#pragma once

#include "app/AutoplayStage.h"
#include "app/CommandLine.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Button;
class Engine;
class GameObject;
} // namespace engine

namespace game {
class BonusPopup;
class HouseAdOverlay;
class VIPBonusUI;
class WinScreen;
} // namespace game

namespace app {

// Plays the real game headless (or on a stage handed over, such as a
// window), as fast as the machine allows (a fixed 1/60 s a frame, no
// sleeping), the way a player would: while a level plays
// it buys upgrades by the chosen policy through the same calls the upgrade
// buttons make, and after each win it taps the win screen's button. With
// --bonuses always it taps every bonus offer as it appears and watches its
// ad to the end (house ads fill at once unless the ad flags say otherwise).
// It reports every level won (game time, coins earned and spent, upgrade
// levels, bonuses taken) and a summary, as text or JSON lines.
class Autoplay {
public:
    Autoplay(const CommandLine& line, std::ostream& out, std::ostream& err);

    // Opens the stage the game is played on, its data in `dataFolder`; null,
    // with `error` saying why, when it cannot.
    using StageOpener =
        std::function<std::unique_ptr<AutoplayStage>(const std::filesystem::path& dataFolder, std::string& error)>;

    // The exit code: 0 when every level was won, 1 when the content is
    // broken, the stage cannot open or a level stalls, 2 for a world the
    // catalogue does not have. Without an opener the game plays headless.
    int Run(const std::filesystem::path& contentFolder, const StageOpener& open = {});

    // Game seconds a level may take before the run counts as stuck.
    static constexpr double StallSeconds = 4 * 3600;

private:
    // What a designer needs to see the economy over time (the JSON lines).
    struct Purchase {
        double At = 0;
        const char* Track = "";
        int LevelAfter = 0;
        uint64_t Price = 0;
        uint64_t BalanceAfter = 0;
    };
    struct BonusTaken {
        double At = 0;
        const char* Kind = "";
    };
    struct Level {
        int Number = 0;
        std::string World;
        std::string Structure;
        int Pieces = 0;
        double StartedAt = 0;
        uint64_t Earned = 0;
        uint64_t Spent = 0;
        int Purchases = 0;
        int Bonuses = 0;
        std::vector<Purchase> PurchaseLog;
        std::vector<BonusTaken> BonusLog;
        std::vector<std::pair<double, uint64_t>> BalanceLog; // every BalanceEvery s of the level
    };
    // Game seconds between two samples of the balance in a level's report.
    static constexpr double BalanceEvery = 5.0;
    struct Totals {
        int Levels = 0;
        double GameSeconds = 0;
        uint64_t Earned = 0;
        uint64_t Spent = 0;
        int Purchases = 0;
        int Bonuses = 0;
    };

    int Play(const std::filesystem::path& contentFolder, const std::filesystem::path& dataFolder,
             const StageOpener& open);
    // What a player taps this frame, at most one tap: a full-screen ad's
    // close once it may be used (a rewarded one once it has paid), the win
    // screen's button, the rate-us screen's close, and with bonuses taken
    // every offer as it appears. True when a tap is under way.
    bool Tap(engine::Engine& engine);
    // A press on the object's middle now and its release on the next frame,
    // through the same input a finger gives; only when the object is the
    // topmost thing there (nothing covers it).
    bool TapObject(engine::Engine& engine, engine::GameObject& object);
    bool TakeBonuses(engine::Engine& engine);
    // One purchase a frame at most, as a player tapping a button.
    void Shop(double now);
    void Took(const char* kind);
    void Report(const Level& level, double seconds);
    void Summarise(double wallSeconds, double gameSeconds);
    std::string PolicyName() const;

    const CommandLine& m_Line;
    std::ostream& m_Out;
    std::ostream& m_Err;
    Level m_Level;
    Totals m_Totals;
    bool m_Counting = false; // a level of the chosen world is being played
    double m_Now = 0;        // game time of the frame being played
    // The balance at which the shop last found nothing to buy. Prices move
    // only with a step bought or another world, which forget it; until then
    // the same balance gets the same answer, so it is not asked again every
    // frame.
    std::optional<uint64_t> m_NothingToBuyAt;

    // The screens it looks at every frame live as long as the first scene:
    // found once, not searched for in every object each frame.
    template <class T> T* Find(engine::Engine& engine, engine::Ref<T>& slot, bool includeInactive) {
        T* found = slot.Get();
        if (!found) slot = found = engine.FindObjectOfType<T>(true);
        if (found && !includeInactive && !found->GetGameObject().ActiveInHierarchy()) return nullptr;
        return found;
    }
    engine::Ref<game::HouseAdOverlay> m_Overlay;
    engine::Ref<game::BonusPopup> m_Popup;
    engine::Ref<game::WinScreen> m_Win;
    engine::Ref<game::VIPBonusUI> m_Claim;
    // A button it taps, found by name under its screen once (again only if
    // the screen is made anew), not looked for among the screen's children
    // every frame.
    struct ButtonSlot {
        engine::Ref<engine::GameObject> Screen;
        engine::Ref<engine::Button> Button;
    };
    static engine::Button* ButtonOf(engine::GameObject& screen, const char* name, ButtonSlot& slot);
    ButtonSlot m_PopupClose, m_PopupTake, m_WinClose, m_RateUsClose, m_ClaimButton, m_VipTap;
    bool m_Releasing = false; // a finger is down, lifted on the next frame
    float m_TapX = 0, m_TapY = 0;
};

} // namespace app
