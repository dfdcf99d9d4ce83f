#pragma once

#include <filesystem>
#include <string>

namespace engine {

// The data folder kept in the browser's local storage, one entry a file
// (read in before the program starts, written by web/pre.js). Writes land
// in the page's memory first: whatever wrote them (a save, the preferences,
// the analytics log), a change to the folder is stored at the end of the
// frame that made it, or at once when the page is going away. Local storage
// is written before the call returns, so a save made inside the page's
// "visibilitychange" or "pagehide" is kept even when the page is gone next.
class WebStorage {
public:
    explicit WebStorage(std::filesystem::path folder);

    // Stores the folder when its files changed since the last time. True
    // when it did.
    bool PersistIfChanged();
    // Stores it now, changed or not (the page is being hidden or left).
    void Persist();

private:
    // Name, inode, size and time of every file: a rename over a file, as
    // saves do, changes the inode even in the same millisecond.
    std::string Signature() const;

    std::filesystem::path m_Folder;
    std::string m_Persisted;
};

} // namespace engine
