#pragma once

#include "game/base/Singleton.h"
#include "game/base/SaveLayout.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace game {

// Keeps the whole game's progress in one encrypted file ("gorvane" in the
// data folder). Saving gathers every saving service's record into one JSON
// document; loading checks the whole document first and only then hands
// each service its record, so a damaged file is never half applied.
//
// The player never loses progress to a bad write: a save goes to a
// temporary file that is flushed and renamed over the old one, and the last
// good save is kept as a backup. A file that cannot be read (not a regular
// file, over the size cap, not ours, not a valid document) is moved aside
// (never overwritten) and the backup is tried before the defaults. The
// backup never moves backwards: after a save that lacked records the backup
// holds (fresh records over damaged progress), the backup stays as it is for
// the rest of the run, and a copy of it is kept aside for good.
//
// What the document holds comes from the layout it is given: the records in
// the file's order, each with its service.
class SaveSystem final : public Singleton<SaveSystem> {
public:
    explicit SaveSystem(const SaveLayout& layout);

    const SaveLayout& Layout() const { return m_Layout; }

    // Saves wanted soon (SaveSoon) are this far apart at least, in real time.
    static constexpr double SaveSpacingSeconds = 2.0;

    void SaveGame();
    void LoadGame();
    // A change a player would miss if the process died now (a purchase, a
    // reward credited, a bonus's pay): saved at the start of the next frame,
    // or, when the last write is less than SaveSpacingSeconds old, on the
    // first frame that many real seconds after it. So a burst of changes is
    // one write, and none waits longer than the spacing.
    void SaveSoon();
    // The same, on the running game's save service, when there is one.
    static void SaveSoonIfRunning();
    bool SavePending() const { return m_SavePending; }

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

    // The JSON text inside a save file, or nullopt with the reason.
    static std::optional<std::string> DecodeFile(const std::filesystem::path& path, std::string& problem);

protected:
    // Takes the place of the common wake-up: registers, then loads, before
    // any other service's start-up runs.
    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    // A save file's document, or nullopt when it does not read as one;
    // `bytes` takes the file's text.
    std::optional<SaveDocument> ReadDocument(const std::filesystem::path& path, std::string* bytes) const;
    bool TryLoad(const std::filesystem::path& path);
    // After a save loaded with records `missing`: when the backup holds any
    // of them, it is held as it is for this run and copied aside for good.
    void HoldBackupFor(const std::vector<std::string>& missing);
    void RotateBackup();
    // Where the bad file went, or why it could not go, for the log line.
    std::string MoveAside(const std::filesystem::path& path) const;

    const SaveLayout& m_Layout;
    bool m_PrimaryKnownGood = false;
    bool m_HoldBackup = false;
    bool m_SavePending = false;
    std::optional<double> m_LastWriteAt; // real time of the last write asked for
    std::string m_LastLoadProblem;
};

} // namespace game
