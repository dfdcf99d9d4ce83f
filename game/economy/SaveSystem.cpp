#include "game/economy/SaveSystem.h"

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "game/economy/SaveFileCodec.h"

#include <chrono>
#include <ctime>
#include <sstream>
#include <system_error>

namespace game {

namespace fs = std::filesystem;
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
    std::optional<std::string> text = SaveFileCodec::ReadFile(path);
    if (!text) {
        problem = "cannot read the file";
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

void SaveSystem::MoveAside(const fs::path& path) const {
    // Keep the bad file under a dated name: it may still be recoverable, and
    // the next save must not overwrite the player's only copy.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    fs::path target = path;
    target += std::string(".corrupt-") + stamp;
    std::error_code ec;
    for (int n = 1; fs::exists(target, ec) && n < 100; ++n) {
        target = path;
        target += std::string(".corrupt-") + stamp + "-" + std::to_string(n);
    }
    fs::rename(path, target, ec);
    if (ec) engine::Log::Warning("could not move the unreadable save aside: ", ec.message());
    else engine::Log::Warning("the unreadable save was kept as ", target.filename().string());
}

bool SaveSystem::TryLoad(const fs::path& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return false;
    std::string problem;
    std::optional<std::string> json = DecodeFile(path, problem);
    std::optional<SaveDocument> doc;
    if (json) doc = m_Layout.Parse(*json, problem);
    if (!doc) {
        m_LastLoadProblem = path.filename().string() + ": " + problem;
        engine::Log::Warning("save file ", path.filename().string(), " cannot be read: ", problem);
        MoveAside(path);
        return false;
    }
    m_Layout.Apply(*doc);
    return true;
}

bool SaveSystem::ReadLocalSave() {
    m_LastLoadProblem.clear();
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

void SaveSystem::WriteLocalSave(const std::string& jsonText) {
    if (jsonText.empty()) return;
    const std::string base64 = SaveFileCodec::Encode(jsonText);
    if (base64.empty()) return; // the codec logged why; the old save stays
    const fs::path primary = SaveFilePath();
    std::error_code ec;
    if (m_PrimaryKnownGood && fs::exists(primary, ec)) {
        // The save being replaced becomes the backup; the primary stays in
        // place throughout, so a crash at any point leaves a good file.
        fs::path staging = BackupFilePath();
        staging += ".tmp";
        fs::copy_file(primary, staging, fs::copy_options::overwrite_existing, ec);
        if (!ec) fs::rename(staging, BackupFilePath(), ec);
        if (ec) engine::Log::Warning("could not keep a backup of the save: ", ec.message());
    }
    if (SaveFileCodec::WriteFile(primary, base64)) {
        m_PrimaryKnownGood = true;
        // One line a save: a player's log then shows what the last good save held.
        engine::Log::Info("progress saved: ", m_Layout.Summary(jsonText));
    }
    if (engine::Engine::HasCurrent() && engine::Engine::Get().HasPlatform()) engine::Platform::Current().Prefs().Save();
}

void SaveSystem::SaveGame() { WriteLocalSave(Serialize()); }

void SaveSystem::ClearSaveableData() { m_Layout.Clear(); }

void SaveSystem::DeleteSave() {
    std::error_code ec;
    fs::remove(SaveFilePath(), ec);
    fs::remove(BackupFilePath(), ec);
    m_PrimaryKnownGood = false;
    engine::Platform::Current().Prefs().DeleteAll();
    if (engine::Engine::Get().IsPlaying()) ClearSaveableData();
}

} // namespace game
