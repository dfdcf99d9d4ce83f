#pragma once

#include "engine/core/JsonDocument.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Reads one value of an authored JSON file and knows where it is ("parts[3].
// mesh.size"), so every complaint names the file and the field. Every read
// checks kind and range and throws ContentError when they do not hold.
// A reader is a place in a document: cheap to copy, and the field's name is
// spelt out only for a message.
class ContentReader {
public:
    // What a file is read into.
    using Document = engine::JsonDocument;
    // What documents are built of in code (by the writers, by tests); a
    // reader takes one as a Document.
    using Json = nlohmann::ordered_json;

    // The largest content file is about 120 KB (a world's scenery); past
    // 16 MiB a file is not content of ours and is not read.
    static constexpr size_t MaxFileBytes = 16u * 1024u * 1024u;

    // The whole file; a missing, unreadable (not a regular file, over
    // MaxFileBytes) or malformed file is a ContentError naming `label` (and,
    // for bad JSON, the line and column).
    static Document ParseFile(const std::filesystem::path& path, const std::string& label);
    static Document ParseText(std::string_view text, const std::string& label);
    // How messages name a file: the content folder's own name, then the path
    // inside it ("content/structures/cottage.json").
    static std::string LabelFor(const std::filesystem::path& contentFolder, const std::filesystem::path& relative);

    // `document` must outlive the reader and every reader made from it.
    ContentReader(const Document& document, std::string file);
    ContentReader(Document&&, std::string) = delete;

    const std::string& File() const { return *m_File; }
    // Where the value stands: "parts[3].mesh.size"; empty for the whole file.
    std::string Path() const;
    const Document::Node& Node() const { return m_Document->At(m_Node); }

    // An object whose keys are all among `known`: a misspelt optional field
    // would otherwise be ignored without a word.
    void ExpectObject(std::initializer_list<std::string_view> known) const;
    bool Has(std::string_view key) const;
    ContentReader Field(std::string_view key) const;
    std::optional<ContentReader> OptionalField(std::string_view key) const;

    // An array of `min`..`max` elements.
    size_t ArraySize(size_t min = 0, size_t max = SIZE_MAX) const;
    ContentReader Element(size_t index) const;

    std::string String() const; // not empty
    bool Bool() const;
    int Int(int min, int max) const;
    float Float() const;         // finite, fits a float
    float PositiveFloat() const; // and above zero
    glm::vec3 Vec3() const;
    glm::vec3 PositiveVec3() const;
    glm::quat Quat() const; // [w, x, y, z], unit length
    glm::vec4 Color() const; // "#RRGGBB"

    [[noreturn]] void Fail(const std::string& message) const;

private:
    // `bytes` are the file's: read in place when they can be (and then taken).
    static Document Parse(std::string& bytes, const std::string& label);

    ContentReader(const ContentReader& parent, Document::Index node)
        : m_Document(parent.m_Document), m_Node(node), m_File(parent.m_File) {}

    // Exactly `count` numbers, each finite and fitting a float, into `out`.
    void Numbers(float* out, size_t count) const;
    std::string PathTo(std::string_view key) const;

    const Document* m_Document;
    Document::Index m_Node;
    std::shared_ptr<const std::string> m_File;
};

} // namespace game
