#include "engine/core/JsonDocument.h"

#include "engine/core/FloatText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Bytes a plain string's scan stops at: its end, an escape, a control
// character (not allowed unescaped) and the start of a multi-byte character.
constexpr std::array<bool, 256> StopsString = [] {
    std::array<bool, 256> stops{};
    for (int c = 0; c < 0x20; ++c) stops[static_cast<size_t>(c)] = true;
    for (int c = 0x80; c < 0x100; ++c) stops[static_cast<size_t>(c)] = true;
    stops['"'] = true;
    stops['\\'] = true;
    return stops;
}();

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One well-formed UTF-8 character of two to four bytes at `at` (no overlong
// forms, no surrogates, nothing past U+10FFFF): its length, or 0.
size_t Utf8Length(const uint8_t* at, const uint8_t* end) {
    const uint8_t lead = at[0];
    size_t length = 0;
    uint8_t low = 0x80, high = 0xBF; // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead == 0xE0) length = 3, low = 0xA0;
    else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) length = 3;
    else if (lead == 0xED) length = 3, high = 0x9F;
    else if (lead == 0xF0) length = 4, low = 0x90;
    else if (lead >= 0xF1 && lead <= 0xF3) length = 4;
    else if (lead == 0xF4) length = 4, high = 0x8F;
    else return 0;
    if (static_cast<size_t>(end - at) < length) return 0;
    if (at[1] < low || at[1] > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if (at[i] < 0x80 || at[i] > 0xBF) return 0;
    return length;
}

// Every power of ten a double holds exactly.
constexpr std::array<double, 23> ExactPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A decimal of `digits` as one whole number times ten to `exponent`, as the
// nearest double, where that needs no more than one rounding: the digits fit
// a double's 53 bits exactly and so does the power, so a single product or
// quotient (which rounds correctly) is the nearest double, as the standard
// reader gives. Nothing otherwise.
std::optional<double> ExactDecimal(uint64_t digits, int exponent) {
    if (digits > (uint64_t{1} << 53) || exponent < -22 || exponent > 22) return std::nullopt;
    const auto whole = static_cast<double>(digits);
    return exponent >= 0 ? whole * ExactPowersOfTen[static_cast<size_t>(exponent)]
                         : whole / ExactPowersOfTen[static_cast<size_t>(-exponent)];
}

void WriteEscaped(std::string_view bytes, std::string& out) {
    out += '"';
    size_t plain = 0; // start of the run not yet copied
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<uint8_t>(bytes[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(bytes.data() + plain, i - plain);
        plain = i + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: {
            static constexpr char Hex[] = "0123456789abcdef";
            const char escape[] = {'\\', 'u', '0', '0', Hex[c >> 4], Hex[c & 0xf]};
            out.append(escape, sizeof escape);
        }
        }
    }
    out.append(bytes.data() + plain, bytes.size() - plain);
    out += '"';
}

} // namespace

// The plain subset of JSON, read in one pass without recursion: a text
// nested a million deep costs memory in proportion, never the stack.
class JsonDocument::Reader {
public:
    Reader(std::string_view text, JsonDocument& document)
        : m_Begin(text.data()), m_At(text.data()), m_End(text.data() + text.size()), m_Document(document) {}

    bool Run() {
        SkipSpace();
        if (!ReadValue(NoParent, 0, 0)) return false;
        while (!m_Open.empty()) {
            SkipSpace();
            if (m_At == m_End) return false;
            const size_t top = m_Open.size() - 1;
            const bool object = m_Document.m_Nodes[m_Open[top].Node].Type == Kind::Object;
            if (*m_At == (object ? '}' : ']')) {
                ++m_At;
                if (!Close()) return false;
                continue;
            }
            if (m_Open[top].Any) {
                if (*m_At != ',') return false;
                ++m_At;
                SkipSpace();
                if (m_At == m_End) return false;
            }
            m_Open[top].Any = true;
            uint32_t keyAt = 0, keyLength = 0;
            if (object) {
                if (*m_At != '"' || !ReadString(keyAt, keyLength)) return false;
                SkipSpace();
                if (m_At == m_End || *m_At != ':') return false;
                ++m_At;
                SkipSpace();
            }
            if (!ReadValue(m_Open[top].Node, keyAt, keyLength)) return false;
        }
        SkipSpace();
        return m_At == m_End;
    }

private:
    struct Open {
        Index Node = 0;
        size_t PendingAt = 0; // where its children start in m_Pending
        bool Any = false;     // a child read already: the next needs a comma
    };

    void SkipSpace() {
        while (m_At != m_End && IsSpace(*m_At)) ++m_At;
    }

    uint32_t Offset(const char* at) const { return static_cast<uint32_t>(at - m_Begin); }

    bool ReadValue(Index parent, uint32_t keyAt, uint32_t keyLength) {
        if (m_At == m_End) return false;
        const auto index = static_cast<Index>(m_Document.m_Nodes.size());
        Node& node = m_Document.m_Nodes.emplace_back();
        node.Parent = parent;
        node.KeyAt = keyAt;
        node.KeyLength = keyLength;
        if (parent != NoParent) m_Pending.push_back(index);
        switch (*m_At) {
        case '{':
        case '[':
            node.Type = *m_At == '{' ? Kind::Object : Kind::Array;
            ++m_At;
            m_Open.push_back({index, m_Pending.size(), false});
            m_Document.m_Depth = std::max(m_Document.m_Depth, m_Open.size());
            return true;
        case '"': {
            uint32_t at = 0, length = 0;
            if (!ReadString(at, length)) return false;
            Node& string = m_Document.m_Nodes[index];
            string.Type = Kind::String;
            string.TextAt = at;
            string.TextLength = length;
            return true;
        }
        case 't': node.Type = Kind::Boolean, node.Boolean = true; return Literal("true");
        case 'f': node.Type = Kind::Boolean; return Literal("false");
        case 'n': node.Type = Kind::Null; return Literal("null");
        default: return ReadNumber(node);
        }
    }

    bool Literal(std::string_view word) {
        if (static_cast<size_t>(m_End - m_At) < word.size() || std::memcmp(m_At, word.data(), word.size()) != 0)
            return false;
        m_At += word.size();
        return true;
    }

    // A string without escapes; its bytes are where they stand in the text.
    bool ReadString(uint32_t& at, uint32_t& length) {
        const char* const start = ++m_At;
        for (;;) {
            while (m_At != m_End && !StopsString[static_cast<uint8_t>(*m_At)]) ++m_At;
            if (m_At == m_End) return false;
            const auto c = static_cast<uint8_t>(*m_At);
            if (c == '"') break;
            if (c < 0x80) return false; // an escape or a control character: not read here
            const size_t multi = Utf8Length(reinterpret_cast<const uint8_t*>(m_At), reinterpret_cast<const uint8_t*>(m_End));
            if (multi == 0) return false;
            m_At += multi;
        }
        at = Offset(start);
        length = static_cast<uint32_t>(m_At - start);
        ++m_At;
        return true;
    }

    // JSON's grammar; then the kind the JSON library gives it: a whole
    // number is unsigned, or with a minus an integer, and a fraction or an
    // exponent makes a float. What does not fit its kind is not read here.
    // The digits are gathered on the way, so most numbers need no second
    // pass: a whole one of up to 18 digits is exact as it is, and so is a
    // float whose digits and power of ten a double holds (ExactDecimal).
    bool ReadNumber(Node& node) {
        const char* const start = m_At;
        const bool negative = *m_At == '-';
        if (negative) ++m_At;
        if (m_At == m_End) return false;
        uint64_t digits = 0;
        int taken = 0;  // digits gathered, leading zeros too
        int places = 0; // of them, after the point
        const auto gather = [&](char c) {
            if (taken < 19) digits = digits * 10 + static_cast<uint64_t>(c - '0');
            ++taken;
        };
        if (*m_At == '0') {
            ++m_At;
        } else if (IsDigit(*m_At)) {
            while (m_At != m_End && IsDigit(*m_At)) gather(*m_At++);
        } else {
            return false;
        }
        bool whole = true;
        if (m_At != m_End && *m_At == '.') {
            whole = false;
            if (++m_At == m_End || !IsDigit(*m_At)) return false;
            while (m_At != m_End && IsDigit(*m_At)) {
                gather(*m_At++);
                ++places;
            }
        }
        int exponent = 0;
        if (m_At != m_End && (*m_At == 'e' || *m_At == 'E')) {
            whole = false;
            bool below = false;
            if (++m_At != m_End && (*m_At == '+' || *m_At == '-')) below = *m_At++ == '-';
            if (m_At == m_End || !IsDigit(*m_At)) return false;
            while (m_At != m_End && IsDigit(*m_At)) {
                if (exponent < 100000) exponent = exponent * 10 + (*m_At - '0');
                ++m_At;
            }
            if (below) exponent = -exponent;
        }
        if (whole) {
            if (taken <= 18) { // below 10^18: exact either way
                if (negative) {
                    node.Type = Kind::Integer;
                    node.Integer = -static_cast<int64_t>(digits);
                } else {
                    node.Type = Kind::Unsigned;
                    node.Unsigned = digits;
                }
                return true;
            }
            std::from_chars_result read{};
            if (negative) {
                node.Type = Kind::Integer;
                read = std::from_chars(start, m_At, node.Integer);
            } else {
                node.Type = Kind::Unsigned;
                read = std::from_chars(start, m_At, node.Unsigned);
            }
            return read.ec == std::errc() && read.ptr == m_At;
        }
        std::optional<double> value;
        if (taken <= 19) value = ExactDecimal(digits, exponent - places);
        if (value) {
            if (negative) *value = -*value;
        } else {
            value = FloatText::ParseDouble({start, static_cast<size_t>(m_At - start)});
        }
        if (!value) return false;
        node.Type = Kind::Float;
        node.Float = *value;
        return true;
    }

    bool Close() {
        const Open open = m_Open.back();
        m_Open.pop_back();
        Node& node = m_Document.m_Nodes[open.Node];
        const size_t count = m_Pending.size() - open.PendingAt;
        node.First = static_cast<uint32_t>(m_Document.m_Children.size());
        node.Count = static_cast<uint32_t>(count);
        m_Document.m_Children.insert(m_Document.m_Children.end(), m_Pending.begin() + static_cast<std::ptrdiff_t>(open.PendingAt),
                                     m_Pending.end());
        m_Pending.resize(open.PendingAt);
        if (node.Type != Kind::Object) return true;
        m_Document.m_WidestObject = std::max(m_Document.m_WidestObject, count);
        m_Document.m_Keys += count;
        return !RepeatsAKey(node);
    }

    bool RepeatsAKey(const Node& object) {
        const JsonDocument& d = m_Document;
        if (object.Count <= 16) {
            for (uint32_t i = 1; i < object.Count; ++i)
                for (uint32_t j = 0; j < i; ++j)
                    if (d.Key(d.At(d.Child(object, i))) == d.Key(d.At(d.Child(object, j)))) return true;
            return false;
        }
        m_Keys.clear();
        for (uint32_t i = 0; i < object.Count; ++i) m_Keys.push_back(d.Key(d.At(d.Child(object, i))));
        std::sort(m_Keys.begin(), m_Keys.end());
        return std::adjacent_find(m_Keys.begin(), m_Keys.end()) != m_Keys.end();
    }

    const char* const m_Begin;
    const char* m_At;
    const char* const m_End;
    JsonDocument& m_Document;
    std::vector<Open> m_Open;
    std::vector<Index> m_Pending; // children of the containers still open
    std::vector<std::string_view> m_Keys;
};

// Writes nodes compact as the JSON library does, without recursion. Floats
// cost the most to write (the library's shortest form), and content repeats
// few values many times over (0.5, a wall's height), so the last few
// hundred written are kept by their bits.
class JsonDocument::Writer {
public:
    Writer(const JsonDocument& document, std::string& out) : m_Document(document), m_Out(out) {}

    void Write(Index index) {
        Enter(index);
        while (!m_Stack.empty()) {
            const Frame frame = m_Stack.back();
            const Node& node = m_Document.m_Nodes[frame.Node];
            const bool object = node.Type == Kind::Object;
            if (frame.Next == node.Count) {
                m_Out += object ? '}' : ']';
                m_Stack.pop_back();
                continue;
            }
            if (frame.Next != 0) m_Out += ',';
            ++m_Stack.back().Next;
            const Index child = m_Document.Child(node, frame.Next);
            if (object) {
                String(m_Document.Key(m_Document.m_Nodes[child]));
                m_Out += ':';
            }
            Enter(child);
        }
    }

private:
    struct Frame {
        Index Node;
        uint32_t Next; // the child to write next
    };
    struct Written {
        uint64_t Bits = 0;
        uint8_t Length = 0; // 0: empty
        char Text[31];
    };
    static constexpr size_t KeptFloats = 256;

    // A scalar is written at once; a container is opened and taken up.
    void Enter(Index index) {
        const Node& node = m_Document.m_Nodes[index];
        switch (node.Type) {
        case Kind::Null: m_Out += "null"; break;
        case Kind::Boolean: m_Out += node.Boolean ? "true" : "false"; break;
        case Kind::Integer:
        case Kind::Unsigned: {
            char digits[24];
            const auto written = node.Type == Kind::Integer ? std::to_chars(digits, digits + sizeof digits, node.Integer)
                                                            : std::to_chars(digits, digits + sizeof digits, node.Unsigned);
            m_Out.append(digits, static_cast<size_t>(written.ptr - digits));
            break;
        }
        case Kind::Float: Float(node.Float); break;
        case Kind::String: String(m_Document.Text(node)); break;
        case Kind::Array:
        case Kind::Object:
            m_Out += node.Type == Kind::Object ? '{' : '[';
            m_Stack.push_back({index, 0});
            break;
        }
    }

    void String(std::string_view bytes) {
        if (!m_Document.m_PlainStrings) {
            WriteEscaped(bytes, m_Out);
            return;
        }
        m_Out += '"';
        m_Out.append(bytes);
        m_Out += '"';
    }

    void Float(double value) {
        if (!std::isfinite(value)) {
            m_Out += "null";
            return;
        }
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        Written& kept = m_Floats[(bits * 0x9E3779B97F4A7C15ull) >> 56];
        if (kept.Length == 0 || kept.Bits != bits) {
            // The library's own shortest form, so the text is the one it writes.
            char digits[64];
            const char* const end = nlohmann::detail::to_chars(digits, digits + sizeof digits, value);
            const auto length = static_cast<size_t>(end - digits);
            if (length > sizeof kept.Text) {
                m_Out.append(digits, length);
                return;
            }
            kept.Bits = bits;
            kept.Length = static_cast<uint8_t>(length);
            std::memcpy(kept.Text, digits, length);
        }
        m_Out.append(kept.Text, kept.Length);
    }

    const JsonDocument& m_Document;
    std::string& m_Out;
    std::vector<Frame> m_Stack;
    std::array<Written, KeptFloats> m_Floats{};
};

JsonDocument::JsonDocument() { m_Nodes.emplace_back(); }

JsonDocument::JsonDocument(const nlohmann::ordered_json& json) { Add(json, NoParent, 1); }

std::optional<JsonDocument> JsonDocument::TryRead(std::string_view text) {
    std::string copy(text);
    return Read(copy);
}

std::optional<JsonDocument> JsonDocument::TryTake(std::string& text) { return Read(text); }

std::optional<JsonDocument> JsonDocument::Read(std::string& text) {
    if (text.size() >= UINT32_MAX / 2) return std::nullopt;
    std::optional<JsonDocument> document(std::in_place);
    document->m_Nodes.clear();
    document->m_Nodes.reserve(text.size() / 12 + 1);
    document->m_Children.reserve(text.size() / 12 + 1);
    // Strings are kept where they stand, so the text is the buffer; it goes
    // back to the caller if it is not read here.
    document->m_Text.swap(text);
    Reader reader(document->m_Text, *document);
    if (!reader.Run()) {
        document->m_Text.swap(text);
        return std::nullopt;
    }
    document->m_PlainStrings = true; // no escapes, no control characters
    return document;
}

uint32_t JsonDocument::Store(std::string_view bytes) {
    const auto at = static_cast<uint32_t>(m_Text.size());
    m_Text.append(bytes);
    return at;
}

void JsonDocument::Counted(const Node& container, size_t depth) {
    m_Depth = std::max(m_Depth, depth);
    if (container.Type != Kind::Object) return;
    m_WidestObject = std::max(m_WidestObject, static_cast<size_t>(container.Count));
    m_Keys += container.Count;
}

JsonDocument::Index JsonDocument::Add(const nlohmann::ordered_json& json, Index parent, size_t depth) {
    using Type = nlohmann::ordered_json::value_t;
    const auto index = static_cast<Index>(m_Nodes.size());
    m_Nodes.emplace_back();
    Node node;
    node.Parent = parent;
    switch (json.type()) {
    case Type::boolean: node.Type = Kind::Boolean, node.Boolean = json.get<bool>(); break;
    case Type::number_integer: node.Type = Kind::Integer, node.Integer = json.get<int64_t>(); break;
    case Type::number_unsigned: node.Type = Kind::Unsigned, node.Unsigned = json.get<uint64_t>(); break;
    case Type::number_float: node.Type = Kind::Float, node.Float = json.get<double>(); break;
    case Type::string: {
        node.Type = Kind::String;
        const auto& text = json.get_ref<const std::string&>();
        node.TextAt = Store(text);
        node.TextLength = static_cast<uint32_t>(text.size());
        break;
    }
    case Type::array:
    case Type::object: {
        node.Type = json.is_object() ? Kind::Object : Kind::Array;
        std::vector<Index> children;
        children.reserve(json.size());
        if (json.is_object()) {
            for (const auto& [key, value] : json.items()) {
                const Index child = Add(value, index, depth + 1);
                m_Nodes[child].KeyAt = Store(key);
                m_Nodes[child].KeyLength = static_cast<uint32_t>(key.size());
                children.push_back(child);
            }
        } else {
            for (const auto& value : json) children.push_back(Add(value, index, depth + 1));
        }
        node.First = static_cast<uint32_t>(m_Children.size());
        node.Count = static_cast<uint32_t>(children.size());
        m_Children.insert(m_Children.end(), children.begin(), children.end());
        Counted(node, depth);
        break;
    }
    default: break; // null; a discarded or binary value reads as null too
    }
    m_Nodes[index] = node; // its key, if any, is set by the object holding it
    return index;
}

JsonDocument::Index JsonDocument::Find(const Node& node, std::string_view key) const {
    // Looked up for every field read: lengths and first bytes first.
    for (uint32_t i = 0; i < node.Count; ++i) {
        const Index child = Child(node, i);
        const Node& member = m_Nodes[child];
        if (member.KeyLength != key.size()) continue;
        if (key.empty() || (m_Text[member.KeyAt] == key[0] && std::memcmp(m_Text.data() + member.KeyAt, key.data(), key.size()) == 0))
            return child;
    }
    return NoParent;
}

double JsonDocument::Number(const Node& node) {
    switch (node.Type) {
    case Kind::Integer: return static_cast<double>(node.Integer);
    case Kind::Unsigned: return static_cast<double>(node.Unsigned);
    case Kind::Float: return node.Float;
    default: return 0.0;
    }
}

std::string JsonDocument::Compact(Index index) const {
    std::string out;
    // Compact text is rarely longer than what it was read from.
    if (index == Root()) out.reserve(m_Text.size() + 16);
    Writer(*this, out).Write(index);
    return out;
}

nlohmann::ordered_json JsonDocument::ToJson(Index index) const {
    const Node& node = m_Nodes[index];
    switch (node.Type) {
    case Kind::Null: return nullptr;
    case Kind::Boolean: return node.Boolean;
    case Kind::Integer: return node.Integer;
    case Kind::Unsigned: return node.Unsigned;
    case Kind::Float: return node.Float;
    case Kind::String: return std::string(Text(node));
    case Kind::Array: {
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        for (uint32_t i = 0; i < node.Count; ++i) array.push_back(ToJson(Child(node, i)));
        return array;
    }
    case Kind::Object: {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (uint32_t i = 0; i < node.Count; ++i) {
            const Index child = Child(node, i);
            object[std::string(Key(m_Nodes[child]))] = ToJson(child);
        }
        return object;
    }
    }
    return nullptr;
}

} // namespace engine
