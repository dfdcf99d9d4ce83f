#include "game/economy/SaveSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Platform.h"
#include "game/economy/SaveFileCodec.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <sstream>
#include <system_error>

namespace game {

namespace fs = std::filesystem;

namespace {

// The local time, for the names of files kept aside.
std::string FileStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return stamp;
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
    return out;
}

} // namespace

SaveSystem::SaveSystem(const SaveLayout& layout) : m_Layout(layout) {}

void SaveSystem::Awake() {
    Instance(); // registers this object, as the first lookup does
    LoadGame();
}

void SaveSystem::OnApplicationPause(bool paused) {
    if (paused) SaveGame();
}

void SaveSystem::OnApplicationQuit() { SaveGame(); }

fs::path SaveSystem::SaveFilePath() const {
    return engine::Platform::Current().DataFolder() / std::string(SaveFileCodec::FileName);
}

fs::path SaveSystem::BackupFilePath() const {
    return engine::Platform::Current().DataFolder() / (std::string(SaveFileCodec::FileName) + ".bak");
}

std::string SaveSystem::Serialize() const { return m_Layout.Serialize(engine::Platform::Current().Clock().NowTicks()); }

std::optional<std::string> SaveSystem::DecodeFile(const fs::path& path, std::string& problem) {
    std::string why;
    std::optional<std::string> text = SaveFileCodec::ReadFile(path, why);
    if (!text) {
        problem = why.empty() ? "there is no such file" : "the file " + why;
        return std::nullopt;
    }
    std::optional<std::string> json = SaveFileCodec::Decode(*text);
    if (!json) {
        problem = "not a save of this game (bad Base64, wrong pass phrase or damaged data)";
        return std::nullopt;
    }
    if (json->empty()) {
        problem = "the save holds no document";
        return std::nullopt;
    }
    return json;
}

bool SaveSystem::Deserialize(const std::string& jsonText) {
    std::string problem;
    std::optional<SaveDocument> doc = m_Layout.Parse(jsonText, problem);
    if (!doc) {
        m_LastLoadProblem = problem;
        return false;
    }
    m_Layout.Apply(*doc);
    return true;
}

std::string SaveSystem::MoveAside(const fs::path& path) const {
    // Keep the bad file under a dated name: it may still be recoverable, and
    // the next save must not overwrite the player's only copy.
    const std::string stamp = FileStamp();
    fs::path target = path;
    target += std::string(".corrupt-") + stamp;
    std::error_code ec;
    // symlink_status: a link or a pipe there counts as taken, without being touched.
    for (int n = 1; fs::symlink_status(target, ec).type() != fs::file_type::not_found && n < 100; ++n) {
        target = path;
        target += std::string(".corrupt-") + stamp + "-" + std::to_string(n);
    }
    fs::rename(path, target, ec);
    if (ec) return "could not move it aside: " + ec.message();
    return "kept it as " + target.filename().string();
}

bool SaveSystem::TryLoad(const fs::path& path) {
    std::error_code ec;
    // Whatever is there counts, a dangling link or a pipe too: only a
    // regular file is read, anything else is damage to keep aside.
    if (fs::symlink_status(path, ec).type() == fs::file_type::not_found) return false;
    std::string problem;
    std::optional<std::string> json = DecodeFile(path, problem);
    std::optional<SaveDocument> doc;
    if (json) doc = m_Layout.Parse(*json, problem);
    if (!doc) {
        m_LastLoadProblem = path.filename().string() + ": " + problem;
        engine::Log::Warning("save file ", path.filename().string(), " cannot be read (", problem, "); ",
                             MoveAside(path));
        return false;
    }
    if (!doc->Missing.empty()) {
        engine::Log::Warning("save file ", path.filename().string(), " has no ", JoinNames(doc->Missing),
                             " record", doc->Missing.size() > 1 ? "s" : "", ": ",
                             doc->Missing.size() > 1 ? "they start" : "it starts", " fresh");
        if (path == SaveFilePath()) HoldBackupFor(doc->Missing);
    }
    m_Layout.Apply(*doc);
    return true;
}

bool SaveSystem::ReadLocalSave() {
    m_LastLoadProblem.clear();
    // What a crash or a full disk left of an earlier save; never read.
    engine::AtomicFile::RemoveStrayTemporaries(SaveFilePath());
    engine::AtomicFile::RemoveStrayTemporaries(BackupFilePath());
    if (TryLoad(SaveFilePath())) {
        m_PrimaryKnownGood = true;
        return true;
    }
    m_PrimaryKnownGood = false;
    if (TryLoad(BackupFilePath())) {
        engine::Log::Info("progress restored from the backup save");
        return true;
    }
    return false;
}

void SaveSystem::LoadGame() { ReadLocalSave(); }

std::optional<SaveDocument> SaveSystem::ReadDocument(const fs::path& path, std::string* bytes) const {
    std::string problem;
    std::optional<std::string> text = SaveFileCodec::ReadFile(path, problem);
    if (!text) return std::nullopt;
    std::optional<std::string> json = SaveFileCodec::Decode(*text);
    if (!json || json->empty()) return std::nullopt;
    std::optional<SaveDocument> doc = m_Layout.Parse(*json, problem);
    if (doc && bytes) *bytes = std::move(*text);
    return doc;
}

void SaveSystem::HoldBackupFor(const std::vector<std::string>& missing) {
    std::string bytes;
    const std::optional<SaveDocument> backup = ReadDocument(BackupFilePath(), &bytes);
    if (!backup) return;
    std::vector<std::string> held;
    for (const std::string& name : missing)
        if (std::find(backup->Missing.begin(), backup->Missing.end(), name) == backup->Missing.end())
            held.push_back(name);
    if (held.empty()) return;
    // The fresh records would reach the backup with the next save but one,
    // and the older progress would be gone. The backup stays as it is for
    // this run, and a copy of it is kept for good, as a bad file is: a
    // later run no longer knows where its progress came from.
    m_HoldBackup = true;
    fs::path kept = BackupFilePath();
    kept += ".kept-" + FileStamp();
    // Its temporary counts among the backup's, which every start cleans.
    const std::string failure = engine::AtomicFile::Replace(kept, bytes, BackupFilePath());
    engine::Log::Warning("the backup save holds ", JoinNames(held), ", which the save lacks: it stays as it is",
                         failure.empty() ? "; a copy is kept as " + kept.filename().string()
                                         : " (no copy kept: " + failure + ")");
}

void SaveSystem::RotateBackup() {
    // The save being replaced becomes the backup; the primary stays in place
    // throughout, so a crash at any point leaves a good file.
    if (m_HoldBackup) return;
    std::string bytes;
    if (!ReadDocument(SaveFilePath(), &bytes)) return; // nothing good to keep; the backup stays
    if (const std::string failure = engine::AtomicFile::Replace(BackupFilePath(), bytes); !failure.empty())
        engine::Log::Warning("could not keep a backup of the save: ", failure);
}

void SaveSystem::WriteLocalSave(const std::string& jsonText) {
    if (jsonText.empty()) return;
    const std::string base64 = SaveFileCodec::Encode(jsonText);
    if (base64.empty()) return; // the codec logged why; the old save stays
    if (m_PrimaryKnownGood) RotateBackup();
    if (SaveFileCodec::WriteFile(SaveFilePath(), base64)) {
        m_PrimaryKnownGood = true;
        // One line a save: a player's log then shows what the last good save held.
        engine::Log::Info("progress saved: ", m_Layout.Summary(jsonText));
    }
    if (engine::Engine::HasCurrent() && engine::Engine::Get().HasPlatform()) engine::Platform::Current().Prefs().Save();
}

void SaveSystem::SaveGame() {
    m_SavePending = false;
    if (engine::Engine::HasCurrent()) m_LastWriteAt = engine::Engine::Get().GetTime().RealNow();
    WriteLocalSave(Serialize());
}

void SaveSystem::SaveSoon() { m_SavePending = true; }

void SaveSystem::SaveSoonIfRunning() {
    if (SaveSystem* save = Instance()) save->SaveSoon();
}

void SaveSystem::Update() {
    if (!m_SavePending) return;
    const double now = GetGameObject().GetEngine().GetTime().RealNow();
    if (m_LastWriteAt && now - *m_LastWriteAt < SaveSpacingSeconds - engine::Time::Tolerance(SaveSpacingSeconds))
        return;
    SaveGame();
}

void SaveSystem::ClearSaveableData() { m_Layout.Clear(); }

void SaveSystem::DeleteSave() {
    std::error_code ec;
    fs::remove(SaveFilePath(), ec);
    fs::remove(BackupFilePath(), ec);
    m_PrimaryKnownGood = false;
    m_HoldBackup = false;
    engine::Platform::Current().Prefs().DeleteAll();
    if (engine::Engine::Get().IsPlaying()) ClearSaveableData();
}

} // namespace game
