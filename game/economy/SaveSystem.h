#pragma once

#include "game/core/Singleton.h"
#include "game/economy/SaveJson.h"

#include <filesystem>
#include <optional>
#include <string>

namespace game {

// Keeps the whole game's progress in one encrypted file ("gorvane" in the
// data folder). Saving gathers every saving service's record into one JSON
// document; loading checks the whole document first and only then hands
// each service its record, so a damaged file is never half applied.
//
// The player never loses progress to a bad write: a save goes to a
// temporary file that is flushed and renamed over the old one, and the last
// good save is kept as a backup. A file that cannot be read is moved aside
// (never overwritten) and the backup is tried before the defaults.
class SaveSystem final : public Singleton<SaveSystem> {
public:
    void SaveGame();
    void LoadGame();

    // JSON text of a new save document from the services' current state.
    std::string Serialize() const;
    // Parses, checks and applies a document; false (and nothing applied)
    // when it is not a valid save document.
    bool Deserialize(const std::string& jsonText);
    void WriteLocalSave(const std::string& jsonText);
    bool ReadLocalSave();
    void DeleteSave();
    void ClearSaveableData();

    std::filesystem::path SaveFilePath() const;
    std::filesystem::path BackupFilePath() const;

    // Why the last read refused a file (empty after a good load).
    const std::string& LastLoadProblem() const { return m_LastLoadProblem; }

    // Whether a document is a valid save, and if not why; what the save
    // tool uses, so it judges files exactly as the game does.
    static bool Check(const std::string& jsonText, std::string& problem);
    // One line on what a document holds (levels, worlds, coins, each world's
    // level), or why it is not a save document.
    static std::string Summary(const std::string& jsonText);
    // The JSON text inside a save file, or nullopt with the reason.
    static std::optional<std::string> DecodeFile(const std::filesystem::path& path, std::string& problem);

protected:
    // Takes the place of the common wake-up: registers, then loads, before
    // any other service's start-up runs.
    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    struct Document;
    static std::optional<Document> Parse(const std::string& jsonText, std::string& problem);
    bool TryLoad(const std::filesystem::path& path);
    void Apply(const Document& document);
    void MoveAside(const std::filesystem::path& path) const;

    bool m_PrimaryKnownGood = false;
    std::string m_LastLoadProblem;
};

} // namespace game
