/*
 * Turns the text of one flag into a checked value, and words the range and error messages from the
 * same fields. Read() picks its rule by Type and fills the matching member of Value. Refusal() and
 * Missing() build on Described(), which builds on RangeText(), so a changed limit reaches the
 * check and the messages together.
 */
#include "app/Flag.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace app {

namespace {

// %.15g writes 1e7 as 10000000 and 1 as 1, where std::to_string would add six decimals.
std::string Shown(double number) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", number);
    return text;
}

bool ReadWhole(std::string_view text, uint64_t& out) {
    const char* end = text.data() + text.size();
    // from_chars stops at the first character it cannot use, so "12x" fails on `ptr`, while a
    // number too big for 64 bits fails on `ec`. For an unsigned type it takes no minus sign
    // either.
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end;
}

} // namespace

std::string Escaped(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would count as below 0x20. The
        // cast keeps UTF-8 letters out of the escapes.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') shown += "\\n";
        else if (c == '\r') shown += "\\r";
        else if (c == '\t') shown += "\\t";
        else if (byte < 0x20 || byte == 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            shown += escape;
        } else shown += c;
    }
    return shown;
}

std::string Flag::RangeText() const {
    switch (Type) {
    case Kind::Number:
        return AboveLeast ? "above " + Shown(Least) + ", up to " + Shown(Most)
                          : "from " + Shown(Least) + " to " + Shown(Most);
    case Kind::Whole: return "from " + std::to_string(WholeLeast) + " to " + std::to_string(WholeMost);
    case Kind::Size:
        return "each side from " + std::to_string(WholeLeast) + " to " + std::to_string(WholeMost);
    case Kind::Edges:
        return "each edge from " + std::to_string(WholeLeast) + " to " + std::to_string(WholeMost);
    case Kind::Word: {
        std::string words;
        for (size_t i = 0; i < Words.size(); ++i)
            words += (i == 0 ? "" : i + 1 == Words.size() ? " or " : ", ") + std::string(Words[i]);
        return words;
    }
    case Kind::Switch:
    case Kind::Text: break;
    }
    return {};
}

bool Flag::Read(const std::string& text, Value& out) const {
    switch (Type) {
    case Kind::Switch: return true;
    case Kind::Number: {
        // from_chars takes no leading blanks or '+', unlike strtod: the text is the number.
        double number = 0;
        const char* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data(), end, number);
        // from_chars also reads "inf" and "nan", and nan would slip through the range test below,
        // since every comparison there is false for it.
        if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(number)) return false;
        if (number < Least || number > Most || (AboveLeast && number == Least)) return false;
        out.Number = number;
        return true;
    }
    case Kind::Whole: {
        uint64_t whole = 0;
        if (!ReadWhole(text, whole) || whole < WholeLeast || whole > WholeMost) return false;
        out.Whole = whole;
        return true;
    }
    case Kind::Size: {
        // Splits at the first x, so "540x960x2" leaves "960x2" as the height, which ReadWhole()
        // refuses.
        const size_t x = text.find('x');
        if (x == std::string::npos) return false;
        uint64_t width = 0, height = 0;
        if (!ReadWhole(std::string_view(text).substr(0, x), width) ||
            !ReadWhole(std::string_view(text).substr(x + 1), height))
            return false;
        for (const uint64_t side : {width, height})
            if (side < WholeLeast || side > WholeMost) return false;
        out.Width = width;
        out.Height = height;
        return true;
    }
    case Kind::Edges: {
        std::string_view rest(text);
        for (size_t edge = 0; edge < 4; ++edge) {
            // The last edge takes all that is left. A fifth number therefore keeps its comma in
            // the text and fails in ReadWhole(), and fewer than four numbers fail on the missing
            // comma.
            const size_t comma = edge < 3 ? rest.find(',') : std::string_view::npos;
            if (edge < 3 && comma == std::string_view::npos) return false;
            uint64_t value = 0;
            if (!ReadWhole(rest.substr(0, comma), value) || value < WholeLeast || value > WholeMost) return false;
            out.Edges[edge] = value;
            rest = edge < 3 ? rest.substr(comma + 1) : std::string_view();
        }
        return true;
    }
    case Kind::Word:
        for (size_t i = 0; i < Words.size(); ++i)
            if (text == Words[i]) {
                // The position is passed on, not the word, so the order of Words has a meaning for
                // each Store that reads it.
                out.Word = i;
                return true;
            }
        return false;
    case Kind::Text:
        if (text.empty()) return false;
        out.Text = text;
        return true;
    }
    return false;
}

std::string Flag::Described() const {
    // The choices describe a Word flag completely, so Noun and Example are not used for it.
    if (Type == Kind::Word) return RangeText();
    std::string what(Noun);
    if (const std::string range = RangeText(); !range.empty()) what += " " + range;
    if (!Example.empty()) what += " (such as " + std::string(Example) + ")";
    return what;
}

std::string Flag::Refusal(const std::string& given) const {
    return std::string(Name) + " takes " + Described() + ", not '" + Escaped(given) + "'";
}

std::string Flag::Missing() const { return std::string(Name) + " needs a value: " + Described(); }

} // namespace app
