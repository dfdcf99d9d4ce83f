#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// Small typed key-value settings the app keeps between runs, stored as one
// JSON file. A key holds one type at a time; asking for another type gives
// the caller's default, so a renamed or retyped setting never reads garbage.
// Changes live in memory until Save(); the platform saves when it shuts down.
class Preferences {
public:
    static constexpr int FormatVersion = 1;
    static constexpr const char* FileName = "prefs.json";
    // Bad files kept aside: prefs.json.corrupt, then prefs.json.1.corrupt ...
    static constexpr int MaxSetAside = 100;
    // A game keeps a few dozen settings, a few KB; a longer file is damaged
    // or planted and is set aside unread. Nothing longer is ever written.
    static constexpr size_t MaxFileBytes = 1024 * 1024;

    explicit Preferences(std::filesystem::path file);
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // Replaces the store with the file's contents. A missing file is an empty
    // store; a file that cannot be read or understood (not a regular file: a
    // pipe or a link; over MaxFileBytes; not our format) is moved aside
    // (suffix ".corrupt") and the store starts empty, with a warning. Never
    // blocks. Temporary files a crash left beside it are removed first.
    void Load();
    // Writes the file atomically (engine::AtomicFile) when something changed since the last load
    // or save. False when the write failed (logged; changes stay pending).
    bool Save();

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    bool IsDirty() const { return m_Dirty; }
    const std::filesystem::path& File() const { return m_File; }

private:
    using Value = std::variant<int, float, std::string>;

    void Set(std::string_view key, Value value);
    void SetAside(const std::string& why);

    std::filesystem::path m_File;
    std::map<std::string, Value, std::less<>> m_Values;
    bool m_Dirty = false;
    // Set when a bad file could not be moved aside: writing would destroy it.
    bool m_WriteBlocked = false;
};

} // namespace engine
