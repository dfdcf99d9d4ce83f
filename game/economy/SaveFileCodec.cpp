#include "game/economy/SaveFileCodec.h"

#include "engine/core/Log.h"

#include <openssl/evp.h>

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

// Whatever goes through EVP takes an int length; keep well clear of it.
constexpr size_t MaxCipherInput = static_cast<size_t>(INT_MAX) - 2 * BlockSize;

using Key = std::array<unsigned char, 16>;

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// Key and IV are the same 16 bytes: MD5 of the pass phrase. That is weak as
// cryptography goes; it only has to keep casual edits out of the save, and
// existing saves depend on it.
std::optional<Key> DeriveKey(std::string_view passphrase) {
    Key key{};
    unsigned int size = 0;
    if (EVP_Digest(passphrase.data(), passphrase.size(), key.data(), &size, EVP_md5(), nullptr) != 1 ||
        size != key.size()) {
        Log::Error("Save codec: MD5 of the pass phrase failed");
        return std::nullopt;
    }
    return key;
}

// The decoder is strict so that damage shows up here, with a clear reason,
// rather than as an odd cipher failure later.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

std::optional<std::vector<unsigned char>> DecodeBase64(std::string_view text, std::string& reason) {
    if (text.size() % 4 != 0) {
        reason = "its length is not a multiple of 4";
        return std::nullopt;
    }
    size_t padding = 0;
    if (!text.empty() && text.back() == '=') padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;

    std::vector<unsigned char> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t quad = 0; quad < text.size(); quad += 4) {
        const bool last = quad + 4 == text.size();
        const size_t dataChars = last ? 4 - padding : 4;
        uint32_t bits = 0;
        for (size_t i = 0; i < 4; ++i) {
            const char c = text[quad + i];
            if (i >= dataChars) {
                bits <<= 6; // a padding character, checked above to be '='
                continue;
            }
            const int value = Base64Value(c);
            if (value < 0) {
                reason = c == '=' ? "'=' before the end" : "a character outside the Base64 alphabet";
                return std::nullopt;
            }
            bits = (bits << 6) | static_cast<uint32_t>(value);
        }
        // Two data characters carry one byte, three carry two, four carry three.
        // Unused low bits of a padded group are ignored, as other decoders do.
        const size_t bytes = dataChars - 1;
        for (size_t i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(bits >> (16 - 8 * i)));
    }
    return out;
}

std::string EncodeBase64(const std::vector<unsigned char>& data) {
    std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data.data(), static_cast<int>(data.size()));
    if (written < 0 || static_cast<size_t>(written) != out.size() - 1) {
        Log::Error("Save codec: Base64 encoding failed");
        return {};
    }
    out.resize(static_cast<size_t>(written));
    return out;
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

    std::vector<unsigned char> plain(LengthPrefixSize + json.size());
    const auto length = static_cast<uint32_t>(json.size());
    for (size_t i = 0; i < LengthPrefixSize; ++i) plain[i] = static_cast<unsigned char>(length >> (8 * i));
    std::memcpy(plain.data() + LengthPrefixSize, json.data(), json.size());

    CipherContext context(EVP_CIPHER_CTX_new());
    std::vector<unsigned char> cipher(plain.size() + BlockSize);
    int updateSize = 0;
    int finalSize = 0;
    if (!context ||
        EVP_EncryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key->data(), key->data()) != 1 ||
        EVP_EncryptUpdate(context.get(), cipher.data(), &updateSize, plain.data(), static_cast<int>(plain.size())) !=
            1 ||
        EVP_EncryptFinal_ex(context.get(), cipher.data() + updateSize, &finalSize) != 1) {
        Log::Error("Save codec: encryption failed; nothing will be written");
        return {};
    }
    cipher.resize(static_cast<size_t>(updateSize) + static_cast<size_t>(finalSize));
    return EncodeBase64(cipher);
}

std::optional<std::string> SaveFileCodec::Decode(std::string_view base64, std::string_view passphrase) {
    if (base64.ends_with('\n')) base64.remove_suffix(1);
    if (base64.ends_with('\r')) base64.remove_suffix(1);
    if (base64.empty()) {
        Log::Warning("Save data is empty");
        return std::nullopt;
    }

    std::string reason;
    const std::optional<std::vector<unsigned char>> cipher = DecodeBase64(base64, reason);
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

    CipherContext context(EVP_CIPHER_CTX_new());
    std::vector<unsigned char> plain(cipher->size() + BlockSize);
    int updateSize = 0;
    int finalSize = 0;
    if (!context ||
        EVP_DecryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key->data(), key->data()) != 1 ||
        EVP_DecryptUpdate(context.get(), plain.data(), &updateSize, cipher->data(), static_cast<int>(cipher->size())) !=
            1) {
        Log::Error("Save codec: decryption could not start");
        return std::nullopt;
    }
    if (EVP_DecryptFinal_ex(context.get(), plain.data() + updateSize, &finalSize) != 1) {
        Log::Warning("Save data does not decrypt: wrong pass phrase or damaged data");
        return std::nullopt;
    }
    plain.resize(static_cast<size_t>(updateSize) + static_cast<size_t>(finalSize));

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
