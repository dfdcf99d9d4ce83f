/*
 * Splits marked-up text into runs of one size and colour, with a separate run for each sprite. A
 * single pass gathers plain characters in m_Pending until a tag is accepted; the tag first flushes
 * them under the style in force, then changes the size or colour stack. A rejected tag changes
 * nothing and its characters join the plain text. StripTags uses the same pass and joins the text
 * runs alone.
 */
#include "engine/ui/RichTextParser.h"

#include "engine/core/FloatText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace engine {

namespace {

// Covers ASCII letters only, so the result doesn't depend on the locale.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only `s` is lowered, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Lower(s[i]) != prefix[i]) return false;
    return true;
}

bool EqualsNoCase(std::string_view s, std::string_view word) { return s.size() == word.size() && StartsWithNoCase(s, word); }

// A leading sign is refused before parsing, so "+20" makes its tag plain text just as "-20" does.
std::optional<float> ParseNumber(std::string_view s) {
    if (s.empty() || s.front() == '-' || s.front() == '+') return std::nullopt;
    const std::optional<float> value = FloatText::ParseFixed(s);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// With seven characters the loop stops after three pairs and alpha keeps its 1: "#FF8000" gives 1,
// 128/255, 0, 1. Nine characters fill alpha as well.
std::optional<glm::vec4> ParseColor(std::string_view s) {
    if (s.size() != 7 && s.size() != 9) return std::nullopt;
    if (s.front() != '#') return std::nullopt;
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        const int hi = HexDigit(s[1 + i * 2]);
        const int lo = HexDigit(s[2 + i * 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return glm::vec4(channels[0], channels[1], channels[2], channels[3]);
}

// Four characters at most keep the value within 9999. The end check refuses trailing characters,
// as in "12a".
std::optional<int> ParseIndex(std::string_view s) {
    if (s.empty() || s.size() > 4) return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc() || end != s.data() + s.size() || value < 0) return std::nullopt;
    return value;
}

class Parser {
public:
    // The base style is the bottom entry of both stacks and is not popped, so back() is valid
    // throughout.
    Parser(float baseSize, const glm::vec4& baseColor) : m_BaseSize(baseSize), m_Sizes{baseSize}, m_Colors{baseColor} {}

    std::vector<RichTextRun> Run(std::string_view text) {
        size_t i = 0;
        while (i < text.size()) {
            if (text[i] == '<') {
                // Only a short stretch is searched, so a long run of '<' stays linear.
                const size_t limit = std::min(text.size(), i + 2 + RichTextParser::MaxTagLength);
                // The window is 33 characters after the '<': a tag of MaxTagLength and its '>'.
                // `found` counts from i + 1, hence the shift on the next line.
                const size_t found = text.substr(i + 1, limit - i - 1).find('>');
                const size_t close = found == std::string_view::npos ? found : i + 1 + found;
                if (close != std::string_view::npos && Apply(text.substr(i + 1, close - i - 1), text.substr(i, close - i + 1))) {
                    i = close + 1;
                    continue;
                }
            }
            // Only one character is consumed after a rejected tag, so a real tag inside it is
            // still found: "<<size=20>" shows one '<' and then applies the size.
            m_Pending.push_back(text[i]);
            ++i;
        }
        Flush();
        return std::move(m_Runs);
    }

private:
    // `tag` is the part between the brackets, `source` the same with them. Checks come before
    // Flush, so returning false leaves runs and stacks as they were.
    bool Apply(std::string_view tag, std::string_view source) {
        if (StartsWithNoCase(tag, "size=")) {
            std::string_view value = tag.substr(5);
            bool percent = false;
            if (!value.empty() && value.back() == '%') {
                percent = true;
                value.remove_suffix(1);
            } else if (value.size() > 2 && EqualsNoCase(value.substr(value.size() - 2), "px")) {
                value.remove_suffix(2);
            }
            const std::optional<float> number = ParseNumber(value);
            if (!number) return false;
            // A percentage is of the base size, not the enclosing one: with base 20, "150%" gives
            // 30 even inside a size of 40.
            const float size = percent ? m_BaseSize * *number / 100.0f : *number;
            // The negated test also refuses NaN, which a plain `size <= 0` would let through.
            if (!(size > 0.0f) || size > RichTextParser::MaxSize) return false;
            Flush();
            m_Sizes.push_back(size);
            return true;
        }
        if (EqualsNoCase(tag, "/size")) {
            if (m_Sizes.size() < 2) return false;
            Flush();
            m_Sizes.pop_back();
            return true;
        }
        if (StartsWithNoCase(tag, "color=")) {
            const std::optional<glm::vec4> color = ParseColor(tag.substr(6));
            if (!color) return false;
            Flush();
            m_Colors.push_back(*color);
            return true;
        }
        if (EqualsNoCase(tag, "/color")) {
            // Sizes and colours close independently, so crossed tags work: a "</size>" inside a
            // colour leaves that colour on.
            if (m_Colors.size() < 2) return false;
            Flush();
            m_Colors.pop_back();
            return true;
        }
        if (StartsWithNoCase(tag, "sprite=")) {
            const std::optional<int> index = ParseIndex(tag.substr(7));
            if (!index) return false;
            Flush();
            RichTextRun run;
            run.Type = RichTextRun::Kind::Sprite;
            // The run keeps the tag as written, so whoever joins runs must check Type to leave it
            // out.
            run.Text = std::string(source);
            run.SpriteIndex = *index;
            run.Size = m_Sizes.back();
            run.Color = m_Colors.back();
            m_Runs.push_back(std::move(run));
            return true;
        }
        return false;
    }

    // Joins onto the last run when the style is unchanged, so "a<size=20></size>b" gives one run,
    // "ab". A sprite run in between prevents the join.
    void Flush() {
        if (m_Pending.empty()) return;
        const float size = m_Sizes.back();
        const glm::vec4& color = m_Colors.back();
        if (!m_Runs.empty()) {
            RichTextRun& last = m_Runs.back();
            if (last.Type == RichTextRun::Kind::Text && last.Size == size && last.Color == color) {
                last.Text += m_Pending;
                m_Pending.clear();
                return;
            }
        }
        RichTextRun run;
        run.Text = std::move(m_Pending);
        run.Size = size;
        run.Color = color;
        m_Runs.push_back(std::move(run));
        // A moved-from string has unspecified contents, so it is emptied before more characters
        // are gathered.
        m_Pending.clear();
    }

    float m_BaseSize;
    std::vector<float> m_Sizes;
    std::vector<glm::vec4> m_Colors;
    std::vector<RichTextRun> m_Runs;
    std::string m_Pending;
};

} // namespace

std::vector<RichTextRun> RichTextParser::Parse(std::string_view text, float baseSize, const glm::vec4& baseColor) {
    return Parser(baseSize, baseColor).Run(text);
}

std::string RichTextParser::StripTags(std::string_view text) {
    std::string out;
    for (const RichTextRun& run : Parse(text, 1.0f, glm::vec4(1.0f)))
        if (run.Type == RichTextRun::Kind::Text) out += run.Text;
    return out;
}

} // namespace engine
