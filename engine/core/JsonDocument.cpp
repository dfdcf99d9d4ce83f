#include "engine/core/JsonDocument.h"

#include "engine/core/FloatText.h"

#include <algorithm>
#include <array>
#include <charconv>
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
    bool ReadNumber(Node& node) {
        const char* const start = m_At;
        const bool negative = *m_At == '-';
        if (negative) ++m_At;
        if (m_At == m_End) return false;
        if (*m_At == '0') {
            ++m_At;
        } else if (IsDigit(*m_At)) {
            while (m_At != m_End && IsDigit(*m_At)) ++m_At;
        } else {
            return false;
        }
        bool whole = true;
        if (m_At != m_End && *m_At == '.') {
            whole = false;
            if (++m_At == m_End || !IsDigit(*m_At)) return false;
            while (m_At != m_End && IsDigit(*m_At)) ++m_At;
        }
        if (m_At != m_End && (*m_At == 'e' || *m_At == 'E')) {
            whole = false;
            if (++m_At != m_End && (*m_At == '+' || *m_At == '-')) ++m_At;
            if (m_At == m_End || !IsDigit(*m_At)) return false;
            while (m_At != m_End && IsDigit(*m_At)) ++m_At;
        }
        if (whole) {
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
        const std::optional<double> value = FloatText::ParseDouble({start, static_cast<size_t>(m_At - start)});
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
        return node.Type != Kind::Object || !RepeatsAKey(node);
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

JsonDocument::JsonDocument() { m_Nodes.emplace_back(); }

JsonDocument::JsonDocument(const nlohmann::ordered_json& json) { Add(json, NoParent); }

std::optional<JsonDocument> JsonDocument::TryRead(std::string_view text) {
    if (text.size() >= UINT32_MAX / 2) return std::nullopt;
    std::optional<JsonDocument> document(std::in_place);
    document->m_Nodes.clear();
    // Strings are kept where they stand, so the text is the buffer.
    document->m_Text.assign(text);
    document->m_Nodes.reserve(text.size() / 12 + 1);
    document->m_Children.reserve(text.size() / 12 + 1);
    Reader reader(document->m_Text, *document);
    if (!reader.Run()) return std::nullopt;
    return document;
}

uint32_t JsonDocument::Store(std::string_view bytes) {
    const auto at = static_cast<uint32_t>(m_Text.size());
    m_Text.append(bytes);
    return at;
}

JsonDocument::Index JsonDocument::Add(const nlohmann::ordered_json& json, Index parent) {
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
                const Index child = Add(value, index);
                m_Nodes[child].KeyAt = Store(key);
                m_Nodes[child].KeyLength = static_cast<uint32_t>(key.size());
                children.push_back(child);
            }
        } else {
            for (const auto& value : json) children.push_back(Add(value, index));
        }
        node.First = static_cast<uint32_t>(m_Children.size());
        node.Count = static_cast<uint32_t>(children.size());
        m_Children.insert(m_Children.end(), children.begin(), children.end());
        break;
    }
    default: break; // null; a discarded or binary value reads as null too
    }
    m_Nodes[index] = node; // its key, if any, is set by the object holding it
    return index;
}

JsonDocument::Index JsonDocument::Find(const Node& node, std::string_view key) const {
    for (uint32_t i = 0; i < node.Count; ++i) {
        const Index child = Child(node, i);
        if (Key(m_Nodes[child]) == key) return child;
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
    WriteCompact(index, out);
    return out;
}

void JsonDocument::WriteCompact(Index index, std::string& out) const {
    const Node& node = m_Nodes[index];
    switch (node.Type) {
    case Kind::Null: out += "null"; break;
    case Kind::Boolean: out += node.Boolean ? "true" : "false"; break;
    case Kind::Integer:
    case Kind::Unsigned: {
        char digits[24];
        const auto written = node.Type == Kind::Integer ? std::to_chars(digits, digits + sizeof digits, node.Integer)
                                                        : std::to_chars(digits, digits + sizeof digits, node.Unsigned);
        out.append(digits, static_cast<size_t>(written.ptr - digits));
        break;
    }
    case Kind::Float: {
        if (!std::isfinite(node.Float)) {
            out += "null";
            break;
        }
        // The library's own shortest form, so the text is the one it writes.
        char digits[64];
        const char* const end = nlohmann::detail::to_chars(digits, digits + sizeof digits, node.Float);
        out.append(digits, static_cast<size_t>(end - digits));
        break;
    }
    case Kind::String: WriteEscaped(Text(node), out); break;
    case Kind::Array:
    case Kind::Object: {
        const bool object = node.Type == Kind::Object;
        out += object ? '{' : '[';
        for (uint32_t i = 0; i < node.Count; ++i) {
            if (i) out += ',';
            const Index child = Child(node, i);
            if (object) {
                WriteEscaped(Key(m_Nodes[child]), out);
                out += ':';
            }
            WriteCompact(child, out);
        }
        out += object ? '}' : ']';
        break;
    }
    }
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
