#pragma once

#include "app/CommandLine.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>

namespace game {
class WorkerTemplates;
}

namespace app {

// Plays the real game headless, as fast as the machine allows (a fixed
// 1/60 s a frame, no sleeping), the way a player would: while a level plays
// it buys upgrades by the chosen policy through the same calls the upgrade
// buttons make, and after each win it does what closing the win screen
// does. It reports every level won (game time, coins earned and spent,
// upgrade levels) and a summary, as text or JSON lines.
class Autoplay {
public:
    Autoplay(const CommandLine& line, std::ostream& out, std::ostream& err);

    // The exit code: 0 when every level was won, 1 when the content is
    // broken or a level stalls, 2 for a world the catalogue does not have.
    int Run(const std::filesystem::path& contentFolder);

    // Game seconds a level may take before the run counts as stuck.
    static constexpr double StallSeconds = 4 * 3600;

private:
    struct Level {
        int Number = 0;
        std::string World;
        std::string Structure;
        int Pieces = 0;
        double StartedAt = 0;
        uint64_t Earned = 0;
        uint64_t Spent = 0;
        int Purchases = 0;
    };
    struct Totals {
        int Levels = 0;
        double GameSeconds = 0;
        uint64_t Earned = 0;
        uint64_t Spent = 0;
        int Purchases = 0;
    };

    int Play(const std::filesystem::path& contentFolder, const std::filesystem::path& dataFolder);
    // One purchase a frame at most, as a player tapping a button.
    void Shop();
    void Report(const Level& level, double seconds);
    void Summarise(double wallSeconds, double gameSeconds);
    std::string PolicyName() const;

    const CommandLine& m_Line;
    std::ostream& m_Out;
    std::ostream& m_Err;
    Level m_Level;
    Totals m_Totals;
    bool m_Counting = false; // a level of the chosen world is being played
};

} // namespace app
