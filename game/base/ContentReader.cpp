/*
 * Turns authored JSON text into a document and reads checked values out of it, throwing a
 * ContentError at the first fault. Both parse entry points end in Parse, which tries a quick
 * reader before the JSON library and holds the input to size and nesting limits. A reader is then
 * a node index into that document plus a shared file name: Field and Element step to a child, and
 * the typed reads test kind first, then range. Paths are rebuilt from parent links when a message
 * needs one, so successful reads do not pay for them.
 */
#include "game/base/ContentReader.h"

#include "engine/core/JsonLimits.h"
#include "engine/platform/BoundedFile.h"
#include "game/base/ContentError.h"
#include "game/base/HexColor.h"

#include <cmath>
#include <limits>
#include <sstream>

namespace game {

namespace {

// Authored objects hold a few dozen keys at most (16 today) and nest a few
// levels (8): an object far larger would cost the insertion-ordered
// document n squared to read.
constexpr engine::JsonLimits Limits{.MaxKeysPerObject = 4096, .MaxDepth = 256};

// Integer, unsigned and floating kinds all fall to the default, so a fraction where a whole number
// belongs reads "found a number".
std::string Describe(const engine::JsonDocument::Node& node) {
    using Kind = engine::JsonDocument::Kind;
    switch (node.Type) {
    case Kind::Null: return "null";
    case Kind::Object: return "an object";
    case Kind::Array: return "an array";
    case Kind::String: return "a string";
    case Kind::Boolean: return "true or false";
    default: return "a number";
    }
}

} // namespace

// Messages carry `label`, not the path on disk. A path that exists but is not a regular file is
// also reported as not found, with the reason in brackets.
ContentReader::Document ContentReader::ParseFile(const std::filesystem::path& path, const std::string& label) {
    engine::BoundedFile::Result file =
        engine::BoundedFile::Read(path, MaxFileBytes, engine::BoundedFile::Links::Follow);
    switch (file.Outcome) {
    case engine::BoundedFile::Status::Read: return Parse(file.Text, label);
    case engine::BoundedFile::Status::Missing: throw ContentError(label, "", "file not found");
    case engine::BoundedFile::Status::NotRegular: throw ContentError(label, "", "file not found (it " + file.Problem + ")");
    default: throw ContentError(label, "", "cannot be read (it " + file.Problem + ")");
    }
}

// Parse may take over the buffer it is given, so the caller's view is copied into a string that
// can be given up.
ContentReader::Document ContentReader::ParseText(std::string_view text, const std::string& label) {
    std::string copy(text);
    return Parse(copy, label);
}

ContentReader::Document ContentReader::Parse(std::string& bytes, const std::string& label) {
    // Most content is read the quick way, which meets no cost that grows
    // faster than the text, and its tree is held to the limits; what it
    // leaves (escapes, broken text) is scanned for them first and then read
    // by the JSON library, which names the fault if there is one. The quick
    // reader keeps the bytes themselves when it reads them.
    std::optional<Document> quick = Document::TryTake(bytes);
    // A tree that breaks the limits is not refused here: it falls through so that Limits.Check can
    // put the reason into words.
    if (quick && Limits.Holds(*quick)) return std::move(*quick);
    // Once the quick reader has succeeded it holds the bytes, so the text must be viewed through
    // its buffer; `bytes` is used only when it declined.
    const std::string_view text = quick ? quick->Buffer() : std::string_view(bytes);
    // A byte offset, turned into what an editor shows.
    auto where = [text](size_t at) {
        at = std::min(at, text.size());
        size_t line = 1, column = 1;
        for (size_t i = 0; i < at; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::ostringstream out;
        out << "line " << line << ", column " << column;
        return out.str();
    };
    // Has to come before Json::parse, since it is what keeps an oversized object from reaching the
    // insertion-ordered document.
    if (const std::string why = Limits.Check(text); !why.empty())
        throw ContentError(label, "", "not content of ours: it " + why);
    // Reached with a tree only when the scan of its text found nothing to object to.
    if (quick) return std::move(*quick);
    try {
        return Document(Json::parse(text));
    } catch (const Json::parse_error& e) {
        // The library counts bytes from 1 while `where` takes an offset from 0; the test for 0
        // stops the unsigned subtraction from wrapping round.
        throw ContentError(label, "", "not valid JSON (" + where(e.byte == 0 ? 0 : e.byte - 1) + ")");
    } catch (const Json::out_of_range& e) {
        // A number no double holds (1e400): the library names the number but
        // not where it stands, so find it.
        const std::string_view what = e.what();
        // The library quotes the offending number, as in '1e400'; what stands between the first
        // and last quote is then searched for in the text. If either step finds nothing, the
        // message says "a number" instead of a position.
        const size_t open = what.find('\'');
        const size_t close = what.rfind('\'');
        const std::string_view number =
            open != std::string_view::npos && close > open ? what.substr(open + 1, close - open - 1) : std::string_view{};
        const size_t at = number.empty() ? std::string_view::npos : text.find(number);
        throw ContentError(label, "",
                           "not valid JSON (" + (at == std::string_view::npos ? std::string("a number") : where(at)) +
                               ": number out of range)");
    } catch (const Json::exception& e) {
        // Must stay the last handler: it catches the base class of the two above and would hide
        // their positions.
        throw ContentError(label, "", std::string("not valid JSON (") + e.what() + ")");
    }
}

// Works on the spelling of the path alone and does not touch the disk. The result has forward
// slashes on every platform, so labels read the same everywhere.
std::string ContentReader::LabelFor(const std::filesystem::path& contentFolder, const std::filesystem::path& relative) {
    std::filesystem::path folder = contentFolder.lexically_normal();
    if (folder.filename().empty()) folder = folder.parent_path(); // "content/" names itself "content"
    return (folder.filename() / relative).generic_string();
}

// The document is only pointed at, while the name is shared, so child readers copy a pointer and
// not the string.
ContentReader::ContentReader(const Document& document, std::string file)
    : m_Document(&document), m_Node(document.Root()), m_File(std::make_shared<const std::string>(std::move(file))) {}

std::string ContentReader::Path() const {
    // From the value up to the file's root, then spelt out the other way.
    std::vector<Document::Index> chain;
    // The root has no parent and is left out, which makes the path of the whole file empty. For
    // "parts[3].mesh.size" the chain holds size, mesh, the element, then parts.
    for (Document::Index at = m_Node; m_Document->At(at).Parent != Document::NoParent; at = m_Document->At(at).Parent)
        chain.push_back(at);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Document::Node& node = m_Document->At(*it);
        const Document::Node& parent = m_Document->At(node.Parent);
        if (parent.Type == Document::Kind::Object) {
            if (!path.empty()) path += '.';
            path += m_Document->Key(node);
            continue;
        }
        // A node does not carry its position in an array, so it is counted out among its siblings;
        // the cost is linear.
        size_t index = 0;
        while (m_Document->Child(parent, index) != *it) ++index;
        path += "[" + std::to_string(index) + "]";
    }
    return path;
}

// For a field that is absent and so has no node to ask: the path is the object's own plus the key,
// or the bare key at the root.
std::string ContentReader::PathTo(std::string_view key) const {
    std::string path = Path();
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

void ContentReader::Fail(const std::string& message) const { throw ContentError(*m_File, Path(), message); }

void ContentReader::ExpectObject(std::initializer_list<std::string_view> known) const {
    const Document::Node& node = Node();
    if (node.Type != Document::Kind::Object) Fail("expected an object, found " + Describe(node));
    for (uint32_t i = 0; i < node.Count; ++i) {
        const Document::Index member = m_Document->Child(node, i);
        const std::string_view key = m_Document->Key(m_Document->At(member));
        bool found = false;
        for (std::string_view name : known) found = found || name == key;
        // Fails through a reader placed on the member, so the message names the unknown field and
        // not the object around it.
        if (!found) ContentReader(*this, member).Fail("unknown field");
    }
}

// A value that is not an object has no fields, so this answers false where Field would throw. The
// member's kind is not looked at.
bool ContentReader::Has(std::string_view key) const {
    const Document::Node& node = Node();
    return node.Type == Document::Kind::Object && m_Document->Find(node, key) != Document::NoParent;
}

ContentReader ContentReader::Field(std::string_view key) const {
    const Document::Node& node = Node();
    if (node.Type != Document::Kind::Object) Fail("expected an object, found " + Describe(node));
    const Document::Index member = m_Document->Find(node, key);
    if (member == Document::NoParent) throw ContentError(*m_File, PathTo(key), "missing");
    return ContentReader(*this, member);
}

// A value that is not an object also gives nullopt; call ExpectObject first to have it refused.
std::optional<ContentReader> ContentReader::OptionalField(std::string_view key) const {
    if (!Has(key)) return std::nullopt;
    return Field(key);
}

size_t ContentReader::ArraySize(size_t min, size_t max) const {
    const Document::Node& node = Node();
    if (node.Type != Document::Kind::Array) Fail("expected an array, found " + Describe(node));
    const size_t size = node.Count;
    if (size < min || size > max) {
        std::ostringstream message;
        if (max == SIZE_MAX) message << "expected at least " << min << " elements, found " << size;
        else if (min == max) message << "expected " << min << " elements, found " << size;
        else message << "expected " << min << " to " << max << " elements, found " << size;
        Fail(message.str());
    }
    return size;
}

ContentReader ContentReader::Element(size_t index) const {
    // This is the bounds check: asking for index 2 of a two-element array fails with "expected at
    // least 3 elements, found 2", under the array's path.
    ArraySize(index + 1);
    return ContentReader(*this, m_Document->Child(Node(), index));
}

std::string ContentReader::String() const {
    const Document::Node& node = Node();
    if (node.Type != Document::Kind::String) Fail("expected a string, found " + Describe(node));
    std::string text(m_Document->Text(node));
    if (text.empty()) Fail("must not be empty");
    return text;
}

bool ContentReader::Bool() const {
    const Document::Node& node = Node();
    if (node.Type != Document::Kind::Boolean) Fail("expected true or false, found " + Describe(node));
    return node.Boolean;
}

int ContentReader::Int(int min, int max) const {
    const Document::Node& node = Node();
    const bool whole = node.Type == Document::Kind::Integer || node.Type == Document::Kind::Unsigned;
    if (!whole) Fail("expected a whole number, found " + Describe(node));
    // An unsigned value above `max` is replaced by max + 1, computed in 64 bits so that it cannot
    // overflow, and the range test below refuses it. A plain cast would turn 18446744073709551615
    // into -1, which a range reaching below zero would accept.
    const bool tooLarge = node.Type == Document::Kind::Unsigned && node.Unsigned > static_cast<uint64_t>(max);
    const int64_t value = tooLarge                                 ? int64_t{max} + 1
                          : node.Type == Document::Kind::Unsigned ? static_cast<int64_t>(node.Unsigned)
                                                                   : node.Integer;
    if (value < min || value > max) {
        std::ostringstream message;
        message << "expected a whole number from " << min << " to " << max;
        Fail(message.str());
    }
    return static_cast<int>(value);
}

float ContentReader::Float() const {
    const Document::Node& node = Node();
    if (!node.IsNumber()) Fail("expected a number, found " + Describe(node));
    const double value = Document::Number(node);
    // Checked as a double, before narrowing: converting a value outside float's range is undefined
    // behaviour.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) Fail("number out of range");
    return static_cast<float>(value);
}

float ContentReader::PositiveFloat() const {
    const float value = Float();
    // Tests the narrowed value, so a positive number too small for a float, such as 1e-60, becomes
    // 0 and is refused. Written as !(value > 0) so that a NaN would fail too.
    if (!(value > 0.0f)) Fail("expected a number above 0");
    return value;
}

// `out` must have room for `count` floats. A bad element throws after earlier ones were written,
// so callers pass a local array and use it only on return.
void ContentReader::Numbers(float* out, size_t count) const {
    // Read for every position of every piece: the message is made only for a failure.
    const auto expected = [count] { return "expected " + std::to_string(count) + " numbers"; };
    const Document::Node& node = Node();
    if (node.Type != Document::Kind::Array || node.Count != count) Fail(expected());
    for (size_t i = 0; i < count; ++i) {
        const Document::Node& element = m_Document->At(m_Document->Child(node, i));
        if (!element.IsNumber()) Fail(expected());
        const double value = Document::Number(element);
        if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
            Fail(expected() + " (element " + std::to_string(i) + " is out of range)");
        out[i] = static_cast<float>(value);
    }
}

glm::vec3 ContentReader::Vec3() const {
    float v[3];
    Numbers(v, 3);
    return {v[0], v[1], v[2]};
}

glm::vec3 ContentReader::PositiveVec3() const {
    const glm::vec3 v = Vec3();
    if (!(v.x > 0.0f && v.y > 0.0f && v.z > 0.0f)) Fail("expected 3 numbers above 0");
    return v;
}

glm::quat ContentReader::Quat() const {
    float v[4];
    Numbers(v, 4);
    const glm::quat q(v[0], v[1], v[2], v[3]);
    // Allows for rounding in authored digits: a length of 0.9995 passes, while [1, 0.1, 0, 0],
    // about 1.005 long, fails. The value is returned as written, not normalised.
    if (std::fabs(glm::length(q) - 1.0f) > 1e-3f) Fail("expected a unit quaternion [w, x, y, z]");
    return q;
}

glm::vec4 ContentReader::Color() const {
    const Document::Node& node = Node();
    if (node.Type != Document::Kind::String) Fail("expected a colour \"#RRGGBB\", found " + Describe(node));
    const std::string_view text = m_Document->Text(node);
    const std::optional<glm::vec4> color = HexColor::Parse(text);
    if (!color) Fail("expected a colour \"#RRGGBB\", found \"" + std::string(text) + "\"");
    return *color;
}

} // namespace game
