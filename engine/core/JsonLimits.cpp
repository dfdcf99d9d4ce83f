#include "engine/core/JsonLimits.h"

#include "engine/core/JsonDocument.h"

#include <array>
#include <cstring>
#include <vector>

namespace engine {

namespace {

// What a byte outside a string means to the count; everything else
// (numbers, literals, commas, spaces) is passed over.
enum class Byte : uint8_t { Other, Quote, Open, Close, Colon, End };

constexpr std::array<Byte, 256> Kinds = [] {
    std::array<Byte, 256> kinds{};
    kinds['"'] = Byte::Quote;
    kinds['{'] = Byte::Open;
    kinds['['] = Byte::Open;
    kinds['}'] = Byte::Close;
    kinds[']'] = Byte::Close;
    kinds[':'] = Byte::Colon;
    // The parser takes a zero byte outside a string for the end of the
    // text: what follows it is never read, so it is never counted either.
    kinds['\0'] = Byte::End;
    return kinds;
}();

// One object or array still open: its keys so far.
struct Level {
    size_t Keys = 0;
    bool Object = false;
};

} // namespace

// A byte scanner, not a parser: in JSON every key is followed by exactly one
// colon outside a string, and only keys are, so counting colons inside
// objects counts keys. It stops, passing the text, where the text shows it
// is not JSON (a closing bracket that closes nothing or the wrong kind, a
// colon outside an object, a string never closed, anything after the
// outermost value), so what it refuses is refused for a limit passed, and
// the parse that follows names any other fault.
std::string JsonLimits::Check(std::string_view text) const {
    std::vector<Level> open;
    open.reserve(16);
    size_t keys = 0;
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at < end) {
        // Numbers, literals, commas and indenting, most of what is outside
        // the strings, are passed over in a loop of their own.
        while (Kinds[static_cast<uint8_t>(*at)] == Byte::Other)
            if (++at == end) return {};
        const char c = *at++;
        switch (Kinds[static_cast<uint8_t>(c)]) {
        case Byte::Other: break;
        case Byte::End: return {};
        case Byte::Quote:
            // To the closing quote: the next quote not escaped, which is one
            // after an even run of backslashes, found a quote at a time.
            for (;;) {
                const auto* quote = static_cast<const char*>(std::memchr(at, '"', static_cast<size_t>(end - at)));
                if (!quote) return {};
                size_t backslashes = 0;
                for (const char* b = quote; b > at && b[-1] == '\\'; --b) ++backslashes;
                at = quote + 1;
                if (backslashes % 2 == 0) break;
            }
            break;
        case Byte::Open:
            if (open.size() >= MaxDepth)
                return "nests objects and arrays more than " + std::to_string(MaxDepth) + " deep";
            open.push_back({0, c == '{'});
            break;
        case Byte::Close:
            if (open.empty() || open.back().Object != (c == '}')) return {};
            open.pop_back();
            if (open.empty()) return {}; // the outermost value is whole
            break;
        case Byte::Colon:
            if (open.empty() || !open.back().Object) return {};
            if (++keys > MaxKeys) return "holds more than " + std::to_string(MaxKeys) + " keys";
            if (++open.back().Keys > MaxKeysPerObject)
                return "has an object of more than " + std::to_string(MaxKeysPerObject) + " keys";
            break;
        }
    }
    return {};
}

bool JsonLimits::Holds(const JsonDocument& document) const {
    // The document counted its shape as it was built.
    return document.Depth() <= MaxDepth && document.WidestObject() <= MaxKeysPerObject && document.Keys() <= MaxKeys;
}

} // namespace engine
