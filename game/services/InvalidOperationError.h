#pragma once

#include <stdexcept>
#include <string>

namespace game {

// A call that the object's current state does not allow (popping an empty
// stack, reading past its end): a mistake in the calling code.
class InvalidOperationError : public std::logic_error {
public:
    explicit InvalidOperationError(const std::string& message) : std::logic_error(message) {}
};

} // namespace game
