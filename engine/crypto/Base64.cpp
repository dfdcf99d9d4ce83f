/*
 * Converts bytes to Base64 text and back, three bytes to four characters at a time through a
 * 24-bit group. Encode fills a short final group with '='; Decode works out the padding first,
 * then rejects anything else that is not in the alphabet.
 */
#include "engine/crypto/Base64.h"

#include <cstddef>

namespace engine {

namespace {

constexpr std::string_view Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    // '=' lands here too, which is how Decode catches misplaced padding.
    return -1;
}

} // namespace

std::string Base64::Encode(std::span<const uint8_t> bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t at = 0; at < bytes.size(); at += 3) {
        const size_t count = bytes.size() - at < 3 ? bytes.size() - at : 3;
        // The first byte goes on top and absent ones stay zero. A lone 0x4d gives 0x4d0000, whose
        // top sixes are 19 and 16: "TQ==".
        uint32_t bits = uint32_t{bytes[at]} << 16;
        if (count > 1) bits |= uint32_t{bytes[at + 1]} << 8;
        if (count > 2) bits |= bytes[at + 2];
        out += Alphabet[(bits >> 18) & 63];
        out += Alphabet[(bits >> 12) & 63];
        out += count > 1 ? Alphabet[(bits >> 6) & 63] : '=';
        out += count > 2 ? Alphabet[bits & 63] : '=';
    }
    return out;
}

std::optional<std::vector<uint8_t>> Base64::Decode(std::string_view text, std::string& reason) {
    if (text.size() % 4 != 0) {
        reason = "its length is not a multiple of 4";
        return std::nullopt;
    }
    size_t padding = 0;
    // Counts at most two, so in "A===" the first '=' is treated as data and refused.
    if (!text.empty() && text.back() == '=') padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;

    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t quad = 0; quad < text.size(); quad += 4) {
        const bool last = quad + 4 == text.size();
        const size_t dataChars = last ? 4 - padding : 4;
        uint32_t bits = 0;
        for (size_t i = 0; i < 4; ++i) {
            const char c = text[quad + i];
            if (i >= dataChars) {
                // The shift still has to happen so the data bits end up at the top of the 24:
                // "TQ==" gives 0x4d0000 again.
                bits <<= 6; // a padding character, checked above to be '='
                continue;
            }
            const int value = Value(c);
            if (value < 0) {
                reason = c == '=' ? "'=' before the end" : "a character outside the Base64 alphabet";
                return std::nullopt;
            }
            bits = (bits << 6) | static_cast<uint32_t>(value);
        }
        // Two data characters carry one byte, three carry two, four carry three.
        const size_t bytes = dataChars - 1;
        // Takes bytes from the top down, at shifts 16, 8 and 0; the cast drops the higher bits.
        for (size_t i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(bits >> (16 - 8 * i)));
    }
    return out;
}

} // namespace engine
