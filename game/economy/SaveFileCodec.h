#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// The on-disk form of the save: one line of standard Base64 holding
// AES-128-CBC ciphertext (PKCS#7 padding) of
//     int32 little-endian N | N bytes of UTF-8 JSON
// with key and IV both the MD5 digest of the pass phrase. The layout is
// fixed: every save a player already has must keep loading.
//
// The codec only turns text into text; the save service owns the JSON.
class SaveFileCodec {
public:
    SaveFileCodec() = delete;

    // The save file's name inside the app's data folder.
    static constexpr std::string_view FileName = "gorvane";

    // A save is a few KB: about 300 bytes of Base64 for each world played,
    // 2 KB for three. 256 KiB leaves room for hundreds of worlds, and a
    // longer file is damaged or planted: it is refused before it is read
    // whole, and no save this long is ever written.
    static constexpr size_t MaxFileBytes = 256 * 1024;

    // The pass phrase this build was configured with (a build setting).
    static std::string_view DefaultPassphrase();

    // The Base64 text of the save. Empty input, or a failure inside the
    // cipher (logged), gives an empty string: the caller then writes
    // nothing and the previous save stays as it was.
    static std::string Encode(std::string_view json, std::string_view passphrase = DefaultPassphrase());

    // The JSON text, or nullopt (with the reason logged) when the text is not
    // strict Base64, the ciphertext is empty or not whole blocks, the padding
    // does not check out (wrong key, damaged data) or the length prefix is
    // negative. A length beyond the data yields the bytes that are there; the
    // caller's JSON parse then refuses them. One trailing line break is
    // accepted, as editors like to add one.
    static std::optional<std::string> Decode(std::string_view base64,
                                             std::string_view passphrase = DefaultPassphrase());

    // Replaces the file's content atomically (engine::AtomicFile: a
    // temporary file of an unpredictable name, created exclusively and never
    // through a link, flushed and renamed over the old one), so a crash
    // mid-save leaves either the old save or the new one, never a mix.
    // Refuses empty text (it would wipe the save) and text over MaxFileBytes
    // (the game would refuse to read it back). Returns false, with the reason
    // logged, when the old content is still in place; never throws.
    static bool WriteFile(const std::filesystem::path& path, std::string_view base64) noexcept;

    // The whole file as text, read without blocking and never past
    // MaxFileBytes; nullopt with `problem` set (empty when the file is simply
    // missing) when it does not exist, is not a regular file (a named pipe, a
    // folder, a link: never followed), is too long or cannot be read.
    static std::optional<std::string> ReadFile(const std::filesystem::path& path, std::string& problem) noexcept;
};

} // namespace game
