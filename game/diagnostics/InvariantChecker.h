#pragma once

#include "engine/core/ObjectId.h"
#include "engine/event/Subscription.h"
#include "engine/tween/Tween.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {
class Engine;
}

namespace game {

class SaveSystem;

// Watches a running game for states it must never reach, at the end of
// every frame, and keeps the first one it sees:
//   Coins     the balance moves only by declared credits and purchases
//             (CoinsSystem's own Credited / Spent), and a restart brings
//             back the balance the game quit with;
//   Pieces    every piece of the current structure is in exactly one place
//             (the truck, one worker's hands, or the structure), none is
//             lost, and the level's count of pieces still to place agrees;
//   Progress  no world's level number, no level's placed count, no
//             structure's taken share, no open-world count, goes down;
//   Crew      every worker belongs to the foreman or to the squad, once;
//   Save      the save file and its backup on disk always decode and check;
//   Lifetime  no routine runs for an owner that is gone, and no tween stays
//             in the store past the update after its target went.
// It is not a component: it watches the game from outside, so a test or the
// monkey can attach it to any first scene and throw it away with the engine.
class InvariantChecker {
public:
    enum class Rule { Coins, Pieces, Progress, Crew, Save, Lifetime };

    struct Breach {
        Rule Broken = Rule::Coins;
        std::string Detail; // what was seen, with the values
        uint64_t Frame = 0;
        double GameTime = 0;
    };

    // What must carry over a restart on the same data folder.
    struct Memory {
        struct WorldProgress {
            int Level = 0;                 // levels passed in the world (cycles included)
            std::optional<int> Remaining;  // fewest pieces still to place seen at that level
            bool Finished = false;         // that level reached 0 after counting down
        };
        std::map<std::string, WorldProgress> Worlds;
        std::optional<uint64_t> Balance; // at quit
        int LastOpenWorld = 0;
        int LevelsStarted = 0;
    };

    // Attaches to the engine's running first scene (after GameScenes::Start
    // or the fixture's boot) and checks at the end of every frame.
    InvariantChecker(engine::Engine& engine, Memory memory);
    explicit InvariantChecker(engine::Engine& engine);
    ~InvariantChecker();
    InvariantChecker(const InvariantChecker&) = delete;
    InvariantChecker& operator=(const InvariantChecker&) = delete;

    // Every rule, now. False once a rule has broken; the first breach stays.
    bool Check();
    // Only the save rule: after a quit, with no frame since the last check.
    bool CheckSaveOnDisk();
    const std::optional<Breach>& FirstBreach() const { return m_Breach; }
    // For the next run on the same data folder: take it after the quit.
    Memory Remember() const;

    static const char* RuleName(Rule rule);

private:
    struct StructureWatch {
        engine::ObjectId Id;
        // Its pieces, seen at first sight in the truck and in the structure:
        // no hands hold a new structure's pieces yet.
        std::unordered_set<engine::ObjectId> Pieces;
        int Progress = 0;
    };
    struct FileWatch {
        std::filesystem::file_time_type Written{};
        uintmax_t Size = 0;
        bool Seen = false;
    };

    void Fail(Rule rule, const std::string& detail);
    void CheckCoins();
    void CheckPieces();
    void CheckProgress();
    void CheckCrew();
    void CheckSave();
    void CheckSaveFile(const SaveSystem& save, const std::filesystem::path& path, FileWatch& watch);
    void CheckLifetime();

    engine::Engine& m_Engine;
    Memory m_Memory;
    std::optional<Breach> m_Breach;

    uint64_t m_Expected = 0;   // the balance the declared changes add up to
    bool m_BalanceKnown = false;
    StructureWatch m_Structure;
    FileWatch m_Save;
    FileWatch m_Backup;
    std::vector<engine::Tween> m_OrphanTweens; // target gone at the last check

    std::vector<engine::Subscription> m_Subscriptions;
};

} // namespace game
