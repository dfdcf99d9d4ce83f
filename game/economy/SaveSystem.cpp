#include "game/economy/SaveSystem.h"

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "game/core/LevelsSystem.h"
#include "game/core/WorldsController.h"
#include "game/economy/AFKIncome.h"
#include "game/economy/CoinsSystem.h"
#include "game/economy/SaveFileCodec.h"
#include "game/economy/UpgradeSystem.h"
#include "game/services/AdSystem.h"
#include "game/services/RateUsScreen.h"

#include <chrono>
#include <ctime>
#include <sstream>
#include <system_error>

namespace game {

namespace fs = std::filesystem;
using Json = SaveJson::Json;

namespace {

// What the ad and rate-us services hold before any save reached them, for a
// scene that runs without them: no first play yet, never asked to rate.
AdSystem::SaveData FreshAdRecord() {
    AdSystem::SaveData record;
    record.FirstPlay = true;
    return record;
}

RateUsScreen::SaveData FreshRateUsRecord() {
    RateUsScreen::SaveData record;
    record.Status = RateUsScreen::NeverAnswered;
    return record;
}

} // namespace

struct SaveSystem::Document {
    int64_t Time = 0;
    LevelsSystem::SaveData Levels;
    CoinsSystem::SaveData Coins;
    UpgradeSystem::SaveData Upgrades;
    AFKIncome::SaveData Afk;
    WorldsController::SaveData Worlds;
    AdSystem::SaveData Ads;
    RateUsScreen::SaveData RateUs;
};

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

std::string SaveSystem::Serialize() const {
    Json root = Json::object();
    root["Time"] = engine::Platform::Current().Clock().NowTicks();
    LevelsSystem* levels = LevelsSystem::Instance();
    CoinsSystem* coins = CoinsSystem::Instance();
    UpgradeSystem* upgrades = UpgradeSystem::Instance();
    AFKIncome* afk = AFKIncome::Instance();
    WorldsController* worlds = WorldsController::Instance();
    root["LevelsSystem"] = (levels ? levels->Serialize() : LevelsSystem::SaveData{}).ToJson();
    root["CoinsSystem"] = (coins ? coins->Serialize() : CoinsSystem::SaveData{}).ToJson();
    root["UpgradeSystem"] = (upgrades ? upgrades->Serialize() : UpgradeSystem::SaveData{}).ToJson();
    root["AFKIncome"] = (afk ? afk->Serialize() : AFKIncome::SaveData{}).ToJson();
    root["WorldsController"] = (worlds ? worlds->Serialize() : WorldsController::SaveData{}).ToJson();
    AdSystem* ads = AdSystem::Instance();
    RateUsScreen* rateUs = RateUsScreen::Instance();
    root["AdSystem"] = (ads ? ads->Serialize() : FreshAdRecord()).ToJson();
    root["RateUs"] = (rateUs ? rateUs->Serialize() : FreshRateUsRecord()).ToJson();
    return root.dump();
}

std::optional<SaveSystem::Document> SaveSystem::Parse(const std::string& jsonText, std::string& problem) {
    Json root = Json::parse(jsonText, nullptr, false);
    if (root.is_discarded()) {
        problem = "the text is not JSON";
        return std::nullopt;
    }
    if (!root.is_object()) {
        problem = "the document is not a JSON object";
        return std::nullopt;
    }
    try {
        Document doc;
        SaveJson::Read(root, "Time", doc.Time, "SaveFile");
        doc.Levels = LevelsSystem::SaveData::FromJson(SaveJson::Object(root, "LevelsSystem", "SaveFile"), "SaveFile.LevelsSystem");
        doc.Coins = CoinsSystem::SaveData::FromJson(SaveJson::Object(root, "CoinsSystem", "SaveFile"), "SaveFile.CoinsSystem");
        doc.Upgrades = UpgradeSystem::SaveData::FromJson(SaveJson::Object(root, "UpgradeSystem", "SaveFile"), "SaveFile.UpgradeSystem");
        doc.Afk = AFKIncome::SaveData::FromJson(SaveJson::Object(root, "AFKIncome", "SaveFile"), "SaveFile.AFKIncome");
        doc.Worlds = WorldsController::SaveData::FromJson(SaveJson::Object(root, "WorldsController", "SaveFile"), "SaveFile.WorldsController");
        doc.Ads = AdSystem::SaveData::FromJson(SaveJson::Object(root, "AdSystem", "SaveFile"), "SaveFile.AdSystem");
        doc.RateUs = RateUsScreen::SaveData::FromJson(SaveJson::Object(root, "RateUs", "SaveFile"), "SaveFile.RateUs");
        return doc;
    } catch (const SaveFormatError& error) {
        problem = error.what();
        return std::nullopt;
    }
}

bool SaveSystem::Check(const std::string& jsonText, std::string& problem) { return Parse(jsonText, problem).has_value(); }

std::string SaveSystem::Summary(const std::string& jsonText) {
    std::string problem;
    const std::optional<Document> doc = Parse(jsonText, problem);
    if (!doc) return "a document the game cannot read back (" + problem + ")";
    std::ostringstream out;
    out << "levels started " << doc->Levels.TotalLevelsPassed << ", worlds open " << doc->Worlds.OpenWorldsCount + 1
        << ", coins " << doc->Coins.Coins;
    for (const LevelsSystem::WorldState& world : doc->Levels.WorldsState)
        out << ", " << world.WorldName << " level "
            << static_cast<int64_t>(world.PrevCycle) + world.CurrentLevelIndex + 1;
    return out.str();
}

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

void SaveSystem::Apply(const Document& doc) {
    if (LevelsSystem* levels = LevelsSystem::Instance()) levels->Deserialize(doc.Levels);
    if (CoinsSystem* coins = CoinsSystem::Instance()) coins->Deserialize(doc.Coins);
    if (UpgradeSystem* upgrades = UpgradeSystem::Instance()) upgrades->Deserialize(doc.Upgrades);
    if (AFKIncome* afk = AFKIncome::Instance()) afk->Deserialize(doc.Afk);
    if (WorldsController* worlds = WorldsController::Instance()) worlds->Deserialize(doc.Worlds);
    if (AdSystem* ads = AdSystem::Instance()) ads->Deserialize(doc.Ads);
    if (RateUsScreen* rateUs = RateUsScreen::Instance()) rateUs->Deserialize(doc.RateUs);
}

bool SaveSystem::Deserialize(const std::string& jsonText) {
    std::string problem;
    std::optional<Document> doc = Parse(jsonText, problem);
    if (!doc) {
        m_LastLoadProblem = problem;
        return false;
    }
    Apply(*doc);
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
    std::optional<Document> doc;
    if (json) doc = Parse(*json, problem);
    if (!doc) {
        m_LastLoadProblem = path.filename().string() + ": " + problem;
        engine::Log::Warning("save file ", path.filename().string(), " cannot be read: ", problem);
        MoveAside(path);
        return false;
    }
    Apply(*doc);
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
        engine::Log::Info("progress saved: ", Summary(jsonText));
    }
    if (engine::Engine::HasCurrent() && engine::Engine::Get().HasPlatform()) engine::Platform::Current().Prefs().Save();
}

void SaveSystem::SaveGame() { WriteLocalSave(Serialize()); }

void SaveSystem::ClearSaveableData() {
    Document fresh;
    fresh.RateUs.Status = RateUsScreen::NeverAnswered;
    Apply(fresh);
}

void SaveSystem::DeleteSave() {
    std::error_code ec;
    fs::remove(SaveFilePath(), ec);
    fs::remove(BackupFilePath(), ec);
    m_PrimaryKnownGood = false;
    engine::Platform::Current().Prefs().DeleteAll();
    if (engine::Engine::Get().IsPlaying()) ClearSaveableData();
}

} // namespace game
