/*
 * Plays levels of the real game without a person and measures them. Run obtains the data folder
 * and Play does the rest: it loads the content, opens a stage and loops, each turn advancing the
 * game one frame, making at most one tap and buying at most one upgrade. The game answers through
 * events: a level's start resets m_Level, coin changes and purchases fill it, and its win adds it
 * to m_Totals and reports it. m_Counting is true only between the start and the win of a level in
 * the target world, and it gates all of that bookkeeping. The helpers reach the game through its
 * singletons, which Play checks before the loop.
 */
#include "app/Autoplay.h"

#include "app/BuildInfo.h"
#include "app/QuietLog.h"
#include "app/RunFolder.h"
#include "app/StopSignals.h"

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"
#include "game/bonuses/BonusPopup.h"
#include "game/bonuses/DoubleProfitBonusController.h"
#include "game/bonuses/DoubleSpeedBonusController.h"
#include "game/bonuses/SquadBonusController.h"
#include "game/bonuses/VIPBonusController.h"
#include "game/bonuses/VIPBonusUI.h"
#include "game/core/GameController.h"
#include "game/core/LevelsSystem.h"
#include "game/core/WorldsController.h"
#include "game/crew/Prorab.h"
#include "game/economy/CoinsSystem.h"
#include "game/economy/UpgradeSystem.h"
#include "game/scene/GameScenes.h"
#include "game/services/HouseAdOverlay.h"
#include "game/services/RateUsScreen.h"
#include "game/services/RewardedAdButton.h"
#include "game/structure/DestroyedObject.h"
#include "game/ui/WinScreen.h"
#include "sdk/ads/HouseAdNetwork.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <iomanip>
#include <optional>
#include <ostream>
#include <system_error>

#include <stdlib.h>

namespace app {

namespace {

struct Upgrades {
    int Speed, Workers, Strength;
};

Upgrades LevelsOf(game::UpgradeSystem& upgrades) {
    return {upgrades.SpeedLevel(), upgrades.WorkersLevel(), upgrades.StrengthLevel()};
}

// The price of the cheapest step still for sale in the current world; null
// when every track is at its top.
nlohmann::ordered_json CheapestForSale() {
    // Dereferenced unchecked because Play returns early when the upgrade system is missing, and
    // reports are made only after that.
    game::UpgradeSystem& upgrades = *game::UpgradeSystem::Instance();
    std::optional<uint64_t> cheapest;
    const std::pair<bool, uint64_t> tracks[] = {{upgrades.SpeedMax(), upgrades.SpeedPrice()},
                                                {upgrades.WorkersMax(), upgrades.WorkersPrice()},
                                                {upgrades.StrengthMax(), upgrades.StrengthPrice()}};
    // With speed at its top, workers at 80 and strength at 95 the answer is 80. An empty optional,
    // not a zero, marks that nothing is left, so a step priced 0 would still count as for sale.
    for (const auto& [max, price] : tracks)
        if (!max && (!cheapest || price < *cheapest)) cheapest = price;
    return cheapest ? nlohmann::ordered_json(*cheapest) : nlohmann::ordered_json();
}

// Null is simply a no, so callers can pass on what ButtonOf returned without a check of their own.
bool Tappable(const engine::Button* button) {
    return button && button->GetGameObject().ActiveInHierarchy() && button->IsInteractable();
}

// A side button fully out, with an ad to pay for it.
template <class Bonus> engine::GameObject* Offered(Bonus* bonus) {
    if (!bonus || !bonus->Shown() || !bonus->IsAdReady()) return nullptr;
    engine::GameObject& object = bonus->GetGameObject();
    // An exact comparison on purpose: any difference from ShownX means the button is not fully
    // out, and the offer waits for a later frame.
    if (engine::RectTransform::Of(object).AnchoredPosition().x != bonus->ShownX()) return nullptr;
    return &object;
}

// The default stage: the headless backend, as fast as the machine allows.
class HeadlessStage final : public AutoplayStage {
public:
    explicit HeadlessStage(const engine::HeadlessBackend::Options& options) : m_Backend(options) {}
    engine::Engine& GetEngine() override { return m_Backend.GetEngine(); }
    bool Frame() override {
        m_Backend.Step();
        // False ends Play's loop after the current frame.
        return !m_Backend.GetPlatform().QuitRequested();
    }

private:
    engine::HeadlessBackend m_Backend;
};

} // namespace

engine::Button* Autoplay::ButtonOf(engine::GameObject& screen, const char* name, ButtonSlot& slot) {
    // The slot remembers the screen it was filled for, and another screen object empties it. A
    // failed search is remembered too: for the same screen the slot keeps its null and the
    // children are not searched again.
    if (slot.Screen.Get() != &screen) {
        slot.Screen = &screen;
        slot.Button = nullptr;
        // The button named `name` under the screen (inactive ones too).
        for (engine::Button* button : screen.GetComponentsInChildren<engine::Button>(true))
            if (button->GetGameObject().Name() == name) {
                slot.Button = button;
                break;
            }
    }
    return slot.Button.Get();
}

Autoplay::Autoplay(const CommandLine& line, std::ostream& out, std::ostream& err)
    : m_Line(line), m_Out(out), m_Err(err) {}

std::string Autoplay::PolicyName() const {
    switch (m_Line.Policy) {
    case CommandLine::UpgradePolicy::Cheapest: return "cheapest";
    case CommandLine::UpgradePolicy::Speed: return "speed";
    case CommandLine::UpgradePolicy::Workers: return "workers";
    case CommandLine::UpgradePolicy::Strength: return "strength";
    }
    // Reached only by a value outside the four cases. With no default in the switch, compilers can
    // warn when a policy is added and not named here.
    return "cheapest";
}

int Autoplay::Run(const std::filesystem::path& contentFolder, const StageOpener& open) {
    return RunFolder::Use(m_Line, "autoplay", m_Err, [&](const std::filesystem::path& dataFolder) {
        return Play(contentFolder, dataFolder, open);
    });
}

int Autoplay::Play(const std::filesystem::path& contentFolder, const std::filesystem::path& dataFolder,
                   const StageOpener& open) {
    auto content = game::GameScenes::Load(contentFolder);
    if (!content) {
        m_Err << "piecework: the game's content is broken:\n" << content.Message() << "\n";
        return 1;
    }
    const auto& catalogue = content.Value()->Structures.Worlds();
    // The range is known only once the content is loaded, which is why this is not settled with
    // the other flags. With five worlds 4 passes and 5 ends the run with code 2, before any stage
    // is opened.
    if (m_Line.AutoplayWorld && *m_Line.AutoplayWorld >= static_cast<int>(catalogue.size())) {
        m_Err << "piecework: --world " << *m_Line.AutoplayWorld << " is not a world of this game (0 to "
              << catalogue.size() - 1 << ")\n\n"
              << CommandLine::Usage();
        return 2;
    }

    QuietLog quiet;

    // These options serve the built-in headless stage only. An opener is passed the data folder
    // and nothing else from here, so the seed and the frame length do not reach it through this
    // call.
    engine::HeadlessBackend::Options options;
    options.FrameSeconds = 1.0 / 60.0;
    options.DataFolder = dataFolder;
    options.Version = std::string(build::Version);
    if (m_Line.Seed) options.Seed = *m_Line.Seed;
    std::string why;
    std::unique_ptr<AutoplayStage> stage = open ? open(dataFolder, why) : std::make_unique<HeadlessStage>(options);
    if (!stage) {
        m_Err << "piecework: " << why << "\n";
        return 1;
    }
    engine::Engine& engine = stage->GetEngine();

    game::GameScenes::Register(engine, content.Value());
    game::GameScenes::Start(engine);
    // Ads answer at once and always fill unless the flags say otherwise, so
    // that bonus runs measure the bonuses, not the ad network's luck.
    game::HouseAdOverlay::OverrideSettings(engine, m_Line.AdFill.value_or(1.0), m_Line.AdLatency.value_or(0.0));

    // Read once, after Start has brought up the first scene, and used for the whole run.
    auto* controller = game::GameController::Instance();
    auto* levels = game::LevelsSystem::Instance();
    auto* worlds = game::WorldsController::Instance();
    auto* coins = game::CoinsSystem::Instance();
    auto* upgrades = game::UpgradeSystem::Instance();
    // The win screen is looked up even while inactive. The lookup also fills m_Win, so Tap has it
    // from the first frame, and a scene without it is refused because no level would follow the
    // first win.
    if (!controller || !levels || !worlds || !coins || !upgrades || !game::Prorab::Instance() ||
        !Find(engine, m_Win, true)) {
        m_Err << "piecework: the first scene is missing a service\n";
        return 1;
    }
    if (!m_Line.Json)
        m_Out << "Piecework autoplay: " << m_Line.AutoplayLevels << " levels, policy " << PolicyName() << ", data in "
              << dataFolder.string() << (m_Line.DataFolder.empty() ? " (a fresh game, removed afterwards)" : "")
              << "\n";

    // Fixed for the whole run: without --world it is the world the save was in at the start, and
    // levels played in any other world are not counted.
    const int target = m_Line.AutoplayWorld.value_or(worlds->CurrentWorldIndex());
    bool levelStarted = false;
    uint64_t balance = coins->Coins();
    // The callbacks refer to locals of Play, so they must not outlive it. The subscriptions are
    // declared after the stage and are therefore destroyed before it.
    engine::Subscription started = controller->LevelStarted.Subscribe([&] {
        // Set for a level in any world: the change to the target world waits for the first level
        // start, whichever world that is in.
        levelStarted = true;
        m_Counting = worlds->CurrentWorldIndex() == target;
        if (!m_Counting) return;
        m_Level = Level{};
        m_Level.Number = levels->TotalLevelNumber();
        m_Level.World = worlds->CurrentData().Name;
        // Without an instance the level is still counted, with an empty structure name and 0
        // pieces.
        if (game::DestroyedObject* structure = levels->CurrentLevelInstance()) {
            m_Level.Structure = structure->GetGameObject().Name();
            m_Level.Pieces = structure->PiecesCount();
        }
        m_Level.StartedAt = engine.GetTime().Now();
        // This first sample keeps BalanceLog non-empty whenever m_Counting is true, which the
        // back() call in the loop relies on.
        m_Level.BalanceLog.emplace_back(m_Level.StartedAt, coins->Coins());
    });
    engine::Subscription passed = controller->LevelPassed.Subscribe([&] {
        // The win screen opens; tapping its button starts the next level.
        if (!m_Counting) return;
        // Cleared before the totals are added, so a repeated event cannot count the level twice,
        // and coins or bonuses that arrive on the win screen belong to no level.
        m_Counting = false;
        const double seconds = engine.GetTime().Now() - m_Level.StartedAt;
        ++m_Totals.Levels;
        m_Totals.GameSeconds += seconds;
        m_Totals.Earned += m_Level.Earned;
        m_Totals.Spent += m_Level.Spent;
        m_Totals.Purchases += m_Level.Purchases;
        m_Totals.Bonuses += m_Level.Bonuses;
        Report(m_Level, seconds);
    });
    engine::Subscription money = coins->CoinsCountChanged.Subscribe([&](uint64_t now) {
        if (m_Counting) {
            // The event carries only the new balance, so the change is worked out from the last
            // one. From 100 to 130 adds 30 to Earned, then from 130 to 90 adds 40 to Spent.
            // Choosing the branch first keeps the unsigned subtraction from wrapping.
            if (now > balance) m_Level.Earned += now - balance;
            else m_Level.Spent += balance - now;
        }
        // Kept up to date between levels as well; otherwise the first change in the next level
        // would include everything gained since the last win.
        balance = now;
    });

    auto pricesMoved = [this] { m_NothingToBuyAt.reset(); };
    const engine::Subscription pricesMovedBy[] = {
        upgrades->SpeedUpgraded.Subscribe(pricesMoved), upgrades->WorkersUpgraded.Subscribe(pricesMoved),
        upgrades->StrengthUpgraded.Subscribe(pricesMoved), worlds->WorldChanged.Subscribe(pricesMoved)};

    // Taken after loading and scene start, so neither lowers the reported pace. The steady clock
    // does not jump when the system time is set.
    const auto wallStart = std::chrono::steady_clock::now();
    // Set when a world change is accepted and never cleared, so the change is asked for once even
    // if the current index takes some frames to follow.
    bool changing = false;
    double lastProgress = 0;
    while (m_Totals.Levels < m_Line.AutoplayLevels && !StopSignals::Caught()) {
        // A stage that wants to stop ends the loop, not the function: the summary and the save
        // below still happen.
        if (!stage->Frame()) break;
        const double now = engine.GetTime().Now();
        // Stored before the tap, because Took stamps a bonus with it.
        m_Now = now;
        // The frame is already over, so a press made here is seen by the next Frame, and its
        // release, made one turn later, by the one after that.
        Tap(engine);
        // A world other than the current one is reached as through the map:
        // opened (as if earned) and changed to.
        if (levelStarted && !changing && worlds->CurrentWorldIndex() != target) {
            while (worlds->LastOpenWorldIndex() < target) worlds->UnlockNextWorld(true);
            // The change takes the world's name, so the index is looked up in the catalogue.
            // Counting does not begin here but at the next level start that finds the target world
            // current.
            changing = worlds->ChangeWorld(catalogue[static_cast<size_t>(target)].Name);
            if (!changing) {
                m_Err << "piecework: autoplay could not change to world " << target << "\n";
                return 1;
            }
        }
        if (m_Counting && controller->LevelInProgress()) Shop(now);
        // The next sample is due 5 s after the last one taken, not on a fixed grid: a level begun
        // at 100 s is sampled on the first frame at or past 105 s, and if that is 105.01 the next
        // is due at 110.01.
        if (m_Counting && now - m_Level.BalanceLog.back().first >= BalanceEvery)
            m_Level.BalanceLog.emplace_back(now, coins->Coins());
        if (m_Counting) lastProgress = now;
        // Two different stalls. While a level counts, lastProgress follows the clock, so only the
        // second test can fire: a level begun at 500 s is given up after 14,900 s. Between levels
        // the first test catches a screen that never closes or a target world that is never
        // reached.
        if (now - lastProgress > StallSeconds || (m_Counting && now - m_Level.StartedAt > StallSeconds)) {
            m_Err << "piecework: autoplay is stuck: no level of " << catalogue[static_cast<size_t>(target)].Name
                  << " finished in " << StallSeconds << " s of game time\n";
            return 1;
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    Summarise(wall, engine.GetTime().Now());
    engine.SendApplicationQuit(); // saves, as closing the game does
    stage->Finished(m_Out);
    // Checked only after the summary and the save, so a run cut short by a signal gets both as
    // well.
    if (StopSignals::Caught())
        return StopSignals::Stopped(m_Err, " after " + std::to_string(m_Totals.Levels) + " of " +
                                               std::to_string(m_Line.AutoplayLevels) + " levels");
    return 0;
}

bool Autoplay::TapObject(engine::Engine& engine, engine::GameObject& object) {
    const auto corners = engine::RectTransform::Of(object).WorldCorners();
    // The mean of two opposite corners is the centre even of a rotated rectangle: (100, 40) and
    // (300, 100) give (200, 70).
    glm::vec3 middle = (corners[0] + corners[2]) * 0.5f;
    const engine::Canvas* canvas = nullptr;
    // Finds the nearest canvas upwards, the object itself included. With none found, the corners
    // are taken as screen positions, as on an overlay canvas.
    for (const engine::Transform* t = &object.GetTransform(); t && !canvas; t = t->Parent())
        canvas = t->GetGameObject().GetComponent<engine::Canvas>();
    if (canvas && !canvas->IsOverlay()) {
        // A canvas in the scene (over the VIP's head) is seen through the camera.
        const engine::Camera* camera = engine::Camera::Main();
        if (!camera) return false;
        middle = camera->WorldToScreenPoint(middle);
    }
    const glm::vec2 at(middle.x, middle.y);
    const auto hits = engine::UiInput::RaycastAll(at);
    if (hits.empty()) return false;
    const engine::GameObject* top = &hits.front().Target->GetGameObject();
    // The topmost hit may be a child, such as a label on the button, so the walk goes up from the
    // hit to see whether it belongs to the object.
    bool mine = false;
    for (const engine::Transform* t = &top->GetTransform(); t && !mine; t = t->Parent())
        mine = &t->GetGameObject() == &object;
    if (!mine) return false;
    engine.GetInput().PointerDown(at);
    // The release uses the remembered point, not the object's position, which may have changed or
    // gone by the next frame.
    m_TapX = at.x;
    m_TapY = at.y;
    m_Releasing = true;
    return true;
}

bool Autoplay::Tap(engine::Engine& engine) {
    // A press is always finished before anything else is considered, and the release uses up the
    // whole turn, so two presses never overlap.
    if (m_Releasing) {
        engine.GetInput().PointerUp({m_TapX, m_TapY});
        m_Releasing = false;
        return true;
    }
    // A full-screen ad covers everything: close it once that is allowed
    // (a rewarded one only once it has paid, as a player after the reward).
    if (auto* overlay = Find(engine, m_Overlay, true)) {
        const sdk::HouseAdNetwork::FullScreenAd ad = overlay->Network().FullScreen();
        if (ad.Shown) {
            // An interstitial has no reward to wait for. A rewarded ad is left open until
            // RewardEarned, even if its close button can already be used.
            const bool done = ad.Kind == sdk::HouseAdNetwork::Format::Interstitial || ad.RewardEarned;
            engine::Button* close = overlay->CloseButton();
            if (done && ad.CloseAvailable && Tappable(close)) return TapObject(engine, close->GetGameObject());
            // Returning here while an ad is shown keeps the rest of the method from pressing
            // anything beneath it.
            return false;
        }
    }
    // The bonus popup covers the screen: declined as soon as it may be,
    // unless bonuses are taken. Screens can stack (a popup and the rate-us
    // screen over the win screen): each close is tapped only while nothing
    // covers it, so the topmost goes first.
    if (auto* popup = Find(engine, m_Popup, true);
        popup && popup->IsOpen() && m_Line.Bonuses != CommandLine::BonusPolicy::Always) {
        engine::Button* close = ButtonOf(popup->GetGameObject(), "Close", m_PopupClose);
        if (Tappable(close) && TapObject(engine, close->GetGameObject())) return true;
    }
    // Found even when hidden; Tappable then rejects a close button that is not active in the
    // hierarchy.
    if (auto* win = Find(engine, m_Win, true)) {
        engine::Button* close = ButtonOf(win->GetGameObject(), "Close", m_WinClose);
        if (Tappable(close) && TapObject(engine, close->GetGameObject())) return true;
    }
    if (game::RateUsScreen* rateUs = game::RateUsScreen::Instance()) {
        engine::Button* close = ButtonOf(rateUs->GetGameObject(), "Close", m_RateUsClose);
        if (Tappable(close) && TapObject(engine, close->GetGameObject())) return true;
    }
    // Offers come last, so an open win or rate-us screen whose close can be tapped goes before any
    // bonus.
    if (m_Line.Bonuses == CommandLine::BonusPolicy::Always) return TakeBonuses(engine);
    return false;
}

bool Autoplay::TakeBonuses(engine::Engine& engine) {
    auto took = [this](const char* kind) {
        Took(kind);
        return true;
    };
    if (auto* popup = Find(engine, m_Popup, true); popup && popup->IsOpen()) {
        engine::Button* take = ButtonOf(popup->GetGameObject(), "Take", m_PopupTake);
        // `ad` is null whenever `take` is, so testing `ad` below covers both pointers.
        const auto* ad = take ? take->GetGameObject().GetComponent<game::RewardedAdButton>() : nullptr;
        if (ad && ad->IsAdReady() && Tappable(take) && TapObject(engine, take->GetGameObject()))
            return took("popup");
        // Under this policy the popup is not declined, so the run waits here until its ad is
        // ready, and no other offer is tried while it is open.
        return false;
    }
    if (auto* claim = Find(engine, m_Claim, false)) {
        engine::Button* button = ButtonOf(claim->GetGameObject(), "Claim", m_ClaimButton);
        if (claim->IsAdReady() && Tappable(button) && TapObject(engine, button->GetGameObject())) return took("vip");
        return false;
    }
    if (game::VIPBonusController* vip = game::VIPBonusController::Instance(); vip && vip->Shown() && vip->IsAdReady()) {
        engine::Button* button = ButtonOf(vip->GetGameObject(), "Tap", m_VipTap);
        // Opening the VIP's offer is not recorded as a bonus; the claim above records it, so one
        // VIP counts once.
        if (Tappable(button) && TapObject(engine, button->GetGameObject())) return true;
    }
    // Tried in this order, one press a frame. An offer that is covered fails in TapObject and the
    // next one gets its chance.
    const std::pair<engine::GameObject*, const char*> offers[] = {
        {Offered(game::DoubleProfitBonusController::Instance()), "double_profit"},
        {Offered(game::DoubleSpeedBonusController::Instance()), "double_speed"},
        {Offered(game::SquadBonusController::Instance()), "squad"},
    };
    for (const auto& [offer, kind] : offers)
        if (offer && TapObject(engine, *offer)) return took(kind);
    return false;
}

void Autoplay::Took(const char* kind) {
    // Called at the press, before the ad has run. A press outside a counted level is dropped from
    // both the count and the log, so the two always agree.
    if (!m_Counting) return;
    ++m_Level.Bonuses;
    m_Level.BonusLog.push_back({m_Now, kind});
}

void Autoplay::Shop(double now) {
    using Policy = CommandLine::UpgradePolicy;
    game::UpgradeSystem& upgrades = *game::UpgradeSystem::Instance();
    const uint64_t coins = game::CoinsSystem::Instance()->Coins();
    // An empty optional equals no balance, so after a reset the shop looks again even if the coins
    // are unchanged.
    if (m_NothingToBuyAt == coins) return;
    struct Track {
        Policy Name;
        const char* Key;
        bool Max;
        uint64_t Price;
        bool (game::UpgradeSystem::*Buy)(bool);
    };
    // The prices are copied before anything is bought, so the chosen row still holds the price
    // paid once the system has moved on to the next step's price.
    const Track tracks[] = {
        {Policy::Speed, "speed", upgrades.SpeedMax(), upgrades.SpeedPrice(), &game::UpgradeSystem::TryUpgradeSpeed},
        {Policy::Workers, "workers", upgrades.WorkersMax(), upgrades.WorkersPrice(), &game::UpgradeSystem::TryUpgradeWorkers},
        {Policy::Strength, "strength", upgrades.StrengthMax(), upgrades.StrengthPrice(), &game::UpgradeSystem::TryUpgradeStrength},
    };
    // Stays null when the policy is cheapest, which matches no row, or when the favourite track is
    // at its top; both lead to the search for the cheapest step. With policy speed, 50 coins,
    // speed at 80 and workers at 30, nothing is bought; once speed is at its top, workers is
    // bought for 30.
    const Track* pick = nullptr;
    for (const Track& track : tracks) {
        if (track.Name != m_Line.Policy || track.Max) continue;
        // A favourite track not at its top: save up for it.
        if (track.Price > coins) {
            m_NothingToBuyAt = coins;
            return;
        }
        pick = &track;
    }
    // The strict comparison keeps the earlier row on equal prices: speed before workers, workers
    // before strength.
    if (!pick)
        for (const Track& track : tracks)
            if (!track.Max && track.Price <= coins && (!pick || track.Price < pick->Price)) pick = &track;
    // The buttons' own call: a paid step.
    if (!pick || !(upgrades.*pick->Buy)(false)) {
        // A refused purchase is remembered like an empty shop, so it is not tried again every
        // frame at the same balance.
        m_NothingToBuyAt = coins;
        return;
    }
    ++m_Level.Purchases;
    const Upgrades after = LevelsOf(upgrades);
    const int level = pick->Name == Policy::Speed ? after.Speed : pick->Name == Policy::Workers ? after.Workers : after.Strength;
    // Level and balance are read after the purchase, the price comes from before it: 100 coins and
    // a step at 80 are logged as price 80, balance 20.
    m_Level.PurchaseLog.push_back({now, pick->Key, level, pick->Price, game::CoinsSystem::Instance()->Coins()});
    // As it happens, on the real-time clock the save's spacing counts in, so
    // whoever watches the run (the kill test) knows what the save must hold
    // two seconds on.
    if (!m_Line.Json) {
        // Formatted apart from the stream, so that its precision and flags stay as they were.
        char at[32];
        std::snprintf(at, sizeof at, "%.3f", engine::Time::Current().RealNow());
        m_Out << "  bought " << pick->Key << " level " << level << " in " << m_Level.World << " at " << at
              << " s real time\n";
    }
}

void Autoplay::Report(const Level& level, double seconds) {
    const Upgrades now = LevelsOf(*game::UpgradeSystem::Instance());
    const uint64_t balance = game::CoinsSystem::Instance()->Coins();
    if (m_Line.Json) {
        // The ordered variant writes the keys in the order they are added here, which keeps the
        // lines alike from level to level.
        nlohmann::ordered_json line;
        line["level"] = level.Number;
        line["world"] = level.World;
        line["structure"] = level.Structure;
        line["pieces"] = level.Pieces;
        line["seconds"] = seconds;
        line["started_at"] = level.StartedAt;
        line["won_at"] = level.StartedAt + seconds;
        line["earned"] = level.Earned;
        line["spent"] = level.Spent;
        line["purchases"] = level.Purchases;
        line["bonuses"] = level.Bonuses;
        line["balance"] = balance;
        line["speed"] = now.Speed;
        line["workers"] = now.Workers;
        line["strength"] = now.Strength;
        line["cheapest_price"] = CheapestForSale();
        // An ordered_json object keeps its members in a vector, so adding a key can move the
        // earlier ones. Each log is therefore filled before the next key is added; using
        // `purchases` after `bonus_log` exists could touch freed memory.
        auto& purchases = line["purchase_log"] = nlohmann::ordered_json::array();
        for (const Purchase& p : level.PurchaseLog)
            purchases.push_back({{"t", p.At}, {"track", p.Track}, {"level", p.LevelAfter}, {"price", p.Price},
                                 {"balance", p.BalanceAfter}});
        auto& bonuses = line["bonus_log"] = nlohmann::ordered_json::array();
        for (const BonusTaken& b : level.BonusLog) bonuses.push_back({{"t", b.At}, {"kind", b.Kind}});
        auto& samples = line["balance_log"] = nlohmann::ordered_json::array();
        // Each sample becomes a two-item array such as [105.0, 340], while the entries of the logs
        // above, made of key and value pairs, become objects.
        for (const auto& [t, coins] : level.BalanceLog) samples.push_back({t, coins});
        m_Out << line.dump() << "\n";
        return;
    }
    m_Out << "level " << std::setw(3) << level.Number << "  " << level.World << " " << std::left << std::setw(11)
          << level.Structure << std::right << std::setw(4) << level.Pieces << " pieces  " << std::fixed
          << std::setprecision(1) << std::setw(7) << seconds << " s  earned " << level.Earned << ", spent "
          << level.Spent << " (" << level.Purchases << " upgrades), " << level.Bonuses << " bonuses, balance " << balance << "  speed " << now.Speed
          << ", workers " << now.Workers << ", strength " << now.Strength << "\n";
    // Unlike setw, which covers one item, fixed stays on the stream and would change how later
    // numbers print.
    m_Out.unsetf(std::ios::fixed);
}

void Autoplay::Summarise(double wallSeconds, double gameSeconds) {
    const Upgrades now = LevelsOf(*game::UpgradeSystem::Instance());
    const uint64_t balance = game::CoinsSystem::Instance()->Coins();
    // 600 s of game time in 4 s on the clock gives 150; a clock that shows no time passed gives 0
    // instead of a division by zero.
    const double pace = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    if (m_Line.Json) {
        nlohmann::ordered_json line;
        // Marks this line for a reader of the JSON output, since the level lines have no such key.
        line["summary"] = true;
        line["levels"] = m_Totals.Levels;
        line["policy"] = PolicyName();
        // Only the time inside counted levels; `game_seconds` also holds the win screens, ads and
        // world change between them.
        line["level_seconds"] = m_Totals.GameSeconds;
        line["game_seconds"] = gameSeconds;
        line["wall_seconds"] = wallSeconds;
        line["times_real_time"] = pace;
        line["earned"] = m_Totals.Earned;
        line["spent"] = m_Totals.Spent;
        line["purchases"] = m_Totals.Purchases;
        line["bonuses"] = m_Totals.Bonuses;
        line["balance"] = balance;
        line["speed"] = now.Speed;
        line["workers"] = now.Workers;
        line["strength"] = now.Strength;
        m_Out << line.dump() << "\n";
        return;
    }
    // Each precision holds until the next one: one decimal for both game times, two for the clock,
    // none for the pace, so 150.4 prints as 150x.
    m_Out << std::fixed << std::setprecision(1) << m_Totals.Levels << " levels won in " << m_Totals.GameSeconds
          << " s of play (" << gameSeconds << " s of game time, " << std::setprecision(2) << wallSeconds
          << " s on the clock, " << std::setprecision(0) << pace << "x real time); earned " << m_Totals.Earned
          << ", spent " << m_Totals.Spent << " on " << m_Totals.Purchases << " upgrades, " << m_Totals.Bonuses
          << " bonuses taken, balance " << balance
          << "; speed " << now.Speed << ", workers " << now.Workers << ", strength " << now.Strength << "\n";
    m_Out.unsetf(std::ios::fixed);
}

} // namespace app
