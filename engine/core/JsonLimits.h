#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class JsonDocument;

// How much structure a JSON text from outside may have before it is parsed
// into a document. Checked in one pass over the bytes that builds nothing
// and stops at the first limit passed, so a hostile file costs time in
// proportion to the part read (a few instructions a byte, well under the
// parse's own cost), and the parse that follows never meets an object too
// large for an insertion-ordered document (whose key lookups are linear, so
// n keys in one object cost n squared).
struct JsonLimits {
    size_t MaxKeysPerObject = SIZE_MAX;
    size_t MaxKeys = SIZE_MAX; // in the whole text
    size_t MaxDepth = SIZE_MAX; // objects and arrays inside one another

    // Empty when the text keeps within the limits, else which one it passes.
    // Text that is not JSON passes from where that shows (a bracket closing
    // nothing or the wrong kind, a colon outside an object, an open string,
    // more after the outermost value): the parse that follows says why.
    std::string Check(std::string_view text) const;
    // Whether a document read already keeps within the limits: for the text
    // it was read from, the answer Check gives (which then says how it
    // passes them), without a pass over the bytes.
    bool Holds(const JsonDocument& document) const;
};

} // namespace engine
