#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A JSON text read into one compact, read-only tree: every value a fixed
// record in one array, every string in one buffer, every container's
// children a run of indices. Reading a few MB of it costs a fraction of an
// insertion-ordered document of maps and strings, and numbers are read with
// the standard library's exact conversion, not through streams.
//
// It holds what the JSON library's insertion-ordered document holds for the
// same text, value for value: integers, unsigned integers and floats kept
// apart as that library tells them apart, and a key given twice kept where
// it first stood with the value it was given last. `TryRead` reads only
// what it can read quickly (plain strings, numbers a double holds exactly
// as written, no repeated keys); anything else, broken text included, is
// left to that library (whose messages name the fault), and its document is
// then taken over by `From`.
class JsonDocument {
public:
    enum class Kind : uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };
    using Index = uint32_t;
    static constexpr Index NoParent = UINT32_MAX;

    struct Node {
        Kind Type = Kind::Null;
        bool Boolean = false;
        Index Parent = NoParent;
        // Children (array elements or object members) are
        // Children()[First .. First + Count).
        uint32_t First = 0;
        uint32_t Count = 0;
        // A member of an object: its key, in the text buffer.
        uint32_t KeyAt = 0;
        uint32_t KeyLength = 0;
        // A string: its bytes, in the text buffer.
        uint32_t TextAt = 0;
        uint32_t TextLength = 0;
        union {
            int64_t Integer = 0;
            uint64_t Unsigned;
            double Float;
        };

        bool IsNumber() const { return Type == Kind::Integer || Type == Kind::Unsigned || Type == Kind::Float; }
    };

    // A document of one null.
    JsonDocument();
    // The same tree as a document of the JSON library (a document built in
    // code, or one the library read).
    JsonDocument(const nlohmann::ordered_json& json); // NOLINT: converts as the library's own documents do

    // The document of `text` when it is JSON of the plain kind read here, or
    // nothing (for anything else, broken text included).
    static std::optional<JsonDocument> TryRead(std::string_view text);
    // The same, keeping `text` itself as the document's buffer when it is
    // read (then it is left empty); when it is not, `text` is as it was.
    static std::optional<JsonDocument> TryTake(std::string& text);

    Index Root() const { return 0; }
    const Node& At(Index index) const { return m_Nodes[index]; }
    size_t Size() const { return m_Nodes.size(); }
    // The child `i` of a container node.
    Index Child(const Node& node, size_t i) const { return m_Children[node.First + i]; }
    // The member named `key` of an object node, or NoParent.
    Index Find(const Node& node, std::string_view key) const;
    std::string_view Key(const Node& node) const { return {m_Text.data() + node.KeyAt, node.KeyLength}; }
    std::string_view Text(const Node& node) const { return {m_Text.data() + node.TextAt, node.TextLength}; }
    // The bytes the strings are kept in: for a document TryRead or TryTake
    // read, the whole text it was read from.
    std::string_view Buffer() const { return m_Text; }
    // Any number, as a double (as the JSON library reads an integer as one).
    static double Number(const Node& node);

    // The shape of the whole tree, counted as it is built: how many
    // containers the deepest stands in (itself included; 0 for none), the
    // most members of one object, and every object's members together.
    size_t Depth() const { return m_Depth; }
    size_t WidestObject() const { return m_WidestObject; }
    size_t Keys() const { return m_Keys; }

    // The node as the JSON library writes it compact (`dump()`), byte for byte.
    std::string Compact(Index index) const;
    std::string Compact() const { return Compact(Root()); }
    // The node back as a document of the JSON library.
    nlohmann::ordered_json ToJson(Index index) const;
    nlohmann::ordered_json ToJson() const { return ToJson(Root()); }

private:
    class Reader;

    class Writer;

    static std::optional<JsonDocument> Read(std::string& text);
    Index Add(const nlohmann::ordered_json& json, Index parent, size_t depth);
    uint32_t Store(std::string_view bytes);
    void Counted(const Node& container, size_t depth);

    std::vector<Node> m_Nodes;
    std::vector<Index> m_Children;
    std::string m_Text;
    size_t m_Depth = 0;
    size_t m_WidestObject = 0;
    size_t m_Keys = 0;
    // Every string and key as it is, none needing an escape when written
    // (what the quick reader reads is so).
    bool m_PlainStrings = false;
};

} // namespace engine
