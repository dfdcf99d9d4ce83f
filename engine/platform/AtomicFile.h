#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Replaces a file's whole content so that a crash at any moment leaves
// either the old content or the new, never a mix: the text goes to a
// temporary file beside it, is flushed to disk and renamed over the file,
// and the folder is flushed.
//
// The temporary file has an unpredictable name ("<name>.tmp-" and eight
// random letters or digits) and is created exclusively, never through a
// link, so nothing planted in the folder beforehand can make a write land
// elsewhere. A rename replaces a link at the file's own name, never what
// it points to.
class AtomicFile {
public:
    AtomicFile() = delete;

    // Empty on success, else what went wrong (the old content is still in
    // place and no temporary file is left). Never throws.
    //
    // The temporary is named after `temporaryOf` (in the same folder; by
    // default `path` itself), so that a file no start-up cleans after, such
    // as a dated copy, leaves its crash remains where a cleaned file's
    // strays are looked for.
    static std::string Replace(const std::filesystem::path& path, std::string_view text,
                               const std::filesystem::path& temporaryOf = {}) noexcept;

    // Removes what a crash or a full disk left of earlier writes to `path`:
    // files named "<name>.tmp" (older builds) or "<name>.tmp-XXXXXXXX". Links
    // are removed, not followed; folders are left alone. Returns how many
    // were removed, each logged.
    static int RemoveStrayTemporaries(const std::filesystem::path& path) noexcept;

    // Whether `candidate` is the name of one of `path`'s temporary files.
    static bool IsTemporaryOf(const std::filesystem::path& path, std::string_view candidate);
};

} // namespace engine
