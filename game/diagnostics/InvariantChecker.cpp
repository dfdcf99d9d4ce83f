/*
 * Runs a set of consistency checks over a live game and keeps the first one that fails. The
 * constructor takes the state carried over from an earlier run, notes the current balance and
 * subscribes to the coin, world and end-of-frame events; the frame event then drives Check, which
 * calls the rule methods in turn. Each rule reads the live systems, compares them with what
 * earlier frames left in the checker's own fields, and hands a description of a mismatch to Fail.
 * Several rules need two looks at the same thing, so those fields are as much a part of the result
 * as the current state. The order in Check matters, because the progress rule uses the structure
 * baseline that the piece rule records.
 */
#include "game/diagnostics/InvariantChecker.h"

#include "engine/core/Engine.h"
#include "engine/core/ObjectRegistry.h"
#include "engine/tween/TweenSystem.h"
#include "game/bonuses/SquadBonusController.h"
#include "game/bonuses/SquadBonusDemontajnik.h"
#include "game/core/GameController.h"
#include "game/core/LevelsSystem.h"
#include "game/core/WorldsController.h"
#include "game/crew/Demontajnik.h"
#include "game/crew/Prorab.h"
#include "game/economy/CoinsSystem.h"
#include "game/economy/SaveSystem.h"
#include "game/structure/DestroyedObject.h"
#include "game/structure/Piece.h"

#include <algorithm>
#include <limits>
#include <sstream>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

namespace game {

namespace {

std::string NameOf(const engine::Component& component) { return component.GetGameObject().Name(); }

// Gives text such as "'Brick' #12.3". When the lookup yields no object, both casts give null and
// just the number is written, so the id of something already gone can still be reported.
std::string Describe(engine::ObjectId id) {
    std::ostringstream out;
    engine::Object* object = engine::ObjectRegistry::Instance().Find(id);
    if (auto* component = dynamic_cast<engine::Component*>(object)) out << "'" << NameOf(*component) << "' ";
    else if (auto* gameObject = dynamic_cast<engine::GameObject*>(object)) out << "'" << gameObject->Name() << "' ";
    out << "#" << id.Index << "." << id.Generation;
    return out.str();
}

} // namespace

const char* InvariantChecker::RuleName(Rule rule) {
    switch (rule) {
    case Rule::Coins: return "coins";
    case Rule::Pieces: return "pieces";
    case Rule::Progress: return "progress";
    case Rule::Crew: return "crew";
    case Rule::Save: return "save";
    case Rule::Lifetime: return "lifetime";
    }
    // Reached for a value outside the enum. With no default label above, a compiler that warns
    // about unhandled enumerators points out a new Rule that has no name here.
    return "?";
}

// The systems are looked up for subscription once, here, so they must exist by now; one that
// appears later is not listened to.
InvariantChecker::InvariantChecker(engine::Engine& engine, Memory memory) : m_Engine(engine), m_Memory(std::move(memory)) {
    // A game closed in the second between a level's last piece and its win
    // saved the level unwon with nothing left to place: by design it starts
    // that level again from an empty structure.
    for (auto& [name, world] : m_Memory.Worlds)
        if (world.Finished) world = {world.Level, std::nullopt, false};
    // The expected balance starts from what the coins system holds now, not from the remembered
    // value, which is just compared with it. Without a coins system at this point m_BalanceKnown
    // stays false and CheckCoins does nothing for the checker's lifetime.
    if (CoinsSystem* coins = CoinsSystem::Instance()) {
        m_Expected = coins->Coins();
        m_BalanceKnown = true;
        if (m_Memory.Balance && *m_Memory.Balance != m_Expected) {
            std::ostringstream out;
            out << "the game quit with a balance of " << *m_Memory.Balance << " and came back with " << m_Expected;
            Fail(Rule::Coins, out.str());
        }
        // Clamped so that the unsigned sum cannot wrap: with 5 left below the maximum, a credit of
        // 10 adds 5 and the expected balance stays at the maximum.
        m_Subscriptions.push_back(coins->Credited.Subscribe([this](uint64_t added) {
            const uint64_t room = std::numeric_limits<uint64_t>::max() - m_Expected;
            m_Expected += std::min(added, room);
        }));
        m_Subscriptions.push_back(coins->Spent.Subscribe([this](uint64_t taken) {
            // Below zero is itself a breach; the check reports it.
            m_Expected = taken > m_Expected ? 0 : m_Expected - taken;
        }));
    }
    // Likewise a world left in that second: its level is not won, and starts
    // again from empty on the next visit.
    if (WorldsController* worlds = WorldsController::Instance()) {
        // The world being entered keeps its Finished mark; the others lose it. Their level number
        // is kept, so going back to a lower level is still caught after the reset.
        m_Subscriptions.push_back(worlds->WorldChanged.Subscribe([this, worlds] {
            for (auto& [name, world] : m_Memory.Worlds)
                if (world.Finished && name != worlds->CurrentData().Name) world = {world.Level, std::nullopt, false};
        }));
    }
    // The callbacks hold `this`, so the checker must stay at one address; its deleted copy
    // operations ensure that.
    m_Subscriptions.push_back(m_Engine.FrameEnded.Subscribe([this] { Check(); }));
}

InvariantChecker::InvariantChecker(engine::Engine& engine) : InvariantChecker(engine, Memory()) {}

// Members go in reverse order of declaration, so m_Subscriptions is destroyed before the fields
// its callbacks write to.
InvariantChecker::~InvariantChecker() = default;

// Later failures are dropped, since they are often consequences of the first. Frame and game time
// are those of the moment of detection, which may come after the moment of the cause.
void InvariantChecker::Fail(Rule rule, const std::string& detail) {
    if (m_Breach) return;
    Breach breach;
    breach.Broken = rule;
    breach.Detail = detail;
    breach.Frame = m_Engine.GetTime().FrameCount();
    breach.GameTime = m_Engine.GetTime().Now();
    m_Breach = std::move(breach);
}

// All rules run even if an early one fails, and Fail keeps the earliest, so this order decides
// which is reported when several break in one frame. CheckProgress must stay before CheckPieces:
// it compares a structure with the baseline from an earlier frame, and a new structure gets its
// baseline from CheckPieces afterwards.
bool InvariantChecker::Check() {
    if (m_Breach) return false;
    CheckCoins();
    CheckProgress();
    CheckPieces();
    CheckCrew();
    CheckSave();
    CheckLifetime();
    return !m_Breach;
}

// Shares the file watches with Check, so a file unchanged since the last frame is not decoded
// again.
bool InvariantChecker::CheckSaveOnDisk() {
    if (m_Breach) return false;
    CheckSave();
    return !m_Breach;
}

// World progress comes from what the checker has gathered; the balance is read live. If the coins
// system is gone, the balance given to the constructor is passed on instead.
InvariantChecker::Memory InvariantChecker::Remember() const {
    Memory memory = m_Memory;
    if (CoinsSystem* coins = CoinsSystem::Instance()) memory.Balance = coins->Coins();
    return memory;
}

void InvariantChecker::CheckCoins() {
    CoinsSystem* coins = CoinsSystem::Instance();
    if (!coins || !m_BalanceKnown) return;
    if (coins->Coins() == m_Expected) return;
    const uint64_t now = coins->Coins();
    std::ostringstream out;
    // The smaller value is taken from the larger because both are unsigned: 120 against an
    // expected 100 prints "+20", and 80 prints "-20".
    out << "the balance is " << now << " but the declared credits and purchases give " << m_Expected << " ("
        << (now > m_Expected ? "+" : "-") << (now > m_Expected ? now - m_Expected : m_Expected - now)
        << " with no reason given)";
    Fail(Rule::Coins, out.str());
}

// Collects the pieces from the truck, the hands and the structure into one map by id, then tests
// that map in steps: no piece in two places, no foreign piece, none missing, and a level count
// that agrees. An empty `problem` stream (tellp of 0) means nothing was found so far; each later
// step relies on the earlier ones having passed.
void InvariantChecker::CheckPieces() {
    LevelsSystem* levels = LevelsSystem::Instance();
    DestroyedObject* structure = levels ? levels->CurrentLevelInstance() : nullptr;
    // A structure on its way out takes everything with it: nothing to keep.
    if (!structure || structure->GetGameObject().IsDestroying()) {
        // Forgetting the id makes the next structure count as new, and keeps CheckProgress from
        // comparing it with this one.
        m_Structure = {};
        return;
    }

    enum class Place { Truck, Hands, Structure };
    struct Seen {
        Place Where;
        std::string Holder;
    };
    std::unordered_map<engine::ObjectId, Seen> seen;
    std::ostringstream problem;
    // emplace leaves an existing entry alone, so on a duplicate `it` still names the first holder
    // and the message can give both.
    auto place = [&](const Piece& piece, Place where, const std::string& holder) {
        auto [it, fresh] = seen.emplace(piece.Id(), Seen{where, holder});
        if (!fresh && problem.tellp() == 0) {
            problem << "piece '" << NameOf(piece) << "' is handed out twice: in " << it->second.Holder << " and in "
                    << holder;
        }
    };

    size_t truck = 0;
    for (const auto& ref : structure->Pieces()) {
        const Piece* piece = ref.Get();
        // The reference outlived its piece. It is skipped in the counts as well, but the problem
        // text already stops the later steps.
        if (!piece) {
            if (problem.tellp() == 0) problem << "a piece waiting in the truck is gone: lost before it was placed";
            continue;
        }
        place(*piece, Place::Truck, "the truck");
        ++truck;
    }
    size_t hands = 0;
    std::ostringstream holders; // who carries how many, for the report
    for (const Demontajnik* guy : m_Engine.FindObjectsOfType<Demontajnik>(true)) {
        if (!guy->InHands().empty()) holders << " '" << NameOf(*guy) << "' " << guy->InHands().size();
        for (const auto& ref : guy->InHands()) {
            const Piece* piece = ref.Get();
            if (!piece) {
                if (problem.tellp() == 0)
                    problem << "a piece in the hands of '" << NameOf(*guy) << "' is gone: lost before it was placed";
                continue;
            }
            place(*piece, Place::Hands, "the hands of '" + NameOf(*guy) + "'");
            ++hands;
        }
    }
    size_t placed = 0;
    for (const Piece* piece : structure->GetGameObject().GetComponentsInChildren<Piece>(true)) {
        // A piece being destroyed is treated as gone already, so the total below comes up short if
        // it belonged to the structure.
        if (piece->GetGameObject().IsDestroying()) continue;
        place(*piece, Place::Structure, "the structure");
        ++placed;
    }
    // First sight of this structure: its set of pieces is fixed here and not changed afterwards. A
    // piece in someone's hands at this moment is left out, so the next loop reports it as foreign.
    // Progress is stored as the starting point for CheckProgress.
    if (m_Structure.Id != structure->Id()) {
        m_Structure = {};
        m_Structure.Id = structure->Id();
        for (const auto& [id, where] : seen)
            if (where.Where != Place::Hands) m_Structure.Pieces.insert(id);
        m_Structure.Progress = structure->Progress();
    }
    if (problem.tellp() == 0) {
        // The map has no fixed order, so with several foreign pieces the one named may be any of
        // them.
        for (const auto& [id, where] : seen) {
            if (m_Structure.Pieces.contains(id)) continue;
            problem << "a piece that is not one of '" << NameOf(*structure) << "' is in " << where.Holder << ": "
                    << Describe(id);
            break;
        }
    }
    // Every seen piece is known by now, so a differing size means some are missing: of 40 pieces,
    // 25 in the truck, 5 in hands and 9 in the structure make 39.
    if (problem.tellp() == 0 && seen.size() != m_Structure.Pieces.size()) {
        problem << "'" << NameOf(*structure) << "' had " << m_Structure.Pieces.size() << " pieces and now has "
                << seen.size() << " (" << truck << " in the truck, " << hands << " in hands, " << placed
                << " in the structure)";
    }
    // Still to place: in the truck, in hands, and set but not yet grown and counted.
    const WorldsController* worlds = WorldsController::Instance();
    // 0 also stands for "not set up yet", which only a level in play rules out.
    const GameController* controller = GameController::Instance();
    const bool inProgress = controller && controller->LevelInProgress();
    if (problem.tellp() == 0 && worlds) {
        const std::string& world = worlds->CurrentData().Name;
        for (const auto& state : levels->WorldsState()) {
            if (state.WorldName != world) continue;
            const size_t counted = structure->ReadyToCombineCount();
            // Must come before the branch below, where placed - counted is unsigned and would wrap
            // to a huge number. There, 10 in the truck, 3 in hands and 7 in the structure with 5
            // counted give 10 + 3 + 2 = 15 still to place. A level count of 0 is compared just
            // while a level is in progress; other values are compared regardless.
            if (counted > placed) {
                problem << counted << " pieces were counted as placed, but the structure holds " << placed;
            } else if (const size_t unplaced = truck + hands + (placed - counted);
                       (state.CurrentLevelPiecesCount > 0 || inProgress) &&
                       static_cast<long>(state.CurrentLevelPiecesCount) != static_cast<long>(unplaced)) {
                problem << "the level counts " << state.CurrentLevelPiecesCount << " pieces still to place, but "
                        << unplaced << " are unplaced (" << truck << " in the truck, " << hands << " in hands, "
                        << placed - counted << " growing; carried by" << holders.str() << ")";
            }
            // The structure belongs to the current world, so the other worlds' counts have nothing
            // to be compared with.
            break;
        }
    }
    if (problem.tellp() != 0) Fail(Rule::Pieces, problem.str());
}

// Compares each world with the furthest state remembered for it, then the global counters and the
// current structure. The remembered values move in one direction and can come from an earlier run,
// so a loss across a restart is caught too.
void InvariantChecker::CheckProgress() {
    LevelsSystem* levels = LevelsSystem::Instance();
    if (!levels) return;
    std::ostringstream problem;
    for (const auto& state : levels->WorldsState()) {
        // A world not met before gets a fresh entry at level 0 with no remaining count, so its
        // first count is accepted as the starting point.
        Memory::WorldProgress& known = m_Memory.Worlds[state.WorldName];
        // Levels count from 0 here and from 1 in the messages: a PrevCycle of 10 and an index of 2
        // make 12, reported as level 13.
        const int level = state.PrevCycle + state.CurrentLevelIndex;
        const int remaining = state.CurrentLevelPiecesCount;
        if (level < known.Level) {
            problem << state.WorldName << " went back from level " << known.Level + 1 << " to level " << level + 1;
            break;
        }
        // A new level starts with no count, so its larger number of pieces is not taken for an
        // increase.
        if (level > known.Level) known = {level, std::nullopt, false};
        if (remaining < 0) {
            problem << state.WorldName << " level " << level + 1 << " counts " << remaining
                    << " pieces still to place: more were counted than it has";
            break;
        }
        if (remaining == 0) {
            // 0 is both "not set up yet" and "all placed": only the second
            // comes after a count.
            if (known.Remaining) known.Finished = true;
            continue;
        }
        if (known.Finished) {
            problem << state.WorldName << " level " << level + 1 << " was finished and now has " << remaining
                    << " pieces to place again";
            break;
        }
        if (known.Remaining && remaining > *known.Remaining) {
            problem << state.WorldName << " level " << level + 1 << " went from " << *known.Remaining << " to "
                    << remaining << " pieces still to place";
            break;
        }
        known.Remaining = remaining;
    }
    if (problem.tellp() == 0) {
        if (levels->LevelCount < m_Memory.LevelsStarted)
            problem << "levels started went down from " << m_Memory.LevelsStarted << " to " << levels->LevelCount;
        m_Memory.LevelsStarted = std::max(m_Memory.LevelsStarted, levels->LevelCount);
    }
    if (const WorldsController* worlds = WorldsController::Instance(); worlds && problem.tellp() == 0) {
        if (worlds->LastOpenWorldIndex() < m_Memory.LastOpenWorld)
            problem << "the last open world went back from " << m_Memory.LastOpenWorld << " to "
                    << worlds->LastOpenWorldIndex();
        m_Memory.LastOpenWorld = std::max(m_Memory.LastOpenWorld, worlds->LastOpenWorldIndex());
    }
    // The id test skips a structure that CheckPieces has not recorded yet; its share is compared
    // from the next check on.
    if (const DestroyedObject* structure = levels->CurrentLevelInstance();
        structure && problem.tellp() == 0 && structure->Id() == m_Structure.Id) {
        if (structure->Progress() < m_Structure.Progress)
            problem << "'" << NameOf(*structure) << "' went from " << m_Structure.Progress << "% taken to "
                    << structure->Progress() << "%";
        m_Structure.Progress = std::max(m_Structure.Progress, structure->Progress());
    }
    if (problem.tellp() != 0) Fail(Rule::Progress, problem.str());
}

// First gathers the workers that the foreman and the squad list, then looks for workers in the
// scene that neither listed.
void InvariantChecker::CheckCrew() {
    std::unordered_map<engine::ObjectId, std::string> owner;
    std::ostringstream problem;
    // Empty references and workers being destroyed are passed over. The map is keyed by worker, so
    // one listed twice by the same owner fails just like one listed by both.
    auto claim = [&](const Demontajnik* guy, const std::string& by) {
        if (!guy || guy->GetGameObject().IsDestroying() || problem.tellp() != 0) return;
        auto [it, fresh] = owner.emplace(guy->Id(), by);
        if (!fresh) problem << "worker '" << NameOf(*guy) << "' belongs to " << it->second << " and to " << by;
    };
    if (const Prorab* foreman = Prorab::Instance())
        for (const auto& ref : foreman->Guys()) claim(ref.Get(), "the foreman");
    if (const SquadBonusController* squad = SquadBonusController::Instance())
        for (const auto& ref : squad->Guys()) claim(ref.Get(), "the squad");
    if (problem.tellp() == 0) {
        for (const Demontajnik* guy : m_Engine.FindObjectsOfType<Demontajnik>(true)) {
            if (owner.contains(guy->Id())) continue;
            problem << "worker '" << NameOf(*guy) << "' belongs to nobody (" << owner.size() << " workers are owned)";
            break;
        }
    }
    if (problem.tellp() != 0) Fail(Rule::Crew, problem.str());
}

void InvariantChecker::CheckSave() {
    const SaveSystem* save = SaveSystem::Instance();
    if (!save) return;
    // Each file has its own watch, so a rewrite of one does not cause the other to be decoded.
    CheckSaveFile(*save, save->SaveFilePath(), m_Save);
    CheckSaveFile(*save, save->BackupFilePath(), m_Backup);
}

// A file passes when it decodes and its JSON satisfies the save layout; whichever step fails
// supplies the text in `problem`.
void InvariantChecker::CheckSaveFile(const SaveSystem& save, const std::filesystem::path& path, FileWatch& watch) {
    std::error_code error;
    const auto written = std::filesystem::last_write_time(path, error);
    if (error) return; // none yet
    // The error_code overloads do not throw on a file system error, so a file removed between the
    // two queries ends this check quietly and is looked at again next time.
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return;
    // Decoding costs a key derivation: only a file that changed is read again.
    if (watch.Seen && written == watch.Written && size == watch.Size) return;
    // Stored before decoding, so the outcome does not affect when the file is next read. Seen
    // tells a first look from a match with the default time and size.
    watch = {written, size, true};
    std::string problem;
    std::optional<std::string> json = SaveSystem::DecodeFile(path, problem);
    if (json && save.Layout().Check(*json, problem)) return;
    Fail(Rule::Save, path.filename().string() + " on disk does not load: " + problem);
}

// Routines fail at first sight of a dead owner, while tweens get one check of grace. Those without
// an owner or target are skipped.
void InvariantChecker::CheckLifetime() {
    const engine::ObjectRegistry& registry = engine::ObjectRegistry::Instance();
    std::ostringstream problem;
    m_Engine.Routines().ForEachRunning([&](engine::ObjectId owner) {
        if (owner.IsNone() || registry.IsAlive(owner) || problem.tellp() != 0) return;
        problem << "a routine still runs for its owner #" << owner.Index << "." << owner.Generation
                << ", which is gone";
    });
    // A target destroyed after the tween phase leaves its tweens in the store
    // until the next update; still there at the next check, they outlived it.
    std::vector<engine::Tween> orphans;
    // A tween whose target is gone at one check is just noted; if the same tween is still stored
    // at the next check, it is a breach.
    m_Engine.Tweens().ForEachStored([&](engine::Tween tween, engine::ObjectId target) {
        if (target.IsNone() || registry.IsAlive(target)) return;
        if (problem.tellp() == 0 &&
            std::find(m_OrphanTweens.begin(), m_OrphanTweens.end(), tween) != m_OrphanTweens.end()) {
            problem << "a tween of " << Describe(target) << " is still in the store an update after its target went";
        }
        orphans.push_back(tween);
    });
    // Replaces the list instead of adding to it, so a tween that has left the store is forgotten
    // and two sightings must be in consecutive checks.
    m_OrphanTweens = std::move(orphans);
    if (problem.tellp() != 0) Fail(Rule::Lifetime, problem.str());
}

} // namespace game
