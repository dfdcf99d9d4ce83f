/*
 * Decodes UTF-8 by byte offset: Decode loops over Next, which moves the offset at least one byte
 * per call, so the loop ends.
 */
#include "engine/ui/Utf8.h"

namespace engine {

// The caller must keep `at` below text.size(), since the lead byte is read unchecked.
char32_t Utf8::Next(std::string_view text, size_t& at) {
    const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    size_t length = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    // The minimum exposes overlong forms: C0 80 decodes to 0, below 0x80.
    if ((lead & 0xE0) == 0xC0) { length = 2; code = lead & 0x1F; minimum = 0x80; }
    else if ((lead & 0xF0) == 0xE0) { length = 3; code = lead & 0x0F; minimum = 0x800; }
    else if ((lead & 0xF8) == 0xF0) { length = 4; code = lead & 0x07; minimum = 0x10000; }
    else {
        ++at;
        return Replacement;
    }
    if (at + length > text.size()) {
        ++at;
        return Replacement;
    }
    for (size_t i = 1; i < length; ++i) {
        const unsigned char c = byte(at + i);
        if ((c & 0xC0) != 0x80) {
            // Skipping only the lead keeps what follows: C3 41 gives U+FFFD, then 'A'.
            ++at;
            return Replacement;
        }
        // E2 82 AC builds 0x2, 0x82, then 0x20AC.
        code = (code << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not characters.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++at;
        return Replacement;
    }
    at += length;
    return code;
}

std::u32string Utf8::Decode(std::string_view text) {
    std::u32string out;
    // Each character takes at least one byte, so this capacity suffices.
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) out.push_back(Next(text, at));
    return out;
}

} // namespace engine
