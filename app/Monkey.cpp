/*
 * Drives headless sessions of the game with seeded random input and stops at the first broken
 * invariant. Play is the loop: each pass lifts a pending press or lets SteerAds and Act choose
 * something, then moves the wall clock, steps one frame and asks the session's checker for a
 * breach. A restart ends one Session and starts another on the same data folder, with game time,
 * clock ticks and the checker's memory carried over in members. EndSession leaves the session
 * object in place, so its checker can still be asked about the last save.
 */
#include "app/Monkey.h"

#include "app/QuietLog.h"
#include "app/RunFolder.h"
#include "app/StopSignals.h"

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Input.h"
#include "engine/platform/ProcessMemory.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameController.h"
#include "game/core/WorldsController.h"
#include "game/services/HouseAdOverlay.h"
#include "game/ui/MapPanel.h"
#include "game/ui/MapScreen.h"
#include "sdk/ads/HouseAdNetwork.h"

#include <cmath>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <sstream>

namespace app {

namespace {

// Rounds to whole pixels for the action log: (639.6, 360.2) becomes "(640, 360)".
std::string Point(glm::vec2 at) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(0) << "(" << at.x << ", " << at.y << ")";
    return out.str();
}

// Active buttons of the overlay canvases, whose corners are screen pixels.
std::vector<engine::Button*> TappableButtons(const engine::GameObject* under = nullptr) {
    std::vector<engine::Button*> buttons;
    // With a root given, its buttons are returned directly, without the overlay test below.
    if (under) return under->GetComponentsInChildren<engine::Button>();
    for (const engine::Canvas* canvas : engine::Canvas::RootCanvasesInDrawOrder()) {
        if (!canvas->IsOverlay()) continue;
        for (engine::Button* button : canvas->GetGameObject().GetComponentsInChildren<engine::Button>())
            buttons.push_back(button);
    }
    return buttons;
}

// Half the sum of two opposite corners: (100, 50) and (300, 110) give (200, 80). The result goes
// to the input as a screen position, which is why the button has to be on an overlay canvas.
glm::vec2 Centre(engine::Button& button) {
    const auto corners = engine::RectTransform::Of(button.GetGameObject()).WorldCorners();
    return glm::vec2(corners[0] + corners[2]) * 0.5f;
}

} // namespace

// One run of the game on the data folder, from start-up to quit.
struct Monkey::Session {
    // First on purpose: members are destroyed in reverse order, so the subscriptions and the
    // checker go before the engine they were made on.
    std::unique_ptr<engine::HeadlessBackend> Backend;
    std::unique_ptr<game::InvariantChecker> Checker;
    sdk::HouseAdNetwork* Ads = nullptr; // the overlay's, while the session lasts
    std::vector<engine::Subscription> Watch;

    engine::Engine& Engine() { return Backend->GetEngine(); }
};

// The generator is built from m_Seed, so m_Seed must stay declared before m_Random in the class.
// The line and both streams are kept by reference and must outlive the monkey.
Monkey::Monkey(const CommandLine& line, std::ostream& out, std::ostream& err)
    : m_Line(line), m_Out(out), m_Err(err), m_Seed(line.Seed.value_or(DefaultSeed)),
      m_Random(std::make_unique<engine::Random>(m_Seed)) {}

// Defined here because the unique_ptr members need Session and Random to be complete types when
// they are destroyed.
Monkey::~Monkey() = default;

const char* Monkey::ActionName(Action action) {
    switch (action) {
    case Action::Tap: return "tap";
    case Action::TapPoint: return "tap-point";
    case Action::Back: return "back";
    case Action::Map: return "map";
    case Action::Pause: return "pause";
    case Action::ClockJump: return "clock-jump";
    case Action::Restart: return "restart";
    case Action::AdClose: return "ad-close";
    case Action::Count: break;
    }
    return "?";
}

int Monkey::Run(const std::filesystem::path& contentFolder) {
    return RunFolder::Use(m_Line, "monkey", m_Err,
                          [&](const std::filesystem::path& dataFolder) { return Play(contentFolder, dataFolder); });
}

// Measured on the steady clock, so neither changes to the system time nor the monkey's own clock
// jumps affect the limit. Counting starts after the content is loaded.
double Monkey::Elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_WallStart).count();
}

int Monkey::Play(const std::filesystem::path& contentFolder, const std::filesystem::path& dataFolder) {
    auto content = game::GameScenes::Load(contentFolder);
    if (!content) {
        m_Err << "piecework: the game's content is broken:\n" << content.Message() << "\n";
        return 1;
    }
    m_Content = content.Value();
    m_DataFolder = dataFolder;

    QuietLog quiet;

    // Flushed before the first frame, so the seed is already out if the game crashes later.
    m_Out << "Piecework monkey: seed " << m_Seed << ", up to " << m_Line.Seconds << " s of game time";
    if (m_Line.WallSeconds) m_Out << " or " << *m_Line.WallSeconds << " s on the clock";
    m_Out << ", data in " << dataFolder.string() << "\n" << std::flush;

    // A fixed wall clock that the monkey moves: by each frame, and by its jumps.
    m_ClockTicks = engine::WallClock().NowTicks();
    m_WallStart = std::chrono::steady_clock::now();
    StartSession();
    for (;;) {
        // Engine time starts again with each session, so the ended ones are added: 300 s before
        // and 42 s now make 342 s.
        const double gameSeconds = m_GameSecondsBefore + m_Session->Engine().GetTime().Now();
        if (gameSeconds >= m_Line.Seconds) break;
        if (m_Line.WallSeconds && Elapsed() >= *m_Line.WallSeconds) break;
        if (StopSignals::Caught()) break;

        // A tap is down one frame and up the next; nothing else meanwhile.
        if (m_Release) {
            m_Session->Engine().GetInput().PointerUp(*m_Release);
            m_Release.reset();
        } else {
            // Ads come first because SteerAds may press a close button. That sets m_Release, and
            // the test below then keeps Act from pressing a second point in the same frame. The
            // countdown also stands still while an ad is being watched to its end.
            SteerAds();
            // A player watching an ad to its reward leaves the game alone meanwhile.
            if (!m_Release && m_AdPlan != AdPlan::WatchToEnd && --m_NextAction <= 0) {
                Act();
                // The upper bound is exclusive, so this draws 1 to 24 frames.
                m_NextAction = m_Random->Range(1, MaxFramesBetweenActions + 1);
            }
        }

        engine::HeadlessBackend& backend = *m_Session->Backend;
        backend.GetPlatform().Clock().AdvanceFixed(backend.FrameSeconds());
        backend.Step();
        ++m_Frames;
        // Asked after each step, so a breach is reported in the frame that showed it. The session
        // is then dropped without EndSession, since no further save or check is wanted from a
        // broken game.
        if (const auto& breach = m_Session->Checker->FirstBreach()) {
            ReportBreach(*breach);
            m_Session.reset();
            return 1;
        }
        // The game's own quit (the exit screen): the player opens it again.
        if (backend.GetPlatform().QuitRequested()) Restart("the game quit by itself; opened again");
        // Restart keeps the old session when the check of its last save finds a breach, and this
        // second look reports it. After a completed restart it asks the new session's checker
        // instead.
        if (const auto& breach = m_Session->Checker->FirstBreach()) {
            ReportBreach(*breach);
            m_Session.reset();
            return 1;
        }
    }
    EndSession();
    if (const auto& breach = m_Session->Checker->FirstBreach()) {
        ReportBreach(*breach); // the save written at the last quit
        return 1;
    }
    Summarise(Elapsed());
    // A stop signal only leaves the loop, so the last save has been checked and the summary
    // printed before the exit code is chosen.
    if (StopSignals::Caught()) return StopSignals::Stopped(m_Err);
    return 0;
}

// Builds a session from what the last one left in the members. The clock is set before the scenes
// start, so start-up code already sees the carried time, and the checker is given the remembered
// state to compare across the restart.
void Monkey::StartSession() {
    m_Session = std::make_unique<Session>();
    engine::HeadlessBackend::Options options;
    options.FrameSeconds = 1.0 / 60.0;
    options.DataFolder = m_DataFolder;
    // Each session gets its own repeatable seed: with seed 100, the session after two restarts
    // runs on 102.
    options.Seed = m_Seed + static_cast<uint64_t>(m_Restarts);
    m_Session->Backend = std::make_unique<engine::HeadlessBackend>(options);
    m_Session->Backend->GetPlatform().Clock().SetFixedTicks(m_ClockTicks);
    engine::Engine& engine = m_Session->Engine();
    game::GameScenes::Register(engine, m_Content);
    game::GameScenes::Start(engine);
    m_Session->Checker = std::make_unique<game::InvariantChecker>(engine, m_Memory);

    if (game::GameController* controller = game::GameController::Instance())
        m_Session->Watch.push_back(controller->LevelPassed.Subscribe([this] { ++m_LevelsWon; }));
    if (game::WorldsController* worlds = game::WorldsController::Instance())
        m_Session->Watch.push_back(worlds->WorldChanged.Subscribe([this] { ++m_WorldChanges; }));
    if (game::HouseAdOverlay* overlay = engine.FindObjectOfType<game::HouseAdOverlay>(true)) {
        sdk::HouseAdNetwork& network = overlay->Network();
        m_Session->Ads = &network;
        // Every answer is followed by the next request (a retry or a reload):
        // the outcome of that one is picked now.
        auto roll = [this](const std::string&) { RollAdSettings(); };
        // The failure events pass an extra int, so they need a handler of their own for the same
        // roll.
        auto rollFailed = [this](const std::string&, int) { RollAdSettings(); };
        m_Session->Watch.push_back(network.InterstitialLoaded.Subscribe(roll));
        m_Session->Watch.push_back(network.RewardedAdLoaded.Subscribe(roll));
        m_Session->Watch.push_back(network.InterstitialLoadFailed.Subscribe(rollFailed));
        m_Session->Watch.push_back(network.RewardedAdLoadFailed.Subscribe(rollFailed));
        m_Session->Watch.push_back(network.InterstitialHidden.Subscribe(roll));
        m_Session->Watch.push_back(network.RewardedAdHidden.Subscribe(roll));
        // No answer has arrived yet to trigger a roll, so the first settings are picked here. Ads
        // must already be set, or the call returns without doing anything.
        RollAdSettings();
    }
    // Plans and presses belong to the session they were made in; a leftover release would reach
    // the new game without its press.
    m_AdPlan = AdPlan::None;
    m_MapTapIn = 0;
    m_Release.reset();
}

// The order is fixed: the quit writes the save, the check reads it, and only then are time, clock
// and memory taken over. Call it once per session, because each call adds the session's game time
// to the total. The session stays alive for the caller to query and drop.
void Monkey::EndSession() {
    if (!m_Session) return;
    engine::Engine& engine = m_Session->Engine();
    engine.SendApplicationQuit(); // saves, as closing the game does
    m_Session->Checker->CheckSaveOnDisk(); // the save just written must load too
    m_GameSecondsBefore += engine.GetTime().Now();
    m_ClockTicks = m_Session->Backend->GetPlatform().Clock().NowTicks();
    m_Memory = m_Session->Checker->Remember();
}

void Monkey::Restart(const std::string& why) {
    // Noted before EndSession, which adds this session's time to the total; afterwards the record
    // would count that time twice.
    Note(Action::Restart, why);
    EndSession();
    if (m_Session->Checker->FirstBreach()) return; // reported by the caller
    m_Session.reset();
    // Counted before StartSession, which adds the number to the seed.
    ++m_Restarts;
    StartSession();
}

// Performs one action: the planned tap on the open map if it is due, otherwise a weighted random
// choice. Play calls it only when no press is pending.
void Monkey::Act() {
    // Weights: mostly taps, now and then the rest; a restart is the rarest
    // (the game's own quit, through the back key's exit screen, adds more).
    struct Choice {
        Action Kind;
        int Weight;
    };
    static constexpr Choice choices[] = {
        {Action::Tap, 100}, {Action::TapPoint, 40}, {Action::Back, 1},   {Action::Map, 12},
        {Action::Pause, 8}, {Action::ClockJump, 8}, {Action::Restart, 1},
    };
    // Counts calls of Act: OpenMap sets 1, so the next action is the tap on the map. If no map or
    // no button is found, the plan is spent and an ordinary choice follows.
    if (m_MapTapIn > 0 && --m_MapTapIn == 0) {
        // The second half of a world change: a button of the open map.
        if (const game::MapScreen* map = m_Session->Engine().FindObjectOfType<game::MapScreen>()) {
            std::vector<engine::Button*> buttons = TappableButtons(&map->GetGameObject());
            if (!buttons.empty()) {
                engine::Button& button = *buttons[static_cast<size_t>(m_Random->Range(0, static_cast<int>(buttons.size())))];
                TapAt(Centre(button), "map button '" + button.GetGameObject().Name() + "'", Action::Map);
                return;
            }
        }
    }
    int total = 0;
    for (const Choice& c : choices) total += c.Weight;
    // The weights add up to 170, so the pick is 0 to 169 and each entry takes a stretch as long as
    // its weight. A pick of 145 drops to 45, 5 and 4 as the first three are passed, and 4 is below
    // 12, so the map is chosen.
    int pick = m_Random->Range(0, total);
    Action kind = Action::Tap;
    for (const Choice& c : choices) {
        if (pick < c.Weight) {
            kind = c.Kind;
            break;
        }
        pick -= c.Weight;
    }
    switch (kind) {
    case Action::Tap: TapButton(); break;
    case Action::TapPoint: TapPoint(); break;
    case Action::Back:
        m_Session->Engine().GetInput().PressBack();
        Note(Action::Back, "back key");
        break;
    case Action::Map: OpenMap(); break;
    case Action::Pause: PauseAndResume(); break;
    case Action::ClockJump: JumpClock(); break;
    case Action::Restart: Restart("quit and open again"); break;
    // Neither is in the table: ad closes are left to SteerAds, and Count is only the number of
    // kinds.
    case Action::AdClose:
    case Action::Count: break;
    }
}

// Only presses; Play lifts the point on its next pass, after one step, so the game sees down and
// up in separate frames. Callers must have no press pending, or the earlier release would be
// overwritten.
void Monkey::TapAt(glm::vec2 point, const std::string& what, Action kind) {
    m_Session->Engine().GetInput().PointerDown(point);
    m_Release = point;
    Note(kind, what + " at " + Point(point));
}

void Monkey::TapButton() {
    std::vector<engine::Button*> buttons = TappableButtons();
    // With nothing to tap, the action becomes a tap at a random point and is counted as one.
    if (buttons.empty()) return TapPoint();
    engine::Button& button = *buttons[static_cast<size_t>(m_Random->Range(0, static_cast<int>(buttons.size())))];
    TapAt(Centre(button), "button '" + button.GetGameObject().Name() + "'", Action::Tap);
}

void Monkey::TapPoint() {
    const glm::vec2 size(m_Session->Backend->GetPlatform().ScreenSize());
    const glm::vec2 point(m_Random->Range(0.0f, size.x), m_Random->Range(0.0f, size.y));
    TapAt(point, "screen", Action::TapPoint);
}

void Monkey::OpenMap() {
    const game::MapPanel* panel = m_Session->Engine().FindObjectOfType<game::MapPanel>();
    engine::Button* button = panel ? const_cast<game::MapPanel*>(panel)->Button() : nullptr;
    // Without a usable map button this turns into an ordinary tap, and no second tap is planned.
    if (!button || !button->GetGameObject().ActiveInHierarchy()) return TapButton();
    TapAt(Centre(*button), "the map button", Action::Map);
    // The map slides in; a world is picked once it stands.
    m_MapTapIn = 1;
}

// No frame is stepped between the two calls, so game time stands still while the wall clock may
// move. Half of the pauses include such an absence, which the game can notice only on resuming.
void Monkey::PauseAndResume() {
    engine::Engine& engine = m_Session->Engine();
    engine.SendApplicationPause(true);
    std::string away;
    if (m_Random->Range(0, 2) == 0) {
        // Away for a while: up to a day.
        const double seconds = std::floor(m_Random->Range(1.0f, 86400.0f));
        m_Session->Backend->GetPlatform().Clock().AdvanceFixed(seconds);
        std::ostringstream out;
        out << ", away " << seconds << " s";
        away = out.str();
    }
    engine.SendApplicationPause(false);
    Note(Action::Pause, "pause and resume" + away);
}

void Monkey::JumpClock() {
    // Back within a day, or ahead up to a year (evenly over the orders of magnitude).
    double seconds = 0;
    // One jump in three goes back. Forward jumps draw the logarithm evenly: a draw of 8.6 gives
    // about 5,400 s, and half of them stay below roughly 5,600 s although the limit is a year.
    if (m_Random->Range(0, 3) == 0) seconds = -std::floor(m_Random->Range(1.0f, static_cast<float>(LongestJumpBack)));
    else seconds = std::floor(std::exp(m_Random->Range(0.0f, static_cast<float>(std::log(LongestJumpAhead)))));
    m_Session->Backend->GetPlatform().Clock().AdvanceFixed(seconds);
    std::ostringstream out;
    out << "wall clock " << (seconds >= 0 ? "+" : "") << seconds << " s";
    Note(Action::ClockJump, out.str());
}

// One roll in four gives no fill, one a slow fill and two a quick one. The current settings are
// copied first, so fields not set here keep their values.
void Monkey::RollAdSettings() {
    if (!m_Session || !m_Session->Ads) return;
    sdk::HouseAdSettings settings = m_Session->Ads->Settings();
    switch (m_Random->Range(0, 4)) {
    case 0: // no fill
        settings.FillRate = 0;
        settings.LatencySeconds = m_Random->Range(0.1f, 2.0f);
        break;
    case 1: // slow fill
        settings.FillRate = 1;
        settings.LatencySeconds = m_Random->Range(5.0f, 40.0f);
        break;
    default: // a quick fill
        settings.FillRate = 1;
        settings.LatencySeconds = m_Random->Range(0.1f, 2.0f);
        break;
    }
    m_Session->Ads->SetSettings(settings);
}

// Follows a full-screen ad from frame to frame: picks a plan when the ad is first seen, waits
// until the plan allows closing, then closes it. The plan is dropped when no ad is showing, so the
// next ad gets its own.
void Monkey::SteerAds() {
    if (!m_Session->Ads) return;
    sdk::HouseAdNetwork& network = *m_Session->Ads;
    const sdk::HouseAdNetwork::FullScreenAd ad = network.FullScreen();
    if (!ad.Shown) {
        m_AdPlan = AdPlan::None;
        return;
    }
    const double now = m_Session->Engine().GetTime().RealNow();
    if (m_AdPlan == AdPlan::None) {
        const bool rewarded = ad.Kind == sdk::HouseAdNetwork::Format::Rewarded;
        // Only a rewarded ad can be closed early, half of the time; an interstitial always gets
        // WatchToEnd. The close time is drawn in both cases but read only for an early close. It
        // lies within nine tenths of RewardedSeconds: for 30 s, between 0.2 and 27 s from now.
        m_AdPlan = rewarded && m_Random->Range(0, 2) == 0 ? AdPlan::CloseEarly : AdPlan::WatchToEnd;
        m_AdCloseAt = now + m_Random->Range(0.2f, static_cast<float>(network.Settings().RewardedSeconds) * 0.9f);
    }
    if (m_Release || !ad.CloseAvailable) return;
    // For WatchToEnd, an interstitial may go as soon as closing is available, while a rewarded ad
    // waits until its reward is earned.
    const bool close = m_AdPlan == AdPlan::CloseEarly ? now >= m_AdCloseAt
                                                      : ad.Kind == sdk::HouseAdNetwork::Format::Interstitial || ad.RewardEarned;
    if (!close) return;
    // The player's own tap on the close button, when it has one on screen.
    const game::HouseAdOverlay* overlay = m_Session->Engine().FindObjectOfType<game::HouseAdOverlay>(true);
    engine::Button* button = overlay ? overlay->CloseButton() : nullptr;
    const char* what = m_AdPlan == AdPlan::CloseEarly ? "closed early" : "watched to the end";
    // Without an active close button the ad is closed through the network directly, so the monkey
    // cannot get stuck behind it.
    if (button && button->GetGameObject().ActiveInHierarchy()) {
        TapAt(Centre(*button), std::string("ad close button (") + what + ")", Action::AdClose);
    } else {
        network.CloseFullScreenAd();
        Note(Action::AdClose, std::string("ad closed (") + what + ")");
    }
    m_AdPlan = AdPlan::None;
}

// Counts the action for the summary and keeps the last 50 for the breach report, dropping the
// oldest. It reads the engine's time, so a session must exist.
void Monkey::Note(Action kind, const std::string& what) {
    ++m_Actions[static_cast<size_t>(kind)];
    engine::Engine& engine = m_Session->Engine();
    m_Recent.push_back({m_Frames, m_GameSecondsBefore + engine.GetTime().Now(), what});
    while (m_Recent.size() > History) m_Recent.pop_front();
}

// Play calls this before it drops the session, whose checker supplied the breach.
void Monkey::ReportBreach(const game::InvariantChecker::Breach& breach) {
    m_Err << "piecework monkey: the " << game::InvariantChecker::RuleName(breach.Broken) << " rule broke\n"
          << "  " << breach.Detail << "\n"
          << std::fixed << std::setprecision(3) << "  frame " << m_Frames << " (frame " << breach.Frame
          << " since the last start), game time " << m_GameSecondsBefore + breach.GameTime << " s ("
          << breach.GameTime << " s since the last start), seed " << m_Seed << ", " << m_Restarts
          << " restarts\n  the last " << m_Recent.size() << " actions, oldest first:\n";
    for (const Record& record : m_Recent)
        m_Err << "    frame " << std::setw(9) << record.Frame << "  " << std::setw(11) << std::setprecision(3)
              << record.GameTime << " s  " << record.What << "\n";
    // Returns the stream to its default number notation for later writers; the precision set above
    // stays.
    m_Err.unsetf(std::ios::fixed);
    m_Err << "  repeat with: --monkey --seed " << m_Seed << "\n" << std::flush;
}

// Runs after EndSession, so m_GameSecondsBefore already includes the last session.
void Monkey::Summarise(double wallSeconds) {
    m_Out << std::fixed << std::setprecision(1) << "monkey: no rule broke in " << m_Frames << " frames ("
          << m_GameSecondsBefore << " s of game time, " << wallSeconds << " s on the clock), seed " << m_Seed << "\n"
          << "  actions:";
    uint64_t all = 0;
    for (size_t i = 0; i < ActionKinds; ++i) {
        all += m_Actions[i];
        m_Out << " " << ActionName(static_cast<Action>(i)) << " " << m_Actions[i];
    }
    // Memory is divided from KiB to MiB, so 262144 shows as 256; an unavailable reading shows as
    // 0.
    m_Out << " (" << all << " in all)\n"
          << "  restarts " << m_Restarts << ", levels won " << m_LevelsWon << ", worlds changed " << m_WorldChanges
          << ", peak resident memory " << engine::ProcessMemory::PeakResidentKb().value_or(0) / 1024 << " MiB\n";
    m_Out.unsetf(std::ios::fixed);
}

} // namespace app
