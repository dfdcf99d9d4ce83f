#include "game/economy/SaveFileCodec.h"

#include "engine/core/Log.h"
#include "engine/crypto/Base64.h"
#include "game/economy/SaveCipher.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

std::string ErrnoText(int error) { return std::generic_category().message(error); }

// Writes everything, riding out short writes and signals.
bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

} // namespace

std::string_view SaveFileCodec::DefaultPassphrase() { return PIECEWORK_SAVE_PASSPHRASE; }

std::string SaveFileCodec::Encode(std::string_view json, std::string_view passphrase) {
    if (json.empty()) return {};
    if (json.size() > MaxCipherInput - LengthPrefixSize) {
        Log::Error("Save codec: ", json.size(), " bytes of save data is more than a save can hold");
        return {};
    }
    const std::optional<Key> key = DeriveKey(passphrase);
    if (!key) return {};

    std::vector<uint8_t> plain(LengthPrefixSize + json.size());
    const auto length = static_cast<uint32_t>(json.size());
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

    const std::optional<std::vector<uint8_t>> decrypted = SaveCipher::Decrypt(*key, *key, *cipher);
    if (!decrypted) {
        Log::Warning("Save data does not decrypt: wrong pass phrase or damaged data");
        return std::nullopt;
    }
    const std::vector<uint8_t>& plain = *decrypted;

    if (plain.size() < LengthPrefixSize) {
        Log::Warning("Save data is too short to hold its length");
        return std::nullopt;
    }
    uint32_t rawLength = 0;
    for (size_t i = 0; i < LengthPrefixSize; ++i) rawLength |= static_cast<uint32_t>(plain[i]) << (8 * i);
    const auto length = static_cast<int32_t>(rawLength);
    if (length < 0) {
        Log::Warning("Save data has a negative length (", length, ")");
        return std::nullopt;
    }
    const size_t available = plain.size() - LengthPrefixSize;
    size_t take = static_cast<size_t>(length);
    if (take > available) {
        Log::Warning("Save data says ", take, " bytes but holds ", available, "; reading what is there");
        take = available;
    }
    return std::string(reinterpret_cast<const char*>(plain.data() + LengthPrefixSize), take);
}

bool SaveFileCodec::WriteFile(const std::filesystem::path& path, std::string_view base64) noexcept {
    try {
        if (base64.empty()) {
            Log::Error("Save not written to ", path.string(), ": refusing to replace it with nothing");
            return false;
        }
        // A fixed name next to the save: same file system, so the rename is
        // atomic, and a crash leaves at most one stray file that the next save
        // overwrites.
        std::filesystem::path temp = path;
        temp += ".tmp";
        std::filesystem::path folder = path.parent_path();
        if (folder.empty()) folder = ".";

        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            Log::Error("Save not written: cannot create ", temp.string(), ": ", ErrnoText(errno));
            return false;
        }
        auto fail = [&](const char* step, int error) {
            ::unlink(temp.c_str());
            Log::Error("Save not written to ", path.string(), ": ", step, " failed: ", ErrnoText(error));
            return false;
        };
        if (!WriteAll(fd, base64)) {
            const int error = errno;
            ::close(fd);
            return fail("write", error);
        }
        // The data must be on disk before the rename makes it the save.
        if (::fsync(fd) != 0) {
            const int error = errno;
            ::close(fd);
            return fail("fsync", error);
        }
        if (::close(fd) != 0) return fail("close", errno);
        if (::rename(temp.c_str(), path.c_str()) != 0) return fail("rename", errno);

        // The rename itself lives in the folder; flush it too. The new save is
        // already in place, so a failure here is reported but not fatal.
        const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folderFd < 0 || ::fsync(folderFd) != 0)
            Log::Warning("Save written to ", path.string(), " but its folder could not be flushed: ",
                         ErrnoText(errno));
        if (folderFd >= 0) ::close(folderFd);
        return true;
    } catch (...) {
        // Out of memory building a path or a message; the old save is untouched.
        return false;
    }
}

std::optional<std::string> SaveFileCodec::ReadFile(const std::filesystem::path& path) noexcept {
    try {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            if (errno != ENOENT) Log::Warning("Save not read from ", path.string(), ": ", ErrnoText(errno));
            return std::nullopt;
        }
        struct FdCloser {
            int Fd;
            ~FdCloser() { ::close(Fd); }
        } closer{fd};

        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            Log::Warning("Save not read from ", path.string(), ": not a regular file");
            return std::nullopt;
        }
        std::string text;
        std::array<char, 4096> buffer{};
        for (;;) {
            const ssize_t got = ::read(fd, buffer.data(), buffer.size());
            if (got == 0) break;
            if (got < 0) {
                if (errno == EINTR) continue;
                Log::Warning("Save not read from ", path.string(), ": ", ErrnoText(errno));
                return std::nullopt;
            }
            text.append(buffer.data(), static_cast<size_t>(got));
        }
        return text;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace game
