#pragma once

#include <stdexcept>
#include <string>

namespace game {

// A save record that is present but not what it should be (a string where
// a number belongs, a number out of range): the file is not ours or damaged.
class SaveFormatError : public std::runtime_error {
public:
    explicit SaveFormatError(const std::string& what) : std::runtime_error(what) {}
};

} // namespace game
