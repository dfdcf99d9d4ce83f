/*
 * Turns save JSON into encrypted Base64 text and back, and moves that text to and from disk.
 * Encode puts a length in front of the JSON, encrypts the two together and encodes the result;
 * Decode undoes this in reverse, checking each stage before the next relies on it. The functions
 * share no state, so a caller chains Encode with WriteFile, and ReadFile with Decode. Both
 * directions must use the same pass phrase.
 */
#include "game/economy/SaveFileCodec.h"

#include "engine/core/Log.h"
#include "engine/crypto/Base64.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/BoundedFile.h"
#include "game/economy/SaveCipher.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/economy/SavePassphrase.h" // generated from the build setting

#ifndef PIECEWORK_SAVE_PASSPHRASE
// Without it every save would be written with the wrong key.
#error "PIECEWORK_SAVE_PASSPHRASE did not reach the compiler"
#endif

namespace game {

namespace {

using engine::Log;

constexpr size_t BlockSize = 16;
constexpr size_t LengthPrefixSize = 4;

// Cipher interfaces take int lengths; keep well clear of them.
constexpr size_t MaxCipherInput = static_cast<size_t>(INT_MAX) - 2 * BlockSize;

using Key = SaveCipher::Block;

// Key and IV are the same 16 bytes: MD5 of the pass phrase. That is weak as
// cryptography goes; it only has to keep casual edits out of the save, and
// existing saves depend on it.
std::optional<Key> DeriveKey(std::string_view passphrase) {
    std::optional<Key> key = SaveCipher::Md5(passphrase);
    if (!key) Log::Error("Save codec: MD5 of the pass phrase failed");
    return key;
}

} // namespace

std::string_view SaveFileCodec::DefaultPassphrase() { return PIECEWORK_SAVE_PASSPHRASE; }

std::string SaveFileCodec::Encode(std::string_view json, std::string_view passphrase) {
    if (json.empty()) return {};
    // The prefix is encrypted along with the JSON, so its four bytes come off the limit. The limit
    // also keeps the length within int32, so a prefix written here cannot read back as negative.
    if (json.size() > MaxCipherInput - LengthPrefixSize) {
        Log::Error("Save codec: ", json.size(), " bytes of save data is more than a save can hold");
        return {};
    }
    const std::optional<Key> key = DeriveKey(passphrase);
    if (!key) return {};

    std::vector<uint8_t> plain(LengthPrefixSize + json.size());
    const auto length = static_cast<uint32_t>(json.size());
    // Shifts put the low byte first whatever the machine's byte order: a length of 300 is stored
    // as 44, 1, 0, 0.
    for (size_t i = 0; i < LengthPrefixSize; ++i) plain[i] = static_cast<uint8_t>(length >> (8 * i));
    std::memcpy(plain.data() + LengthPrefixSize, json.data(), json.size());

    const std::optional<std::vector<uint8_t>> cipher = SaveCipher::Encrypt(*key, *key, plain);
    if (!cipher) {
        Log::Error("Save codec: encryption failed; nothing will be written");
        return {};
    }
    std::string text = SaveCipher::Base64(*cipher);
    if (text.empty()) Log::Error("Save codec: Base64 encoding failed");
    return text;
}

std::optional<std::string> SaveFileCodec::Decode(std::string_view base64, std::string_view passphrase) {
    // The line feed has to go first: in the other order, text ending in "\r\n" would keep its "\r"
    // and fail the strict decoding.
    if (base64.ends_with('\n')) base64.remove_suffix(1);
    if (base64.ends_with('\r')) base64.remove_suffix(1);
    if (base64.empty()) {
        Log::Warning("Save data is empty");
        return std::nullopt;
    }

    std::string reason;
    const std::optional<std::vector<uint8_t>> cipher = engine::Base64::Decode(base64, reason);
    if (!cipher) {
        Log::Warning("Save data is not valid Base64: ", reason);
        return std::nullopt;
    }
    // SaveCipher::Decrypt refuses these sizes too; testing here lets the log tell cut-off data
    // from a wrong pass phrase.
    if (cipher->empty() || cipher->size() % BlockSize != 0) {
        Log::Warning("Save data holds ", cipher->size(), " bytes of ciphertext, not a whole number of ", BlockSize,
                     "-byte blocks");
        return std::nullopt;
    }
    if (cipher->size() > MaxCipherInput) {
        Log::Warning("Save data is too large (", cipher->size(), " bytes)");
        return std::nullopt;
    }
    const std::optional<Key> key = DeriveKey(passphrase);
    if (!key) return std::nullopt;

    // A wrong key normally fails on the padding, but about once in 256 times random bytes end in
    // valid padding. The length checks below therefore have to cope with arbitrary content.
    const std::optional<std::vector<uint8_t>> decrypted = SaveCipher::Decrypt(*key, *key, *cipher);
    if (!decrypted) {
        Log::Warning("Save data does not decrypt: wrong pass phrase or damaged data");
        return std::nullopt;
    }
    const std::vector<uint8_t>& plain = *decrypted;

    // Valid padding does not guarantee a prefix: a single block can hold anything from 0 to 15
    // bytes of plaintext.
    if (plain.size() < LengthPrefixSize) {
        Log::Warning("Save data is too short to hold its length");
        return std::nullopt;
    }
    uint32_t rawLength = 0;
    // Widened before the shift, because a uint8_t would promote to int and a shift by 24 could
    // reach its sign bit.
    for (size_t i = 0; i < LengthPrefixSize; ++i) rawLength |= static_cast<uint32_t>(plain[i]) << (8 * i);
    // The format defines the length as signed, so four bytes of 0xFF read as -1 and are refused,
    // not taken as some four billion.
    const auto length = static_cast<int32_t>(rawLength);
    if (length < 0) {
        Log::Warning("Save data has a negative length (", length, ")");
        return std::nullopt;
    }
    // Cannot wrap, as shorter plaintexts have already returned. A prefix of 500 over 300 available
    // bytes yields 300, while a prefix of 200 yields 200 and ignores the rest.
    const size_t available = plain.size() - LengthPrefixSize;
    size_t take = static_cast<size_t>(length);
    if (take > available) {
        Log::Warning("Save data says ", take, " bytes but holds ", available, "; reading what is there");
        take = available;
    }
    // A length of zero gives an empty string, not nullopt, so callers have to test for that
    // separately.
    return std::string(reinterpret_cast<const char*>(plain.data() + LengthPrefixSize), take);
}

bool SaveFileCodec::WriteFile(const std::filesystem::path& path, std::string_view base64) noexcept {
    try {
        if (base64.empty()) {
            Log::Error("Save not written to ", path.string(), ": refusing to replace it with nothing");
            return false;
        }
        if (base64.size() > MaxFileBytes) {
            Log::Error("Save not written to ", path.string(), ": ", base64.size(), " bytes is over the ", MaxFileBytes,
                       " a save may hold, so it could not be read back");
            return false;
        }
        // The returned text is the reason for a failure; empty means the file was replaced.
        if (const std::string failure = engine::AtomicFile::Replace(path, base64); !failure.empty()) {
            Log::Error("Save not written to ", path.string(), ": ", failure);
            return false;
        }
        return true;
    } catch (...) {
        // Out of memory building a message; the old save is untouched.
        return false;
    }
}

std::optional<std::string> SaveFileCodec::ReadFile(const std::filesystem::path& path, std::string& problem) noexcept {
    engine::BoundedFile::Result file = engine::BoundedFile::Read(path, MaxFileBytes, engine::BoundedFile::Links::Refuse);
    // Moving the text out allocates nothing, so this can stay outside the try. Filling in the
    // problem below happens inside it, because an exception leaving a noexcept function would end
    // the program.
    if (file.Ok()) return std::move(file.Text);
    try {
        // Clearing also removes whatever the caller's string held before, since an empty problem
        // is how a missing file is told from an unreadable one.
        if (file.Outcome == engine::BoundedFile::Status::Missing) problem.clear();
        else problem = std::move(file.Problem);
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace game
